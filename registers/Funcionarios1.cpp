/*
 * Edits one employee in a fixed-size dialog. The constructor fills the company and work-schedule
 * combos, adds an undefined schedule with code 0, and leaves the schedule unselected. The first
 * show runs Form_Activate once, which loads the row named by the Tag of Cod_Funcionario or
 * proposes a new code. The hourly wage is derived from the monthly salary and the monthly hours
 * each time either is edited or left, and both boxes are rewritten in a standard form when the
 * user leaves them. Grava_Click validates and normalizes the fields, saves a DadosFuncionario
 * through GravaFuncionario, and recalculates the time cards of an altered active employee.
 */
#include "registers/Funcionarios1.h"

#include "platform/dao/Dao.h"
#include "platform/sys/NumberText.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Windows.h"
#include "registers/Cadastro.h"
#include "registers/Editor.h"
#include "shell/Module1.h"
#include "shell/Module1Janelas.h"
#include "timecard/Recalcula.h"
#include "ui_Funcionarios1.h"


#include <cmath>

namespace {

// Caption of the schedule entry with code 0, used for employees with no schedule.
const QString Indefinida = QStringLiteral("*** Indefinida ***");
const QString Atencao = QStringLiteral("Atenção");
// Title of the refusals for a combo left without a choice.
const QString CampoObrigatorio = QStringLiteral("Atenção: Campo Obrigatório");

// The number a filled box holds, or Null.
QVariant valorOuNulo(const QString& texto)
{
    // An empty or unreadable text gives a null QVariant, so the field is stored as Null rather
    // than 0.
    const auto numero = sys::parseNumber(texto);
    return numero ? QVariant(*numero) : QVariant();
}

}  // namespace

Funcionarios1::Funcionarios1(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint)
    , ui(new Ui::Funcionarios1)
{
    ui->setupUi(this);
    setFixedSize(size());
    gui::installEnterAsTab(this, true);
    // The program rewrites the amount boxes ("1500" becomes "1.500,00"): the
    // limits hold for typing only.
    gui::limitTypedLength(ui->Cod_Funcionario, 5);
    gui::limitTypedLength(ui->Nome, 40);
    gui::limitTypedLength(ui->Salario_Mensal, 12);
    gui::limitTypedLength(ui->Carga_Horaria_Mensal, 3);
    // Lets eventFilter reformat these boxes when the user leaves them.
    ui->Salario_Mensal->installEventFilter(this);
    ui->Carga_Horaria_Mensal->installEventFilter(this);
    // The hourly wage follows what is typed.
    connect(ui->Salario_Mensal, &QLineEdit::textEdited, this, &Funcionarios1::CalculaSalarioHora);
    // textEdited fires only on user typing and not on setText, which is why Form_Activate and
    // Grava_Click call CalculaSalarioHora themselves.
    connect(ui->Carga_Horaria_Mensal, &QLineEdit::textEdited, this, &Funcionarios1::CalculaSalarioHora);
    connect(ui->Grava, &QPushButton::clicked, this, &Funcionarios1::Grava_Click);
    connect(ui->Sai, &QPushButton::clicked, this, &Funcionarios1::Sai_Click);

    // Load
    CentraForm(this);
    CarregaCombo(ui->Cbo_Empresa, QStringLiteral("Empresas"), QStringLiteral("Cod_Empresa"),
                 QStringLiteral("Descricao"));
    CarregaCombo(ui->Cbo_Jornada, QStringLiteral("Jornadas"), QStringLiteral("Cod_Jornada"),
                 QStringLiteral("Descricao"));
    // The undefined schedule goes at index 0 with data 0, matching a stored Cod_Jornada of 0 or
    // Null.
    ui->Cbo_Jornada->insertItem(0, Indefinida, 0);
    // With no selection, a new employee is refused at the save until a schedule is chosen, even
    // the undefined one.
    ui->Cbo_Jornada->setCurrentIndex(-1);
}

Funcionarios1::~Funcionarios1()
{
    delete ui;
}

bool Funcionarios1::Alteracao() const
{
    // A numeric Tag means alter that code; an empty or non-numeric Tag means add.
    return sys::isNumeric(gui::tag(ui->Cod_Funcionario));
}

void Funcionarios1::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // showEvent fires on every show; the flag keeps the row from being reloaded over the user's
    // edits.
    if (!ativada_)
        Form_Activate();
}

