/*
 * Edits one holiday in a fixed-size dialog. The first show runs Form_Activate once. It reads the
 * Tag of Cod_Feriado to choose between altering, which loads the row with its scope and place, and
 * adding, which proposes the next free code. The scope radio buttons enable or disable the state
 * and municipality combos, and choosing a state reloads the municipalities. Grava_Click checks the
 * fields in order and stops at the first bad one with focus on it. It then hands a DadosFeriado to
 * GravaFeriado inside ExecutaNosDados, ticks the parent's RecalcularBH box, and either offers
 * another inclusion or accepts.
 */
#include "registers/Feriados.h"

#include "platform/dao/Dao.h"
#include "platform/sys/NumberText.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Windows.h"
#include "registers/Cadastro.h"
#include "registers/Editor.h"
#include "shell/Module1.h"
#include "shell/Module1Janelas.h"
#include "ui_Feriados.h"

#include <QCheckBox>

namespace {

// Title of every refusal box shown by Recusa.
const QString Atencao = QStringLiteral("Atenção");

// The fixed national days that the holiday calendar always counts.
const QStringList DatasDoSistema = {"01/01", "21/04", "01/05", "07/09", "12/10", "02/11", "15/11", "25/12"};

// A date of the calendar written dd/mm/yyyy.
bool DataValida(const QString& data)
{
    // The slashes must sit at positions 2 and 5 before LeData is even tried, so "25/12/2013" can
    // pass while "2512/2013" is refused; the size test keeps at(5) in range.
    return data.size() >= 6 && data.at(2) == QLatin1Char('/') && data.at(5) == QLatin1Char('/') &&
           LeData(data).isValid();
}

}  // namespace

Feriados::Feriados(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint)
    , ui(new Ui::Feriados)
{
    ui->setupUi(this);
    // Locks the dialog at the size the form was designed with.
    setFixedSize(size());
    gui::installEnterAsTab(this, true);
    // The date box is rewritten ("251213" becomes "25/12/2013"): the limits
    // hold for typing only.
    gui::limitTypedLength(ui->Cod_Feriado, 5);
    gui::limitTypedLength(ui->Descricao, 30);
    gui::limitTypedLength(ui->Data, 10);
    // Lets eventFilter rewrite the typed date each time the date box is left.
    ui->Data->installEventFilter(this);
    // Each state change refills the municipality combo for that state.
    connect(ui->Cbo_Estado, &QComboBox::currentIndexChanged, this, &Feriados::Cbo_Estado_Click);
    // toggled fires for the button turned off as well as the one turned on, so one change runs
    // Abrangencia_Click twice; it reads all three buttons, so the result is the same.
    for (QRadioButton* opcao : {ui->Nacional, ui->Estadual, ui->Municipal})
        connect(opcao, &QRadioButton::toggled, this, &Feriados::Abrangencia_Click);
    connect(ui->Grava, &QPushButton::clicked, this, &Feriados::Grava_Click);
    connect(ui->Sai, &QPushButton::clicked, this, &Feriados::Sai_Click);

    // Load
    CentraForm(this);
    CarregaUF(ui->Cbo_Estado);
}

Feriados::~Feriados()
{
    delete ui;
}

bool Feriados::Alteracao() const
{
    // A numeric Tag means alter that code; an empty or non-numeric Tag means add.
    return sys::isNumeric(gui::tag(ui->Cod_Feriado));
}

void Feriados::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // showEvent fires on every show, and Form_Activate is also public; the flag keeps the row from
    // being reloaded over the user's edits.
    if (!ativada_)
        Form_Activate();
}

