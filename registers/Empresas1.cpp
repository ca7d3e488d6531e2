/*
 * Edits one company: its fields, plus two grids of its night-work and overtime rules. Each rule is
 * added, altered or deleted right away through Empresas2 or Empresas3, before the company itself
 * is saved. An existing company keys its rules by its code, read from the Cod_Empresa Tag. A new
 * one keys them by CodigoEmpresaProvisorio and records the IDs it makes in rascunhoNot_ and
 * rascunhoHe_; these go to GravaEmpresa on a save or are discarded on a close without one. Every
 * return from a rule editor reruns Form_Activate, which reloads the grids but fills the fields
 * only once.
 */
#include "registers/Empresas1.h"

#include "platform/sys/NumberText.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Windows.h"
#include "registers/Cadastro.h"
#include "registers/Editor.h"
#include "registers/Empresas2.h"
#include "registers/Empresas3.h"
#include "registers/ModeloGrade.h"
#include "shell/Module1.h"
#include "shell/Module1Janelas.h"
#include "timecard/Recalcula.h"
#include "ui_Empresas1.h"
#include "ui_Empresas2.h"
#include "ui_Empresas3.h"

namespace {

constexpr auto centro = Qt::AlignCenter;
constexpr auto direita = Qt::AlignRight | Qt::AlignVCenter;

const QString tituloAtencao = QStringLiteral("Atenção");

}  // namespace

Empresas1::Empresas1(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint)
    , ui(new Ui::Empresas1)
{
    ui->setupUi(this);
    setFixedSize(size());
    gui::installEnterAsTab(this, true);
    // Five digits, matching editor::CodigoMaximo.
    gui::limitTypedLength(ui->Cod_Empresa, 5);
    gui::limitTypedLength(ui->Descricao, 40);

    // Each column pairs a header with a field of the rule set and a width; dates and flags are
    // centred and percentages right-aligned.
    modeloNot_ = new ModeloGrade({{QStringLiteral("Inicio"), QStringLiteral("Inicio_Validade"), 70, {}, centro},
                                  {QStringLiteral("Horário Noturno"), QStringLiteral("Horario_Noturno_Descricao"), 120},
                                  {QStringLiteral("Calcula Redução"), QStringLiteral("Calcula_Reducao_Ficta"), 100, {}, centro},
                                  {QStringLiteral("Calcula Adicional"), QStringLiteral("Calcula_Adicional_Noturno"), 100, {}, centro},
                                  {QStringLiteral("Adicional Noturno %"), QStringLiteral("Adic_Noturno"), 90, {}, direita}},
                                 this);
    modeloHe_ = new ModeloGrade({{QStringLiteral("Início"), QStringLiteral("Inicio_Validade"), 70, {}, centro},
                                 {QStringLiteral("DU até 2h"), QStringLiteral("Adic_DU_Ate2h"), 75, {}, direita},
                                 {QStringLiteral("DU Acima"), QStringLiteral("Adic_DU_Acima"), 75, {}, direita},
                                 {QStringLiteral("DF até 2h"), QStringLiteral("Adic_DF_Ate2h"), 75, {}, direita},
                                 {QStringLiteral("DF Acima"), QStringLiteral("Adic_DF_Acima"), 75, {}, direita},
                                 {QStringLiteral("Cálculo"), QStringLiteral("Base_da_Jornada_Descricao"), 80}},
                                this);
    // The rules change only through their editors, with their checks.
    PreparaGrade(ui->NOT_TDBGrid, modeloNot_);
    PreparaGrade(ui->HE_TDBGrid, modeloHe_);

    // Choosing a state refills the municipality list with that state's municipalities.
    connect(ui->Cbo_Estado, &QComboBox::currentIndexChanged, this, &Empresas1::Cbo_Estado_Click);
    connect(ui->NOT_Novo, &QPushButton::clicked, this, &Empresas1::NOT_Novo_Click);
    connect(ui->NOT_Abrir, &QPushButton::clicked, this, &Empresas1::NOT_Abrir_Click);
    connect(ui->NOT_Apagar, &QPushButton::clicked, this, &Empresas1::NOT_Apagar_Click);
    connect(ui->ADIC_Novo, &QPushButton::clicked, this, &Empresas1::ADIC_Novo_Click);
    connect(ui->ADIC_Abrir, &QPushButton::clicked, this, &Empresas1::ADIC_Abrir_Click);
    connect(ui->ADIC_Apagar, &QPushButton::clicked, this, &Empresas1::ADIC_Apagar_Click);
    connect(ui->Grava, &QPushButton::clicked, this, &Empresas1::Grava_Click);
    connect(ui->Sai, &QPushButton::clicked, this, &Empresas1::Sai_Click);

    // Load
    CentraForm(this);
    // Only the states are loaded here; the municipality list stays empty until a state is chosen.
    CarregaUF(ui->Cbo_Estado);
    editor::SimNao(ui->Cbo_Considera_Feriados);
    ui->SSTab->setCurrentIndex(0);
}

