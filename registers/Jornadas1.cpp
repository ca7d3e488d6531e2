/*
 * Edits one work schedule, with seven weekday rows built in code under the form's header cells.
 * CriaLinhas creates, for each weekday, a caption, a day-off box, four time boxes and a daily
 * total. These are stored in arrays indexed by weekday number, and each row joins the tab chain.
 * Colunas lets the four time arrays be walked in one loop. eventFilter rewrites a time when its
 * box is left and copies the row above when an empty box is entered. CalculaTotais derives the
 * daily and weekly hours from the times. Grava_Click validates, asks for confirmation, saves
 * through GravaJornada, recalculates the time cards of this schedule and closes; the Tag "*" keeps
 * Form_Activate from reloading meanwhile.
 */
#include "registers/Jornadas1.h"

#include "platform/dao/Dao.h"
#include "platform/sys/NumberText.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Windows.h"
#include "registers/Cadastro.h"
#include "registers/Editor.h"
#include "shell/Module1.h"
#include "shell/Module1Janelas.h"
#include "timecard/Recalcula.h"
#include "ui_Jornadas1.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>

namespace {

const QString Atencao = QStringLiteral("Atenção");

// The rows from top to bottom: the weekday number and its caption.
const struct {
    // Weekday number, 1 for Sunday up to 7 for Saturday, used as the index into the per-day
    // arrays, whose slot 0 stays unused.
    int dia;
    // Caption as UTF-8, read with fromUtf8 because of the accent in "SÁB".
    const char* rotulo;
} Linhas[] = {{2, "SEG"}, {3, "TER"}, {4, "QUA"}, {5, "QUI"}, {6, "SEX"}, {7, "SÁB"}, {1, "DOM"}};

// Where the rows go, under the header cells of the form.
struct Coluna {
    int x;
    int largura;
};
// Row i starts at 144 + 26 × i, so Sunday, the seventh row, sits at y 300, with a 2-pixel gap
// between 24-pixel rows.
constexpr int PrimeiraLinha = 144;
constexpr int PassoLinha = 26;
constexpr int AlturaLinha = 24;
constexpr Coluna ColunaDia{10, 56};
constexpr Coluna ColunaFolga{70, 50};
constexpr Coluna ColunasHora[4] = {{124, 84}, {210, 84}, {298, 84}, {384, 84}};  // JLE1, JLS1, JLE2, JLS2
constexpr Coluna ColunaTotal{472, 90};

// Decimal hours of a valid clock text.
double horas(const QString& hora)
{
    // Takes the first and last two characters of an hh:mm text: "08:30" gives 8 + 30 / 60 = 8.5.
    return hora.left(2).toInt() + hora.right(2).toInt() / 60.0;
}

// A field name of Jornadas: prefix and weekday number.
QString campo(const char* prefixo, int dia)
{
    // For example, campo("JLE1_", 3) gives "JLE1_3", Tuesday's first entry.
    return QLatin1String(prefixo) + QString::number(dia);
}

}  // namespace

Jornadas1::Jornadas1(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint)
    , ui(new Ui::Jornadas1)
{
    ui->setupUi(this);
    setFixedSize(size());
    // The rows are built before installEnterAsTab is applied, so they already exist when it runs.
    CriaLinhas();
    gui::installEnterAsTab(this, false);  // names may carry an apostrophe
    gui::limitTypedLength(ui->Cod_Jornada, 5);
    gui::limitTypedLength(ui->Descricao, 20);
    connect(ui->Grava, &QPushButton::clicked, this, &Jornadas1::Grava_Click);
    connect(ui->Abandona, &QPushButton::clicked, this, &Jornadas1::Abandona_Click);

    // Load
    CentraForm(this);
}

Jornadas1::~Jornadas1()
{
    delete ui;
}