void Feriados::Form_Activate()
{
    ativada_ = true;
    if (Alteracao()) {
        setWindowTitle(QStringLiteral("Alteração de Feriado"));
        // Alteracao has just confirmed the Tag is numeric, so the parsed optional is dereferenced
        // without a check.
        const qint64 codigo = static_cast<qint64>(*sys::parseNumber(gui::tag(ui->Cod_Feriado)));
        dao::Recordset linha = LeCadastro(QStringLiteral("Feriados"), QStringLiteral("Cod_Feriado"), codigo);
        // The row may have been deleted since the list showed it; the fields are then left
        // unfilled.
        if (linha.IsEOF()) {
            editor::NaoEncontrado(this, QStringLiteral("Feriado Não Encontrado !"));
            return;
        }
        ui->Cod_Feriado->setText(linha.Fields(QStringLiteral("Cod_Feriado")).toString());
        ui->Descricao->setText(linha.Fields(QStringLiteral("Descricao")).toString());
        ui->Data->setText(linha.Fields(QStringLiteral("Data")).toString());
        ui->Fixo->setChecked(linha.Fields(QStringLiteral("Fixo")).toBool());
        const bool estadual = linha.Fields(QStringLiteral("Estadual")).toBool();
        const bool municipal = linha.Fields(QStringLiteral("Municipal")).toBool();
        // Checking a scope button fires Abrangencia_Click, so the place combos are enabled to
        // match before they are positioned.
        if (linha.Fields(QStringLiteral("Nacional")).toBool())
            ui->Nacional->setChecked(true);
        if (estadual)
            ui->Estadual->setChecked(true);
        if (municipal)
            ui->Municipal->setChecked(true);
        // The state is positioned before the municipality: a new state index runs
        // Cbo_Estado_Click, which loads the municipalities the next step searches.
        if (estadual || municipal) {
            QVariant uf = linha.Fields(QStringLiteral("Cod_UF"));
            PosicionaCombo(ui->Cbo_Estado, uf);
        }
        if (municipal) {
            QVariant municipio = linha.Fields(QStringLiteral("Cod_Municipio"));
            PosicionaCombo(ui->Cbo_Municipio, municipio);
        }
    } else {
        setWindowTitle(QStringLiteral("Inclusão de Feriado"));
        // A new holiday starts with the next code that editor::ProximoCodigo proposes for
        // Feriados.
        ui->Cod_Feriado->setText(
            QString::number(editor::ProximoCodigo(QStringLiteral("Feriados"), QStringLiteral("Cod_Feriado"))));
    }
    ui->Descricao->setFocus();
    // Restores the pointer that done and the list leave as an hourglass.
    gui::setDefaultPointer();
}

void Feriados::Cbo_Estado_Click()
{
    editor::CarregaMunicipios(ui->Cbo_Estado, ui->Cbo_Municipio);
}

// Nacional disables both place combos, Estadual enables only the state, and Municipal enables
// both.
void Feriados::Abrangencia_Click()
{
    // Before any scope is chosen every place box stays enabled.
    if (!ui->Nacional->isChecked() && !ui->Estadual->isChecked() && !ui->Municipal->isChecked())
        return;
    const bool estado = !ui->Nacional->isChecked();
    const bool municipio = ui->Municipal->isChecked();
    ui->Cbo_Estado->setEnabled(estado);
    ui->Lbl_Estado->setEnabled(estado);
    ui->Cbo_Municipio->setEnabled(municipio);
    ui->Lbl_Municipio->setEnabled(municipio);
}

bool Feriados::eventFilter(QObject* objeto, QEvent* evento)
{
    // The base filter still runs afterwards, so the focus change itself goes ahead normally.
    if (objeto == ui->Data && editor::SaiuDaCaixa(evento)) {
        QVariant data = ui->Data->text();
        ui->Data->setText(AjustaData(data).toString());
    }
    return QDialog::eventFilter(objeto, evento);
}

void Feriados::Recusa(const QString& mensagem, QWidget* campo)
{
    editor::Recusa(mensagem, Atencao, campo);
}