Empresas1::~Empresas1()
{
    delete ui;
}

bool Empresas1::Alteracao() const
{
    // The caller sets the Cod_Empresa Tag for an existing company; an empty Tag means a new one.
    return sys::isNumeric(gui::tag(ui->Cod_Empresa));
}

qint64 Empresas1::ChaveRegras() const
{
    // A Tag that is not a number gives the provisional key, so a new company's rules live under it
    // until the save.
    const auto codigo = sys::parseNumber(gui::tag(ui->Cod_Empresa));
    return codigo ? qint64(*codigo) : CodigoEmpresaProvisorio;
}

void Empresas1::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Only the first show activates; the rule editors' returns call Form_Activate directly.
    if (!ativada_)
        Form_Activate();
}

void Empresas1::Form_Activate()
{
    ativada_ = true;
    // Tag "*" is set during a recalculation and by the unload, and activation then leaves
    // everything as it is.
    if (gui::tag(this) == QLatin1String("*"))
        return;
    MontaGradesRegras();
    // Back from a rule editor only the grids change: what the user typed stays.
    if (!carregada_) {
        carregada_ = true;
        CarregaCampos();
    }
    ui->Descricao->setFocus();
    gui::setDefaultPointer();
}

void Empresas1::CarregaCampos()
{
    // A new company gets the next free code, which the user may still change, since the box stays
    // editable.
    if (!Alteracao()) {
        setWindowTitle(QStringLiteral("Inclusão de Empresa"));
        ui->Cod_Empresa->setText(
            QString::number(editor::ProximoCodigo(QStringLiteral("Empresas"), QStringLiteral("Cod_Empresa"))));
        return;
    }
    setWindowTitle(QStringLiteral("Alteração de Empresa"));
    // For an alteration, ChaveRegras is the numeric Tag, so the record read is the one the caller
    // chose.
    dao::Recordset empresa = LeCadastro(QStringLiteral("Empresas"), QStringLiteral("Cod_Empresa"), ChaveRegras());
    if (empresa.IsEOF()) {
        editor::NaoEncontrado(this, QStringLiteral("Empresa Não Encontrada !"));
        return;
    }
    ui->Cod_Empresa->setText(empresa.Fields(QStringLiteral("Cod_Empresa")).toString());
    ui->Descricao->setText(empresa.Fields(QStringLiteral("Descricao")).toString());
    QVariant uf = empresa.Fields(QStringLiteral("Cod_UF"));
    // The state is positioned first: selecting it fires Cbo_Estado_Click, which fills the
    // municipality list for that state before the stored municipality is looked up in it.
    PosicionaCombo(ui->Cbo_Estado, uf);
    QVariant municipio = empresa.Fields(QStringLiteral("Cod_Municipio"));
    PosicionaCombo(ui->Cbo_Municipio, municipio);
    // Index 0 is "Sim" and 1 is "Não", as editor::SimNao filled them.
    ui->Cbo_Considera_Feriados->setCurrentIndex(empresa.Fields(QStringLiteral("Considera_Feriados")).toBool() ? 0 : 1);
    // The code is the key of an existing company and cannot be altered here.
    ui->Cod_Empresa->setReadOnly(true);
}