void Jornadas1::CriaLinhas()
{
    // The tab chain starts after the name and runs across each row, then down the rows, and ends
    // on Grava and Abandona.
    QWidget* anterior = ui->Descricao;
    const auto segue = [&anterior](QWidget* proximo) {
        setTabOrder(anterior, proximo);
        anterior = proximo;
    };
    for (int i = 0; i < int(std::size(Linhas)); ++i) {
        const int n = Linhas[i].dia;
        const int y = PrimeiraLinha + i * PassoLinha;

        auto* dia = new QLabel(QString::fromUtf8(Linhas[i].rotulo), this);
        dia->setGeometry(ColunaDia.x, y, ColunaDia.largura, AlturaLinha);
        dia->setFrameShape(QFrame::Box);
        dia->setAlignment(Qt::AlignCenter);

        Folga[n] = new QCheckBox(this);
        Folga[n]->setObjectName(QStringLiteral("Folga(%1)").arg(n));
        // Centres the box in its column: 70 + (50 − 16) / 2 gives x 87.
        Folga[n]->setGeometry(ColunaFolga.x + (ColunaFolga.largura - 16) / 2, y, 18, AlturaLinha);
        segue(Folga[n]);

        const char* nomes[4] = {"JLE1", "JLS1", "JLE2", "JLS2"};
        // Colunas returns pointers to the member arrays, so writing through them fills JLE1, JLS1,
        // JLE2 and JLS2 themselves.
        const auto colunas = Colunas();
        for (int c = 0; c < 4; ++c) {
            auto* caixa = new QLineEdit(this);
            // Names such as "JLE1(2)" give Monday's first entry its own object name.
            caixa->setObjectName(QStringLiteral("%1(%2)").arg(QLatin1String(nomes[c])).arg(n));
            caixa->setGeometry(ColunasHora[c].x, y, ColunasHora[c].largura, AlturaLinha);
            caixa->setAlignment(Qt::AlignCenter);
            gui::limitTypedLength(caixa, 5);
            // Each time box gets the filter that formats it on leaving and prefills it on
            // entering.
            caixa->installEventFilter(this);
            // The totals follow what is typed.
            connect(caixa, &QLineEdit::textEdited, this, &Jornadas1::CalculaTotais);
            (*colunas[c])[n] = caixa;
            segue(caixa);
        }

        JLTD[n] = new QLabel(this);
        JLTD[n]->setObjectName(QStringLiteral("JLTD(%1)").arg(n));
        JLTD[n]->setGeometry(ColunaTotal.x, y, ColunaTotal.largura, AlturaLinha);
        JLTD[n]->setFrameShape(QFrame::Panel);
        JLTD[n]->setFrameShadow(QFrame::Sunken);
        JLTD[n]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    }
    segue(ui->Grava);
    segue(ui->Abandona);
}

std::array<std::array<QLineEdit*, 8>*, 4> Jornadas1::Colunas()
{
    // The order matches nomes and ColunasHora in CriaLinhas.
    return {&JLE1, &JLS1, &JLE2, &JLS2};
}

bool Jornadas1::Alteracao() const
{
    return sys::isNumeric(gui::tag(ui->Cod_Jornada));
}

void Jornadas1::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (!ativada_)
        Form_Activate();
}

void Jornadas1::Form_Activate()
{
    ativada_ = true;
    // Once a save has begun, the Tag "*" makes activation leave the fields as they are.
    if (gui::tag(this) == QLatin1String("*"))
        return;
    if (Alteracao()) {
        setWindowTitle(QStringLiteral("Alteração de Jornada de Trabalho"));
        const qint64 codigo = static_cast<qint64>(*sys::parseNumber(gui::tag(ui->Cod_Jornada)));
        dao::Recordset linha = LeCadastro(QStringLiteral("Jornadas"), QStringLiteral("Cod_Jornada"), codigo);
        if (linha.IsEOF()) {
            editor::NaoEncontrado(this, QStringLiteral("Tipo de Jornada Não Encontrada !"));
            return;
        }
        ui->Cod_Jornada->setText(linha.Fields(QStringLiteral("Cod_Jornada")).toString());
        ui->Descricao->setText(linha.Fields(QStringLiteral("Descricao")).toString());
        // Fields are read by weekday number, matching the array indexes.
        for (int n = 1; n <= 7; ++n) {
            Folga[n]->setChecked(linha.Fields(campo("Folga", n)).toBool());
            JLE1[n]->setText(linha.Fields(campo("JLE1_", n)).toString());
            JLS1[n]->setText(linha.Fields(campo("JLS1_", n)).toString());
            JLE2[n]->setText(linha.Fields(campo("JLE2_", n)).toString());
            JLS2[n]->setText(linha.Fields(campo("JLS2_", n)).toString());
        }
        // The stored loads are not read: the totals always come from the times.
        CalculaTotais();
        // When altering, the code cannot be changed, so the save only needs the alteracao flag to
        // find the row.
        ui->Cod_Jornada->setEnabled(false);
    } else {
        setWindowTitle(QStringLiteral("Inclusão de Novo Tipo de Jornada de Trabalho"));
        ui->Cod_Jornada->setText(
            QString::number(editor::ProximoCodigo(QStringLiteral("Jornadas"), QStringLiteral("Cod_Jornada"))));
    }
    ui->Descricao->setFocus();
    gui::setDefaultPointer();
}