void Feriados::Grava_Click()
{
    // A save by its access key leaves the box being typed in, as a click does.
    ui->Grava->setFocus();

    // An empty optional means the code box does not hold a number.
    const auto lido = editor::LeCodigo(ui->Cod_Feriado);
    if (!lido)
        return Recusa(QStringLiteral("Código do Feriado Inválido. Utilize somente Números para o Código !"),
                      ui->Cod_Feriado);
    const qint64 codigo = *lido;
    if (codigo == 0)
        return Recusa(QStringLiteral("Código do Feriado Não Pode ser igual a zero ..."), ui->Cod_Feriado);
    const QString nome = ui->Descricao->text().trimmed();
    // The trimmed name is written back, so the box shows exactly what will be saved.
    ui->Descricao->setText(nome);
    if (nome.isEmpty())
        return Recusa(QStringLiteral("Descrição do Feriado Inválida !"), ui->Descricao);
    // The date is adjusted again from the trimmed text, so the stored value always has the
    // rewritten dd/mm/yyyy form.
    QVariant digitada = ui->Data->text().trimmed();
    const QString data = AjustaData(digitada).toString();
    ui->Data->setText(data);
    if (!DataValida(data))
        return Recusa(QStringLiteral("Data Inválida."), ui->Data);

    const bool nacional = ui->Nacional->isChecked();
    const bool estadual = ui->Estadual->isChecked();
    const bool municipal = ui->Municipal->isChecked();
    // No box is focused here, because the refusal is about the three buttons together.
    if (!nacional && !estadual && !municipal)
        return Recusa(QStringLiteral("Selecione a abrangência do feriado."), nullptr);
    if (estadual && ui->Cbo_Estado->currentIndex() < 0)
        return Recusa(QStringLiteral("Selecione o Estado Brasileiro"), ui->Cbo_Estado);
    // A municipal holiday needs its state as well, because the municipality list depends on it.
    if (municipal && (ui->Cbo_Estado->currentIndex() < 0 || ui->Cbo_Municipio->currentIndex() < 0))
        return Recusa(QStringLiteral("Selecione o Município do Feriado"), ui->Cbo_Municipio);
    // Only day and month are compared: "25/12/2020" gives "25/12", which is refused for any year
    // and any scope.
    if (DatasDoSistema.contains(data.left(5)))
        return Recusa(QStringLiteral("Este Feriado já está sendo considerado pelo sistema."), nullptr);

    const bool alteracao = Alteracao();
    // When altering, the code comes from the Tag and may differ from the typed codigo, since this
    // box stays editable; GravaFeriado gets both.
    const std::optional<qint64> original =
        alteracao ? std::optional<qint64>(static_cast<qint64>(*sys::parseNumber(gui::tag(ui->Cod_Feriado))))
                  : std::nullopt;

    DadosFeriado feriado;
    feriado.Cod_Feriado = codigo;
    feriado.Descricao = nome;
    feriado.Data = data;
    feriado.Fixo = ui->Fixo->isChecked();
    feriado.Nacional = nacional;
    feriado.Estadual = estadual;
    feriado.Municipal = municipal;
    // The place fields are filled whatever the scope; a combo with no selection gives an invalid
    // currentData, which becomes 0, and an empty text.
    feriado.Cod_UF = ui->Cbo_Estado->currentData().toLongLong();
    feriado.UF = ui->Cbo_Estado->currentText();
    feriado.Cod_Municipio = ui->Cbo_Municipio->currentData().toLongLong();
    feriado.Municipio = ui->Cbo_Municipio->currentText();

    auto resultado = ResultadoCadastro::Gravado;
    gui::setHourglass();
    // The lambda captures resultado by reference, so the outcome of GravaFeriado is read below
    // only when ExecutaNosDados reports success.
    if (!ExecutaNosDados(this, [&] { resultado = GravaFeriado(feriado, original); }))
        return;

    switch (resultado) {
    case ResultadoCadastro::CodigoRepetido:
        return Recusa(QStringLiteral("Já Existe um Feriado cadastrado com este código !"), ui->Cod_Feriado);
    case ResultadoCadastro::Sumiu:
        editor::NaoEncontrado(this, QStringLiteral("Feriado Não Encontrado !"));
        return;
    default:
        break;
    }

    // The list recalculates every employee when it closes.
    if (QWidget* lista = parentWidget()) {
        // findChild searches every descendant of the parent by object name; when there is no such
        // box, nothing is ticked.
        if (auto* recalcular = lista->findChild<QCheckBox*>(QStringLiteral("RecalcularBH")))
            recalcular->setChecked(true);
    }
    gui::setDefaultPointer();

    // The question is asked only when adding. Yes proposes the next code (7 becomes 8) and clears
    // the name and date, but keeps Fixo, the scope and the places for the next holiday.
    if (!alteracao && gui::message(QStringLiteral("Deseja cadastrar outro ?"), gui::Icon::Question,
                                   QStringLiteral("Inclusões"), gui::Buttons::YesNo) == gui::Answer::Yes) {
        ui->Cod_Feriado->setText(QString::number(codigo + 1));
        ui->Descricao->clear();
        ui->Data->clear();
        ui->Descricao->setFocus();
        return;
    }
    accept();
}

void Feriados::Sai_Click()
{
    reject();
}

void Feriados::done(int resultado)
{
    // accept and reject both pass through done, so every way of closing leaves the hourglass on.
    gui::setHourglass();  // the list's activation restores the pointer
    QDialog::done(resultado);
}