void Empresas1::MontaGradesRegras()
{
    // The models are detached before the sets are reopened, so no view reads a set being replaced,
    // and are then attached to the fresh ones.
    modeloNot_->mostra(nullptr);
    modeloHe_->mostra(nullptr);
    // Under the provisional key, the draft lists limit the rows to the rules made in this window.
    Data_NOT = AbreRegras(QStringLiteral("Adicionais_NOT"), ChaveRegras(), rascunhoNot_);
    Data_HE = AbreRegras(QStringLiteral("Adicionais_HE"), ChaveRegras(), rascunhoHe_);
    modeloNot_->mostra(&Data_NOT);
    modeloHe_->mostra(&Data_HE);
    SelecionaLinha(ui->NOT_TDBGrid, 0);
    SelecionaLinha(ui->HE_TDBGrid, 0);
    // Abrir and Apagar act on a selected row, so they are enabled only when their grid has rows.
    ui->NOT_Abrir->setEnabled(Data_NOT.RecordCount() > 0);
    ui->NOT_Apagar->setEnabled(Data_NOT.RecordCount() > 0);
    ui->ADIC_Abrir->setEnabled(Data_HE.RecordCount() > 0);
    ui->ADIC_Apagar->setEnabled(Data_HE.RecordCount() > 0);
}

void Empresas1::Cbo_Estado_Click()
{
    editor::CarregaMunicipios(ui->Cbo_Estado, ui->Cbo_Municipio);
}

void Empresas1::AbreRegra(EditorRegra* editor, dao::Recordset& regras, QList<qint64>& rascunho, bool nova)
{
    // This method owns the editor: it is deleted on every path, including the early return when no
    // valid row is selected.
    gui::setHourglass();
    QPushButton* grava = editor->findChild<QPushButton*>(QStringLiteral("Grava"));
    QPushButton* abandona = editor->findChild<QPushButton*>(QStringLiteral("Abandona"));
    QString id;
    if (!nova) {
        // The grid is chosen by which record set was passed, so its current row indexes that set.
        QTableView* grade = &regras == &Data_NOT ? ui->NOT_TDBGrid : ui->HE_TDBGrid;
        const int linha = grade->currentIndex().row();
        // No current row, or one beyond the loaded rules, opens nothing.
        if (linha < 0 || linha >= regras.RecordCount()) {
            delete editor;
            gui::setDefaultPointer();
            return;
        }
        id = regras.valueAt(linha, QStringLiteral("ID")).toString();
    }
    // EditorRegra reads these Tags on activation: Grava's holds the rule ID (empty for a new
    // rule), Abandona's the rule key.
    gui::setTag(grava, id);
    gui::setTag(abandona, QString::number(ChaveRegras()));
    editor->LimitaRascunho(rascunho);
    // Modal: the lines below run only after the editor has closed.
    gui::showModal(editor);
    // A rule added under the provisional key becomes one of this window's drafts, so the grid
    // shows it and the save or the close takes care of it.
    if (ChaveRegras() == CodigoEmpresaProvisorio && editor->RegraIncluida() != 0)
        rascunho << editor->RegraIncluida();
    delete editor;
    // Reloads the grids to show the change; the fields typed so far stay, because carregada_ is
    // already set.
    Form_Activate();
}

void Empresas1::NOT_Novo_Click()
{
    AbreRegra(new Empresas2(this), Data_NOT, rascunhoNot_, true);
}

void Empresas1::NOT_Abrir_Click()
{
    AbreRegra(new Empresas2(this), Data_NOT, rascunhoNot_, false);
}

void Empresas1::ADIC_Novo_Click()
{
    AbreRegra(new Empresas3(this), Data_HE, rascunhoHe_, true);
}

void Empresas1::ADIC_Abrir_Click()
{
    AbreRegra(new Empresas3(this), Data_HE, rascunhoHe_, false);
}