void Jornadas1::CalculaTotais()
{
    for (int n = 1; n <= 7; ++n) {
        JLTD[n]->clear();
        double soma = 0;
        // A period counts only when both of its ends are valid times, and the label is set after
        // each counted period, so a day with none stays empty. For example, 08:00–12:00 plus
        // 13:00–17:30 gives 4 + 4.5 = 8.5.
        for (const auto& [entrada, saida] : {std::pair{JLE1[n], JLS1[n]}, std::pair{JLE2[n], JLS2[n]}}) {
            if (!HoraValida(entrada->text()) || !HoraValida(saida->text()))
                continue;
            const double inicio = horas(entrada->text());
            double fim = horas(saida->text());
            // For 22:00–06:00, the end of 6 becomes 30, giving 8 hours.
            if (fim < inicio)
                fim += 24;  // across midnight
            soma += fim - inicio;
            JLTD[n]->setText(sys::grouped2(soma));
        }
    }
    // The week adds the day figures as shown, rounded to the hundredth.
    double semana = 0;
    for (int n = 1; n <= 7; ++n) {
        // Three days of 08:00–16:20 are each shown as 8,33, so the week is 24,99 rather than 25.
        if (const auto dia = sys::parseNumber(JLTD[n]->text()))
            semana += *dia;
    }
    // A week of zero hours leaves the total empty.
    ui->JLTDSemana->setText(semana == 0 ? QString() : sys::grouped2(semana));
}

bool Jornadas1::eventFilter(QObject* objeto, QEvent* evento)
{
    // Only entering and leaving a box matter here; all other events go straight to the base
    // filter.
    const bool entrou = editor::EntrouNaCaixa(evento);
    if (!entrou && !editor::SaiuDaCaixa(evento))
        return QDialog::eventFilter(objeto, evento);
    // Searches all 28 time boxes to learn the column and weekday of the one the event concerns.
    for (auto* coluna : Colunas()) {
        for (int n = 1; n <= 7; ++n) {
            QLineEdit* caixa = (*coluna)[n];
            if (caixa != objeto)
                continue;
            if (!entrou) {
                // setText does not fire textEdited, so the totals are recomputed by hand after
                // formatting.
                caixa->setText(FormataHora(caixa->text()));
                CalculaTotais();
            } else if (n >= 3 && !Folga[n]->isChecked() && caixa->text().isEmpty() &&
                       !(*coluna)[n - 1]->text().isEmpty()) {
                // Tuesday to Saturday start from the row above; Monday never
                // takes Sunday's, the row below it. A day off takes nothing:
                // a time there would only be refused at the save.
                caixa->setText((*coluna)[n - 1]->text());
            }
        }
    }
    return QDialog::eventFilter(objeto, evento);
}

void Jornadas1::Recusa(const QString& mensagem, QWidget* campo)
{
    editor::Recusa(mensagem, Atencao, campo);
}

