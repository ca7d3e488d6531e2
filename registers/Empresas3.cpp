/*
 * Overtime rule editor with four percentage boxes (DU and DF, up to 2h and above), a yes/no choice
 * of calculating the additional, and a daily, weekly or monthly basis. Each box's object name is
 * also its field name, so showing and storing loop over the boxes rather than naming fields.
 * EditorRegra activates it and stores what Grava_Click passes to Armazena.
 */
#include "registers/Empresas3.h"

#include "platform/ui/Windows.h"
#include "registers/Editor.h"
#include "shell/Module1Janelas.h"
#include "ui_Empresas3.h"

Empresas3::Empresas3(QWidget* parent)
    : EditorRegra(QStringLiteral("Adicionais_HE"), parent), ui(new Ui::Empresas3)
{
    ui->setupUi(this);
    setFixedSize(size());
    gui::installEnterAsTab(this, true);
    for (QLineEdit* caixa : {ui->Adic_DU_Ate2h, ui->Adic_DU_Acima, ui->Adic_DF_Ate2h, ui->Adic_DF_Acima})
        gui::limitTypedLength(caixa, 3);
    connect(ui->Grava, &QPushButton::clicked, this, &Empresas3::Grava_Click);
    connect(ui->Abandona, &QPushButton::clicked, this, &QDialog::reject);

    // Load
    CentraForm(this);
    editor::SimNao(ui->Cbo_Calcula_Adicional_HE);
    ui->Cbo_Base_da_Jornada->addItems({QStringLiteral("Diária"), QStringLiteral("Semanal"), QStringLiteral("Mensal")});
    ui->Cbo_Base_da_Jornada->setCurrentIndex(0);
    PreencheValidade();
}

Empresas3::~Empresas3()
{
    delete ui;
}

QPushButton* Empresas3::BotaoGrava() const { return ui->Grava; }
QPushButton* Empresas3::BotaoAbandona() const { return ui->Abandona; }
QComboBox* Empresas3::Validade() const { return ui->Cbo_Validade; }
QWidget* Empresas3::PrimeiroCampo() const { return ui->Cbo_Calcula_Adicional_HE; }

void Empresas3::MostraRegra(const dao::Recordset& regra)
{
    ui->Cbo_Calcula_Adicional_HE->setCurrentIndex(regra.Fields(QStringLiteral("Calcula_Adicional_HE")).toBool() ? 0 : 1);
    // Each box's object name is read as the rule's field name, and a Null value empties the box.
    for (QLineEdit* caixa : {ui->Adic_DU_Ate2h, ui->Adic_DF_Ate2h, ui->Adic_DU_Acima, ui->Adic_DF_Acima}) {
        const QVariant valor = regra.Fields(caixa->objectName());
        caixa->setText(valor.isNull() ? QString() : valor.toString());
    }
    const QVariant base = regra.Fields(QStringLiteral("Base_da_Jornada"));
    // A Null or out-of-range stored basis leaves "Diária", chosen in the constructor.
    if (!base.isNull() && base.toInt() >= 0 && base.toInt() < ui->Cbo_Base_da_Jornada->count())
        ui->Cbo_Base_da_Jornada->setCurrentIndex(base.toInt());
}

void Empresas3::Grava_Click()
{
    if (ui->Cbo_Calcula_Adicional_HE->currentIndex() < 0)
        return Recusa(QStringLiteral("Opção para calcular ou não o adicional de H.Extra Inválida !"),
                      ui->Cbo_Calcula_Adicional_HE);
    const QList<QLineEdit*> caixas = {ui->Adic_DU_Ate2h, ui->Adic_DF_Ate2h, ui->Adic_DU_Acima, ui->Adic_DF_Acima};
    // Every box is trimmed before any is checked, so a refusal on one still leaves the others
    // trimmed.
    for (QLineEdit* caixa : caixas)
        caixa->setText(caixa->text().trimmed());
    for (QLineEdit* caixa : caixas) {
        // The first box with a bad value takes the focus and stops the save.
        if (!ConfereInteiro(caixa, 999, QStringLiteral("Percentual do Adicional de Hora Extra Inválido!")))
            return;
    }
    const bool calcula = ui->Cbo_Calcula_Adicional_HE->currentIndex() == 0;
    // When the additional is calculated, no box may be empty; the refusal names no control, so the
    // focus stays where it is.
    if (calcula) {
        for (QLineEdit* caixa : caixas) {
            if (caixa->text().isEmpty())
                return Recusa(QStringLiteral("Informe todos os Percentuais de Hora Extra! Repita o mesmo percentual "
                                             "nos demais campos caso não houver mas não deixe em branco."),
                              nullptr);
        }
    }
    if (ui->Cbo_Base_da_Jornada->currentIndex() < 0)
        return Recusa(QStringLiteral("Base de cálculo da Hora Extra Inválida !"), ui->Cbo_Base_da_Jornada);
    if (ui->Cbo_Validade->currentIndex() < 0)
        return Recusa(QStringLiteral("Data inicial para validade das informações Inválida !"), ui->Cbo_Validade);

    QVariantMap campos = {
        {QStringLiteral("Calcula_Adicional_HE"), calcula},
        {QStringLiteral("Base_da_Jornada"), ui->Cbo_Base_da_Jornada->currentIndex()},
        {QStringLiteral("Base_da_Jornada_Descricao"), ui->Cbo_Base_da_Jornada->currentText()},
        {QStringLiteral("Inicio_Validade"), ui->Cbo_Validade->currentText()},
    };
    // Empty boxes store Null and filled ones their number, each under its object name.
    for (QLineEdit* caixa : caixas)
        campos.insert(caixa->objectName(), ValorCaixa(caixa));
    Armazena(campos);
}