void Funcionarios1::Form_Activate()
{
    ativada_ = true;
    if (Alteracao()) {
        setWindowTitle(QStringLiteral("Alteração de Funcionario"));
        // Alteracao has just confirmed the Tag is numeric, so the parsed optional is dereferenced
        // without a check.
        const qint64 codigo = static_cast<qint64>(*sys::parseNumber(gui::tag(ui->Cod_Funcionario)));
        dao::Recordset linha =
            LeCadastro(QStringLiteral("Funcionarios"), QStringLiteral("Cod_Funcionario"), codigo);
        if (linha.IsEOF()) {
            editor::NaoEncontrado(this, QStringLiteral("Funcionário Não Encontrado !"));
            return;
        }
        ui->Cod_Funcionario->setText(linha.Fields(QStringLiteral("Cod_Funcionario")).toString());
        ui->Nome->setText(linha.Fields(QStringLiteral("Nome")).toString());
        QVariant empresa = linha.Fields(QStringLiteral("Cod_Empresa"));
        PosicionaCombo(ui->Cbo_Empresa, empresa);
        QVariant jornada = linha.Fields(QStringLiteral("Cod_Jornada"));
        // A schedule of Null or 0 selects the undefined entry at index 0 rather than searching the
        // combo.
        if (!jornada.isNull() && jornada.toLongLong() != 0)
            PosicionaCombo(ui->Cbo_Jornada, jornada);
        else
            ui->Cbo_Jornada->setCurrentIndex(0);
        const QVariant salario = linha.Fields(QStringLiteral("Salario_Mensal"));
        // The salary is shown grouped with two decimals, for example 1500 as "1.500,00"; a Null
        // salary leaves the box empty.
        ui->Salario_Mensal->setText(salario.isNull() ? QString() : sys::grouped2(salario.toDouble()));
        ui->Carga_Horaria_Mensal->setText(linha.Fields(QStringLiteral("Carga_Horaria_Mensal")).toString());
        ui->Chk_Ativo->setChecked(linha.Fields(QStringLiteral("Ativo")).toBool());
        // When altering, the code cannot be changed, so the save only needs the alteracao flag to
        // find the row.
        ui->Cod_Funcionario->setEnabled(false);
    } else {
        setWindowTitle(QStringLiteral("Inclusão de Funcionário"));
        ui->Cod_Funcionario->setText(
            QString::number(editor::ProximoCodigo(QStringLiteral("Funcionarios"), QStringLiteral("Cod_Funcionario"))));
    }
    // Fills the hourly wage for the loaded values, since setText above does not fire textEdited.
    CalculaSalarioHora();
    ui->Nome->setFocus();
    gui::setDefaultPointer();
}

void Funcionarios1::CalculaSalarioHora()
{
    // The label is cleared first, so any value that cannot be computed leaves it empty, and the
    // save then stores Null.
    ui->Salario_Hora->clear();
    const auto horas = InteiroDigitado(ui->Carga_Horaria_Mensal->text());
    const auto salario = sys::parseNumber(ui->Salario_Mensal->text());
    // Zero hours are skipped, which avoids a division by zero.
    if (!horas || !salario || *horas == 0)
        return;
    // The salary as the money type keeps it: four decimals.
    const double mensal = std::round(std::fabs(*salario) * 10000) / 10000;
    // For 1500 a month over 220 hours, 1500 / 220 is about 6.818, which is shown rounded to two
    // decimals.
    ui->Salario_Hora->setText(sys::grouped2(mensal / *horas) + QLatin1Char(' '));
}

bool Funcionarios1::eventFilter(QObject* objeto, QEvent* evento)
{
    // Only leaving events are handled; the base filter still runs for every event.
    if (editor::SaiuDaCaixa(evento)) {
        if (objeto == ui->Salario_Mensal)
            Salario_Mensal_LostFocus();
        else if (objeto == ui->Carga_Horaria_Mensal)
            Carga_Horaria_Mensal_LostFocus();
    }
    return QDialog::eventFilter(objeto, evento);
}

void Funcionarios1::Salario_Mensal_LostFocus()
{
    // A readable salary is rewritten positive and grouped, so "-1500" becomes "1.500,00";
    // unreadable text is left as typed.
    if (const auto salario = sys::parseNumber(ui->Salario_Mensal->text()))
        ui->Salario_Mensal->setText(sys::grouped2(std::fabs(*salario)));
    CalculaSalarioHora();
}

void Funcionarios1::Carga_Horaria_Mensal_LostFocus()
{
    // A readable count is rewritten as a plain integer.
    if (const auto horas = InteiroDigitado(ui->Carga_Horaria_Mensal->text()))
        ui->Carga_Horaria_Mensal->setText(QString::number(qint64(*horas)));
    CalculaSalarioHora();
}