void Jornadas1::Grava_Click()
{
    // A save by its access key leaves the box being typed in, as a click does.
    ui->Grava->setFocus();
    // Recomputes the totals so the loads saved below match the boxes as they now stand.
    CalculaTotais();

    const auto lido = editor::LeCodigo(ui->Cod_Jornada);
    if (!lido)
        return Recusa(QStringLiteral("Código da Jornada Inválido. Utilize Números para o Código !"), ui->Cod_Jornada);
    const qint64 codigo = *lido;
    if (codigo == 0)
        return Recusa(QStringLiteral("Código da Jornada Não Pode ser igual a zero ..."), ui->Cod_Jornada);
    const QString nome = ui->Descricao->text().trimmed();
    ui->Descricao->setText(nome);
    if (nome.isEmpty())
        return Recusa(QStringLiteral("Descrição da Jornada Inválida !"), ui->Descricao);

    bool temFolga = false;
    for (int n = 1; n <= 7; ++n) {
        bool temHora = false;
        // Empty boxes are allowed; the first non-empty one that is not a valid time is refused and
        // focused.
        for (QLineEdit* caixa : {JLE1[n], JLS1[n], JLE2[n], JLS2[n]}) {
            if (caixa->text().isEmpty())
                continue;
            if (!HoraValida(caixa->text()))
                return Recusa(QStringLiteral("Hora Inválida !"), caixa);
            temHora = true;
        }
        // A day off with any time filled is refused, with focus on that day's first entry.
        if (Folga[n]->isChecked()) {
            if (temHora)
                return Recusa(QStringLiteral("Não pode haver Jornada no dia de Folga."), JLE1[n]);
            temFolga = true;
        }
    }
    // A week without a day off is saved only if the user answers Yes.
    if (!temFolga &&
        gui::message(QStringLiteral("Não foi marcado nenhum dia de folga para o funcionário na semana. "
                                    "Continua mesmo assim?"),
                     gui::Icon::Question, QStringLiteral("Descanso Semanal"), gui::Buttons::YesNo) != gui::Answer::Yes)
        return;
    const bool alteracao = Alteracao();
    const QString confirma = QStringLiteral("Confirma os dados") +
                             (alteracao ? QStringLiteral(" e o RECÁLCULO de todos os Cartões de Ponto?")
                                        : QStringLiteral("?"));
    if (gui::message(confirma, gui::Icon::Question, QStringLiteral("ATENÇÃO"), gui::Buttons::YesNo) !=
        gui::Answer::Yes)
        return;

    DadosJornada jornada;
    jornada.Cod_Jornada = codigo;
    jornada.Descricao = nome;
    for (int n = 1; n <= 7; ++n) {
        // Each day's load comes from its shown total, or Null when the total is empty.
        const auto carga = sys::parseNumber(JLTD[n]->text());
        jornada.Dias[n] = {Folga[n]->isChecked(), JLE1[n]->text(), JLS1[n]->text(), JLE2[n]->text(), JLS2[n]->text(),
                           carga ? QVariant(*carga) : QVariant()};
    }
    const auto semana = sys::parseNumber(ui->JLTDSemana->text());
    jornada.CargaSemanal = semana ? QVariant(*semana) : QVariant();

    auto resultado = ResultadoCadastro::Gravado;
    gui::setHourglass();
    if (!ExecutaNosDados(this, [&] { resultado = GravaJornada(jornada, alteracao); }))
        return;

    switch (resultado) {
    case ResultadoCadastro::CodigoRepetido:
        return Recusa(QStringLiteral("Já Existe um tipo de Jornada cadastrado com este código !"), ui->Cod_Jornada);
    case ResultadoCadastro::NomeRepetido:
        return Recusa(QStringLiteral("Já Existe uma Jornada cadastrada com este nome !"), ui->Descricao);
    case ResultadoCadastro::Sumiu:
        editor::NaoEncontrado(this, QStringLiteral("Tipo de Jornada Não Encontrada !"));
        return;
    default:
        break;
    }

    // The recalculations re-activate this window; the guard keeps it still.
    gui::setTag(this, QStringLiteral("*"));
    // The filter and its one parameter select the time cards of this schedule; this runs after
    // adding as well as after altering.
    RecalculaCartoes(QStringLiteral("Cod_Jornada = ?"), {codigo}, QString(), this);
    accept();
}

void Jornadas1::Abandona_Click()
{
    reject();
}

void Jornadas1::done(int resultado)
{
    gui::setHourglass();  // the list's activation restores the pointer
    QDialog::done(resultado);
}
