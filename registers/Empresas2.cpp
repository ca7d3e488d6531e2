/*
 * Night-work rule editor. It fills its lists with three night periods, the yes/no options and the
 * start months, and defaults the percentage to 20. EditorRegra's activation shows a stored rule
 * through MostraRegra. Grava_Click checks the choices in order, with the first failure taking the
 * focus, then hands the rule's fields to Armazena.
 */
#include "registers/Empresas2.h"

#include "platform/ui/Windows.h"
#include "registers/Editor.h"
#include "shell/Module1Janelas.h"
#include "ui_Empresas2.h"

Empresas2::Empresas2(QWidget* parent)
    : EditorRegra(QStringLiteral("Adicionais_NOT"), parent), ui(new Ui::Empresas2)
{
    ui->setupUi(this);
    setFixedSize(size());
    gui::installEnterAsTab(this, true);
    // Two digits, matching the maximum of 99 checked on save.
    gui::limitTypedLength(ui->Adic_Noturno, 2);
    connect(ui->Grava, &QPushButton::clicked, this, &Empresas2::Grava_Click);
    // Abandona only rejects; the base class's done closes the rule set.
    connect(ui->Abandona, &QPushButton::clicked, this, &QDialog::reject);

    // Load
    CentraForm(this);
    ui->Cbo_Horario_Noturno->addItems(
        {QStringLiteral("Das 22:00 às 05:00"), QStringLiteral("Das 20:00 às 04:00"), QStringLiteral("Das 21:00 às 05:00")});
    ui->Cbo_Horario_Noturno->setCurrentIndex(0);
    editor::SimNao(ui->Cbo_Reducao_Ficta);
    editor::SimNao(ui->Cbo_Calcula_Adicional_Noturno);
    ui->Adic_Noturno->setText(QStringLiteral("20"));
    PreencheValidade();
}

Empresas2::~Empresas2()
{
    delete ui;
}

QPushButton* Empresas2::BotaoGrava() const { return ui->Grava; }
QPushButton* Empresas2::BotaoAbandona() const { return ui->Abandona; }
QComboBox* Empresas2::Validade() const { return ui->Cbo_Validade; }
QWidget* Empresas2::PrimeiroCampo() const { return ui->Cbo_Horario_Noturno; }

void Empresas2::MostraRegra(const dao::Recordset& regra)
{
    const QVariant horario = regra.Fields(QStringLiteral("Horario_Noturno"));
    // A Null or out-of-range stored index leaves the first period, chosen in the constructor.
    if (!horario.isNull() && horario.toInt() >= 0 && horario.toInt() < ui->Cbo_Horario_Noturno->count())
        ui->Cbo_Horario_Noturno->setCurrentIndex(horario.toInt());
    // True shows "Sim" (index 0); false or Null shows "Não".
    ui->Cbo_Reducao_Ficta->setCurrentIndex(regra.Fields(QStringLiteral("Calcula_Reducao_Ficta")).toBool() ? 0 : 1);
    ui->Cbo_Calcula_Adicional_Noturno->setCurrentIndex(
        regra.Fields(QStringLiteral("Calcula_Adicional_Noturno")).toBool() ? 0 : 1);
    const QVariant adicional = regra.Fields(QStringLiteral("Adic_Noturno"));
    // A Null percentage shows an empty box, which stores back as Null.
    ui->Adic_Noturno->setText(adicional.isNull() ? QString() : adicional.toString());
}

void Empresas2::Grava_Click()
{
    if (ui->Cbo_Horario_Noturno->currentIndex() < 0)
        return Recusa(QStringLiteral("Horário da Jornada Noturna Inválido !"), ui->Cbo_Horario_Noturno);
    if (ui->Cbo_Reducao_Ficta->currentIndex() < 0)
        return Recusa(QStringLiteral("Opção para Redução Ficta Inválida !"), ui->Cbo_Reducao_Ficta);
    if (ui->Cbo_Calcula_Adicional_Noturno->currentIndex() < 0)
        return Recusa(QStringLiteral("Opção para o cálculo ou não do adicional noturno está Inválida !"),
                      ui->Cbo_Calcula_Adicional_Noturno);
    // An empty percentage passes here; the next check refuses it only when the additional is
    // calculated.
    if (!ConfereInteiro(ui->Adic_Noturno, 99, QStringLiteral("Percentual do adicional noturno Inválido!")))
        return;
    const bool calculaAdicional = ui->Cbo_Calcula_Adicional_Noturno->currentIndex() == 0;
    if (ui->Adic_Noturno->text().isEmpty() && calculaAdicional)
        return Recusa(QStringLiteral("Informe o Percentual do adicional noturno!"), ui->Adic_Noturno);
    if (ui->Cbo_Validade->currentIndex() < 0)
        return Recusa(QStringLiteral("Data inicial para validade das informações Inválida !"), ui->Cbo_Validade);

    // Horario_Noturno stores the list index, and the description stores the last 14 characters of
    // the item: "Das 22:00 às 05:00" gives "22:00 às 05:00". Inicio_Validade stores the chosen
    // text, such as "03/Y".
    const QVariantMap campos = {
        {QStringLiteral("Horario_Noturno"), ui->Cbo_Horario_Noturno->currentIndex()},
        {QStringLiteral("Horario_Noturno_Descricao"), ui->Cbo_Horario_Noturno->currentText().right(14)},
        {QStringLiteral("Calcula_Reducao_Ficta"), ui->Cbo_Reducao_Ficta->currentIndex() == 0},
        {QStringLiteral("Calcula_Adicional_Noturno"), calculaAdicional},
        {QStringLiteral("Adic_Noturno"), ValorCaixa(ui->Adic_Noturno)},
        {QStringLiteral("Inicio_Validade"), ui->Cbo_Validade->currentText()},
    };
    Armazena(campos);
}