void Funcionarios1::Grava_Click()
{
    // A save by its access key leaves the box being typed in, as a click does.
    ui->Grava->setFocus();

    // An empty optional means the code box does not hold a number.
    const auto lido = editor::LeCodigo(ui->Cod_Funcionario);
    if (!lido)
        return editor::Recusa(QStringLiteral("Código do Funcionário Inválido. Utilize somente Números para o Código !"),
                              Atencao, ui->Cod_Funcionario);
    const qint64 codigo = *lido;
    if (codigo == 0)
        return editor::Recusa(QStringLiteral("Código do Funcionário Não Pode ser igual a zero ..."), Atencao,
                              ui->Cod_Funcionario);
    const QString nome = ui->Nome->text().trimmed();
    ui->Nome->setText(nome);
    if (nome.isEmpty())
        return editor::Recusa(QStringLiteral("Nome do Funcionário Inválido !"), Atencao, ui->Nome);
    if (ui->Cbo_Empresa->currentIndex() < 0)
        return editor::Recusa(QStringLiteral("Selecione a Empresa do Funcionário."), CampoObrigatorio, ui->Cbo_Empresa);
    // The undefined schedule counts as a choice; only an untouched combo is refused.
    if (ui->Cbo_Jornada->currentIndex() < 0)
        return editor::Recusa(QStringLiteral("Selecione a Jornada de Trabalho do Funcionário."), CampoObrigatorio,
                              ui->Cbo_Jornada);

    const QString salarioTexto = ui->Salario_Mensal->text().trimmed();
    ui->Salario_Mensal->setText(salarioTexto);
    // The salary is optional: an empty box stays empty and is saved as Null, while unreadable text
    // is refused.
    if (!salarioTexto.isEmpty()) {
        const auto salario = sys::parseNumber(salarioTexto);
        if (!salario)
            return editor::Recusa(QStringLiteral("Salário Mensal inválido!"), Atencao, ui->Salario_Mensal);
        ui->Salario_Mensal->setText(sys::grouped2(std::fabs(*salario)));
    }
    const QString horasTexto = ui->Carga_Horaria_Mensal->text().trimmed();
    ui->Carga_Horaria_Mensal->setText(horasTexto);
    if (!horasTexto.isEmpty()) {
        const auto horas = InteiroDigitado(horasTexto);
        if (!horas)
            return editor::Recusa(QStringLiteral("Carga de Trabalho Mensal inválida!"), Atencao,
                                  ui->Carga_Horaria_Mensal);
        // A count of 0 empties the box, so it is saved as Null like an empty one and no hourly
        // wage is computed.
        ui->Carga_Horaria_Mensal->setText(*horas == 0 ? QString() : QString::number(qint64(*horas)));
    }
    // Recomputes the hourly wage from the normalized boxes before it is read into the record
    // below.
    CalculaSalarioHora();

    const bool alteracao = Alteracao();
    const qint64 codEmpresa = ui->Cbo_Empresa->currentData().toLongLong();
    // The hours are read again after normalization, so an emptied box gives Null.
    const auto horasInteirasDigitadas = InteiroDigitado(ui->Carga_Horaria_Mensal->text());
    const QVariant horas = horasInteirasDigitadas ? QVariant(static_cast<int>(*horasInteirasDigitadas)) : QVariant();

    DadosFuncionario funcionario;
    funcionario.Cod_Funcionario = codigo;
    funcionario.Nome = nome;
    funcionario.Cod_Empresa = codEmpresa;
    funcionario.Empresa = ui->Cbo_Empresa->currentText();
    funcionario.Cod_Jornada = ui->Cbo_Jornada->currentData().toLongLong();
    funcionario.Jornada = ui->Cbo_Jornada->currentText();
    funcionario.Salario_Mensal = valorOuNulo(ui->Salario_Mensal->text());
    funcionario.Carga_Horaria_Mensal = horas;
    // The hourly wage is taken from the label as computed and shown, not recomputed here.
    funcionario.Salario_Hora = valorOuNulo(ui->Salario_Hora->text());
    funcionario.Ativo = ui->Chk_Ativo->isChecked();

    auto resultado = ResultadoCadastro::Gravado;
    gui::setHourglass();
    if (!ExecutaNosDados(this, [&] { resultado = GravaFuncionario(funcionario, alteracao); }))
        return;

    switch (resultado) {
    case ResultadoCadastro::CodigoRepetido:
        return editor::Recusa(QStringLiteral("Já Existe um Funcionário cadastrado com este código !"), Atencao,
                              ui->Cod_Funcionario);
    // Duplicate names are refused as well as duplicate codes.
    case ResultadoCadastro::NomeRepetido:
        return editor::Recusa(QStringLiteral("Já Existe um Funcionário cadastrado com este nome!"), Atencao,
                              ui->Nome);
    case ResultadoCadastro::Sumiu:
        editor::NaoEncontrado(this, QStringLiteral("Funcionário Não Encontrado !"));
        return;
    default:
        break;
    }

    // The filter and its one parameter select this employee's time cards; new and inactive
    // employees are not recalculated.
    if (alteracao && ui->Chk_Ativo->isChecked())
        RecalculaCartoes(QStringLiteral("Cod_Funcionario = ?"), {codigo}, QString(), this);
    gui::setDefaultPointer();

    // The question is asked only when adding. Yes proposes the next code and clears only the name,
    // so company, schedule, salary, hours and Ativo carry over to the next employee.
    if (!alteracao && gui::message(QStringLiteral("Deseja cadastrar outro ?"), gui::Icon::None,
                                   QStringLiteral("Inclusões"), gui::Buttons::YesNo) == gui::Answer::Yes) {
        ui->Cod_Funcionario->setText(QString::number(codigo + 1));
        ui->Nome->clear();
        ui->Nome->setFocus();
        return;
    }
    accept();
}

void Funcionarios1::Sai_Click()
{
    reject();
}

void Funcionarios1::done(int resultado)
{
    gui::setHourglass();  // the list's activation restores the pointer
    QDialog::done(resultado);
}