void Empresas1::ApagaRegra(const QString& tabela, dao::Recordset& regras, QList<qint64>& rascunho,
                           const QString& titulo)
{
    QTableView* grade = &regras == &Data_NOT ? ui->NOT_TDBGrid : ui->HE_TDBGrid;
    // With no valid current row there is nothing to delete.
    const int linha = grade->currentIndex().row();
    if (linha < 0 || linha >= regras.RecordCount())
        return;
    gui::setHourglass();
    // The default answer is No, so pressing Enter does not delete.
    const auto resposta = gui::message(
        QStringLiteral("Deseja mesmo Apagar esta Regra?\r\rTodos os registros de ponto que porventura tenham "
                       "utilizado os parâmetros que você deseja deletar serão RECALCULADOS."),
        gui::Icon::Question, titulo, gui::Buttons::YesNo, this, gui::Answer::No);
    if (resposta == gui::Answer::Yes) {
        const qint64 id = regras.valueAt(linha, QStringLiteral("ID")).toLongLong();
        // A failed deletion stops here with the grids unchanged.
        if (!ExecutaNosDados(this, [&] { ApagaRegraEmpresa(tabela, id); }))
            return;
        // A deleted draft leaves the draft list, so neither the save nor the close touches it
        // again.
        rascunho.removeAll(id);
        MontaGradesRegras();
        // The row after the deleted one, or the first when it was the last.
        SelecionaLinha(grade, linha < regras.RecordCount() ? linha : 0);
        // Only a saved company has time cards to recalculate. The Tag "*" keeps an activation
        // during the recalculation from reloading, and is cleared afterwards.
        if (Alteracao()) {
            gui::setTag(this, QStringLiteral("*"));
            RecalculaCartoes(QStringLiteral("Cod_Empresa = ?"), {ChaveRegras()}, QString(), this);
            gui::setTag(this, QString());
        }
    }
    gui::setDefaultPointer();
}

void Empresas1::NOT_Apagar_Click()
{
    ApagaRegra(QStringLiteral("Adicionais_NOT"), Data_NOT, rascunhoNot_,
               QStringLiteral("Atenção ! Regras para Trabalho Noturno"));
}

void Empresas1::ADIC_Apagar_Click()
{
    ApagaRegra(QStringLiteral("Adicionais_HE"), Data_HE, rascunhoHe_,
               QStringLiteral("Atenção ! Regras para Adicional de Hora Extra"));
}

void Empresas1::Recusa(const QString& mensagem, QWidget* campo)
{
    editor::Recusa(mensagem, tituloAtencao, campo);
}

void Empresas1::Grava_Click()
{
    const QString texto = ui->Cod_Empresa->text().trimmed();
    ui->Cod_Empresa->setText(texto);
    // The provisional code is refused first, compared as the typed text, before LeCodigo rewrites
    // the box.
    if (texto == QString::number(CodigoEmpresaProvisorio))
        return Recusa(QStringLiteral("Código da Empresa Inválido! Código reservado para uso interno do sistema."),
                      ui->Cod_Empresa);
    // LeCodigo rewrites the box with the number it read; it returns nothing when the text is not a
    // number or is above CodigoMaximo.
    const auto lido = editor::LeCodigo(ui->Cod_Empresa);
    if (!lido)
        return Recusa(QStringLiteral("Código da Empresa Inválido. Utilize apenas Números para o Código !"),
                      ui->Cod_Empresa);
    const qint64 codigo = *lido;
    if (codigo == 0)
        return Recusa(QStringLiteral("Código da Empresa Não Pode ser igual a zero ..."), ui->Cod_Empresa);
    const QString nome = ui->Descricao->text().trimmed();
    ui->Descricao->setText(nome);
    if (nome.isEmpty())
        return Recusa(QStringLiteral("Nome da Empresa Inválido !"), ui->Descricao);
    // The checks run field by field, and the first failure takes the focus and ends the save.
    if (ui->Cbo_Estado->currentIndex() < 0)
        return Recusa(QStringLiteral("Selecione o Estado Brasileiro da Empresa."), ui->Cbo_Estado);
    if (ui->Cbo_Municipio->currentIndex() < 0)
        return Recusa(QStringLiteral("Selecione o Município da Empresa"), ui->Cbo_Municipio);
    if (ui->Cbo_Considera_Feriados->currentIndex() < 0)
        return Recusa(QStringLiteral("Opção para considerar feriados com folga Inválida !"),
                      ui->Cbo_Considera_Feriados);

    DadosEmpresa empresa;
    empresa.Cod_Empresa = codigo;
    empresa.Descricao = nome;
    // Index 0, "Sim", stores true.
    empresa.Considera_Feriados = ui->Cbo_Considera_Feriados->currentIndex() == 0;
    // Both the item data and the displayed name of the state and the municipality are stored.
    empresa.Cod_UF = ui->Cbo_Estado->currentData();
    empresa.UF = ui->Cbo_Estado->currentText();
    empresa.Cod_Municipio = ui->Cbo_Municipio->currentData();
    empresa.Municipio = ui->Cbo_Municipio->currentText();
    // The draft IDs go with the save, so this window's provisional rules can be tied to the
    // company.
    empresa.RascunhoHE = rascunhoHe_;
    empresa.RascunhoNOT = rascunhoNot_;

    auto resultado = ResultadoCadastro::Gravado;
    bool recalcular = false;
    gui::setHourglass();
    // Alteracao tells GravaEmpresa whether to update or insert; recalcular returns whether the
    // change calls for recalculating the time cards.
    if (!ExecutaNosDados(this, [&] { resultado = GravaEmpresa(empresa, Alteracao(), recalcular); }))
        return;
    gui::setDefaultPointer();

    switch (resultado) {
    // A duplicate code or name refuses with the focus on that box, and the window stays open for a
    // correction.
    case ResultadoCadastro::CodigoRepetido:
        return Recusa(QStringLiteral("Já Existe uma Empresa cadastrada com este código !"), ui->Cod_Empresa);
    case ResultadoCadastro::NomeRepetido:
        return Recusa(QStringLiteral("Já Existe uma Empresa cadastrada com este nome !"), ui->Descricao);
    // The company no longer exists: there is no recalculation on close, and NaoEncontrado closes
    // the window.
    case ResultadoCadastro::Sumiu:
        RecalcularAoSair = false;
        editor::NaoEncontrado(this, QStringLiteral("Empresa Não Encontrada !"));
        return;
    default:
        break;
    }
    // gravada_ keeps Form_Unload from discarding the drafts, which now belong to the saved
    // company.
    gravada_ = true;
    // The recalculation itself runs in Form_Unload, while the window closes.
    RecalcularAoSair = recalcular;
    accept();
}

void Empresas1::Sai_Click()
{
    // Leaving without saving never recalculates; a new company's drafts are still discarded in the
    // unload.
    RecalcularAoSair = false;
    reject();
}

void Empresas1::done(int resultado)
{
    // Every close reaches this point, so the unload runs before the dialog finishes.
    Form_Unload();
    QDialog::done(resultado);
}

void Empresas1::Form_Unload()
{
    // Guarded so that a second done does nothing.
    if (descarregada_)
        return;
    descarregada_ = true;
    gui::setHourglass();
    // The models are detached before their sets are closed.
    modeloNot_->mostra(nullptr);
    modeloHe_->mostra(nullptr);
    Data_NOT.Close();
    Data_HE.Close();
    // A creation given up takes its draft rules with it.
    if (!gravada_ && (!rascunhoNot_.isEmpty() || !rascunhoHe_.isEmpty())) {
        // Refused, the drafts stay under the provisional code, which no card reads.
        ExecutaNosDados(this, [&] { DescartaRascunhos(rascunhoHe_, rascunhoNot_); });
        rascunhoNot_.clear();
        rascunhoHe_.clear();
    }
    if (RecalcularAoSair) {
        gui::message(QStringLiteral("Devido a alteração realizada os cartões de ponto serão recalculados."),
                     gui::Icon::Information, QStringLiteral("ATENÇÃO"), gui::Buttons::Ok, this);
        // The Tag "*" is set before the recalculation and never cleared, so no activation reloads
        // the closing window.
        gui::setTag(this, QStringLiteral("*"));
        // ChaveRegras is the company's code here, since only a successful save sets
        // RecalcularAoSair before accepting.
        RecalculaCartoes(QStringLiteral("Cod_Empresa = ?"), {ChaveRegras()}, QString(), this);
    }
}
