/*
 * Shows one employee's month timecard as a fixed-size dialog and lets the clerk edit it. The
 * constructor builds 31 hidden day rows from the column table, plus eight total rows. Form_Load
 * reads the employee and opens the month into Cartao and Mes, and MostraMes then fills the grid.
 * Leaving a box or toggling a check box runs RecalculaDia, which reads the row, recalculates the
 * day and the whole month, and repaints. Moving to another month and closing the dialog both save
 * through GravaCartao first; a close that saves also recalculates the next month when it has
 * records. The Carregando flag stops check-box changes made by the code from recalculating.
 */
#include "timecard/AAA_Form.h"

#include "platform/dao/Dao.h"
#include "platform/sys/NumberText.h"
#include "platform/sys/Sys.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Windows.h"
#include "shell/Module1.h"
#include "shell/Module1Janelas.h"
#include "timecard/AAA_Hunc.h"
#include "timecard/BancoMes.h"
#include "timecard/CelulaNumero.h"
#include "timecard/Edicao.h"
#include "timecard/Recalcula.h"
#include "timecard/GradeCartao.h"
#include "timecard/ImprimeCartao.h"
#include "ui_AAA_Form.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QLabel>
#include <QLineEdit>
#include <QStyle>

#include <cmath>

namespace {

using gui::twips;

// Background of the day-number panel, also used for the standard-load box when a schedule supplies
// the loads; MostraDia switches the day panel between this colour and red.
const QColor CorDia(236, 233, 216);
// Red marks an unreadable box, a negative difference, a checked Falta and a day that
// PrecisaAtencao flags.
const QColor Vermelho(255, 0, 0);
// Green marks a checked Abonado.
const QColor Verde(0, 255, 0);
// Blue marks a positive difference.
const QColor Azul(0, 0, 255);

// Painel becomes a QLabel (a CelulaNumero for measure columns), Caixa a QLineEdit, and Marca a
// QCheckBox.
enum class Tipo { Painel, Caixa, Marca };

// The name serves twice: it builds the object name "Nome(day)", and it is matched against
// NomesMedidas to decide which Celula and Tot entry a panel fills.
struct Coluna {
    const char* nome;
    Tipo tipo;
    int esquerda;  // twips
    int largura;
};

// The 22 controls of a day row, left to right.
constexpr std::array<Coluna, 22> Colunas = {{
    {"Dia", Tipo::Painel, 90, 585},
    {"Semana", Tipo::Painel, 690, 585},
    {"Folga", Tipo::Painel, 1290, 585},
    {"Falta", Tipo::Marca, 2070, 225},
    {"Abonado", Tipo::Marca, 2610, 225},
    {"PP_Entrada", Tipo::Caixa, 3030, 555},
    {"PP_Saida", Tipo::Caixa, 3600, 555},
    {"SP_Entrada", Tipo::Caixa, 4170, 555},
    {"SP_Saida", Tipo::Caixa, 4740, 555},
    {"TP_Entrada", Tipo::Caixa, 5310, 555},
    {"TP_Saida", Tipo::Caixa, 5880, 555},
    {"Jornada_Diurna", Tipo::Painel, 6450, 585},
    {"Jornada_Noturna", Tipo::Painel, 7050, 585},
    {"Reducao_Ficta", Tipo::Painel, 7650, 585},
    {"Adicional_Noturno", Tipo::Painel, 8250, 585},
    {"Jornada_Realizada", Tipo::Painel, 8850, 585},
    {"Jornada_Padrao", Tipo::Caixa, 9450, 645},
    {"Jornada_Diferenca", Tipo::Painel, 10110, 585},
    {"Adic_HE_Ate2h", Tipo::Painel, 10710, 585},
    {"Adic_HE_Acima", Tipo::Painel, 11310, 585},
    {"Ajuste", Tipo::Caixa, 11910, 645},
    {"Saldo", Tipo::Painel, 12570, 645},
}};

constexpr int AlturaLinha = 285;   // panels and boxes
constexpr int AlturaMarca = 255;   // check boxes
constexpr int AlturaTotal = 255;
// Row indices match Cartao.Acumuladores: 0 is the carried-in row, 1 to 6 are the week slots and 7
// is the month.
constexpr int LinhaTotalMes = 7;

// What a box of a day row is, kept on the box for its focus events.
const char* const PropriedadeDia = "dia";
// Values 0 to 5 are the clock boxes in column order (PP_Entrada to TP_Saida), and 6 and 7 are the
// constants below. SaiDaCaixa dispatches on this value, and eventFilter selects the text only for
// values below 6, so the two constants must stay above 5.
const char* const PropriedadeCaixa = "caixa";
constexpr int CaixaJornadaPadrao = 6;
constexpr int CaixaAjuste = 7;

// Hours typed in the standard-load and adjustment boxes, read as every typed
// number is ("7,5" and "7.5" are both seven and a half).
std::optional<double> horasDigitadas(const QString& texto)
{
    // An empty result is what LeDia stores for a box that does not read as a number, so such a box
    // adds nothing to the day.
    return sys::parseNumber(texto);
}

QString textoValor(const Valor& valor)
{
    // An empty value gives empty text, but a present zero is still written; textoDaCaixa is the
    // variant that also blanks zero.
    return valor ? sys::plainNumber(*valor) : QString();
}

QColor corDaJanela(const QWidget* caixa)
{
    // The palette's default base colour, used to undo the red a box may have been painted.
    return QApplication::palette(caixa).color(QPalette::Base);
}

QColor corDoBotao(const QWidget* marca)
{
    return QApplication::palette(marca).color(QPalette::Button);
}

// Skips setPalette when the role already has the colour, because every recalculation repaints many
// controls with mostly unchanged colours.
void pinta(QWidget* controle, QPalette::ColorRole papel, const QColor& cor)
{
    QPalette paleta = controle->palette();
    if (paleta.color(papel) == cor)
        return;
    paleta.setColor(papel, cor);
    controle->setPalette(paleta);
}

// A box whose text the card cannot read is red, so that the clerk sees it
// counts nothing: an invalid clock time, or a load or adjustment that is no
// number.
void pintaLegivel(QLineEdit* caixa, bool legivel)
{
    // An empty box is never red, although it counts nothing either.
    const bool invalido = !caixa->text().isEmpty() && !legivel;
    pinta(caixa, QPalette::Base, invalido ? Vermelho : corDaJanela(caixa));
}

void pintaRelogio(QLineEdit* caixa)
{
    pintaLegivel(caixa, HoraValida(caixa->text()));
}

void pintaNumero(QLineEdit* caixa)
{
    pintaLegivel(caixa, horasDigitadas(caixa->text()).has_value());
}

QString textoFolga(bool folga)
{
    // The day-off panel shows "Sim" or stays blank.
    return folga ? QStringLiteral("Sim") : QString();
}

// A load or adjustment as its box shows it when the card writes it.
QString textoDaCaixa(const Valor& valor)
{
    // A stored zero and an absent value both leave the box blank, matching the LostFocus handlers,
    // which clear a typed zero.
    return valor && *valor != 0 ? sys::plainNumber(*valor) : QString();
}

// Painel must derive from QLabel because the function returns a QLabel pointer. The panel starts
// at top 0; PosicionaLinhas, or CriaLinhas for row 0, moves it down later.
template <typename Painel = QLabel>
QLabel* criaPainel(QWidget* pai, const QString& nome, int esquerda, int largura, int altura)
{
    auto* painel = new Painel(pai);
    painel->setObjectName(nome);
    painel->setFrameShape(QFrame::Panel);
    painel->setFrameShadow(QFrame::Sunken);
    painel->setAlignment(Qt::AlignCenter);
    painel->setGeometry(twips(esquerda), 0, twips(largura), twips(altura));
    return painel;
}

}  // namespace

// The order of steps matters here: setupUi must run before CriaLinhas and DefineOrdemFoco, which
// use ui's buttons and add the rows.
AAA_Form::AAA_Form(AAA_Hunc* seletor)
    : QDialog(seletor, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                           Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint)
    , ui(new Ui::AAA_Form)
    , seletor_(seletor)
{
    ui->setupUi(this);
    ui->Volta_Mes->setIcon(style()->standardIcon(QStyle::SP_ArrowBack));
    ui->Imprime->setIcon(style()->standardIcon(QStyle::SP_FileDialogDetailedView));
    ui->Avanca_Mes->setIcon(style()->standardIcon(QStyle::SP_ArrowForward));
    ui->Painel_Mes->setFrameShadow(QFrame::Raised);
    CriaLinhas();
    DefineOrdemFoco();
    gui::installEnterAsTab(this, false);
    connect(ui->Volta_Mes, &QToolButton::clicked, this, &AAA_Form::Volta_Mes_Click);
    connect(ui->Avanca_Mes, &QToolButton::clicked, this, &AAA_Form::Avanca_Mes_Click);
    connect(ui->Imprime, &QToolButton::clicked, this, &AAA_Form::Imprime_Click);
}

// Only ui is owned by hand; the row controls are children of the dialog, so Qt deletes them along
// with it.
AAA_Form::~AAA_Form()
{
    delete ui;
}

// Every control is created hidden at top 0, and PreparaGrade and PosicionaLinhas show and place it
// later. The relogio counter relies on the order in Colunas: the first six Caixa columns are the
// clock boxes, then comes Jornada_Padrao, and any other Caixa is taken as Ajuste.
void AAA_Form::CriaLinhas()
{
    // Linhas is indexed by day number, so index 0 is never filled.
    for (int i = 1; i <= 31; ++i) {
        LinhaDia& linha = Linhas[i];
        int relogio = 0;
        for (const Coluna& coluna : Colunas) {
            // For example, column PP_Entrada on day 3 gets the object name "PP_Entrada(3)".
            const QString nome = QStringLiteral("%1(%2)").arg(QLatin1String(coluna.nome)).arg(i);
            QWidget* controle = nullptr;
            switch (coluna.tipo) {
            case Tipo::Painel: {
                const QLatin1String qual(coluna.nome);
                // Only these three text columns are plain labels; every other panel is a numeric
                // CelulaNumero.
                const bool texto = qual == QLatin1String("Dia") || qual == QLatin1String("Semana") ||
                                   qual == QLatin1String("Folga");
                QLabel* painel = texto ? criaPainel(this, nome, coluna.esquerda, coluna.largura, AlturaLinha)
                                       : criaPainel<CelulaNumero>(this, nome, coluna.esquerda, coluna.largura, AlturaLinha);
                if (qual == QLatin1String("Dia")) {
                    linha.Dia = painel;
                    painel->setAutoFillBackground(true);
                    pinta(painel, QPalette::Window, CorDia);
                } else if (qual == QLatin1String("Semana")) {
                    linha.Semana = painel;
                } else if (qual == QLatin1String("Folga")) {
                    linha.Folga = painel;
                } else {
                    // A measure panel goes into Celula at the index of its name in NomesMedidas.
                    // Measures shown as boxes get no panel here, which is why the later loops test
                    // each Celula entry before using it.
                    for (int m = 0; m < NumeroMedidas; ++m) {
                        if (qual == QLatin1String(NomesMedidas[m]))
                            linha.Celula[m] = painel;
                    }
                }
                controle = painel;
                break;
            }
            case Tipo::Caixa: {
                auto* caixa = new QLineEdit(this);
                caixa->setObjectName(nome);
                caixa->setGeometry(twips(coluna.esquerda), 0, twips(coluna.largura), twips(AlturaLinha));
                caixa->setProperty(PropriedadeDia, i);
                caixa->installEventFilter(this);
                if (relogio < 6) {
                    // Five characters is enough for a clock time of the form hh:mm.
                    gui::limitTypedLength(caixa, 5);
                    caixa->setProperty(PropriedadeCaixa, relogio);
                    linha.Relogio[relogio++] = caixa;
                } else if (QLatin1String(coluna.nome) == QLatin1String("Jornada_Padrao")) {
                    gui::limitTypedLength(caixa, 5);
                    caixa->setAlignment(Qt::AlignCenter);
                    caixa->setProperty(PropriedadeCaixa, CaixaJornadaPadrao);
                    linha.Jornada_Padrao = caixa;
                } else {
                    // The adjustment allows one more character than the load, since it may carry a
                    // minus sign.
                    gui::limitTypedLength(caixa, 6);
                    caixa->setAlignment(Qt::AlignCenter);
                    caixa->setProperty(PropriedadeCaixa, CaixaAjuste);
                    linha.Ajuste = caixa;
                }
                controle = caixa;
                break;
            }
            case Tipo::Marca: {
                auto* marca = new QCheckBox(this);
                marca->setObjectName(nome);
                marca->setGeometry(twips(coluna.esquerda), 0, twips(coluna.largura), twips(AlturaMarca));
                marca->setAutoFillBackground(true);
                if (QLatin1String(coluna.nome) == QLatin1String("Falta")) {
                    linha.Falta = marca;
                    // toggled also fires when the code calls setChecked, for example in
                    // PreparaGrade, CarregaCartao or the other box's handler, so each handler
                    // checks Carregando before it recalculates.
                    connect(marca, &QCheckBox::toggled, this, [this, i] { Falta_Click(i); });
                } else {
                    linha.Abonado = marca;
                    connect(marca, &QCheckBox::toggled, this, [this, i] { Abonado_Click(i); });
                }
                controle = marca;
                break;
            }
            }
            controle->hide();
        }
    }

    // Builds the eight total rows, 0 to LinhaTotalMes, each with a right-aligned description and
    // one panel per measure.
    for (int k = 0; k <= LinhaTotalMes; ++k) {
        LinhaTotal& total = LinhasTotais[k];
        // Both widths end at the same edge: 90 + 6375 = 6465 for row 0 and 120 + 6345 = 6465 for
        // the others.
        total.TOT_Descricao = criaPainel(this, QStringLiteral("TOT_Descricao(%1)").arg(k), k == 0 ? 90 : 120,
                                         k == 0 ? 6375 : 6345, AlturaTotal);
        total.TOT_Descricao->setText(DescricaoTotais(k));
        total.TOT_Descricao->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        for (int m = 0; m < NumeroMedidas; ++m) {
            const QString nome = QStringLiteral("Tot_%1(%2)").arg(QLatin1String(NomesMedidas[m])).arg(k);
            // Each measure's total panel takes the position and width of the day column with the
            // same name. Later loops use every Tot entry without testing it for null.
            for (const Coluna& coluna : Colunas) {
                if (QLatin1String(coluna.nome) == QLatin1String(NomesMedidas[m]))
                    total.Tot[m] = criaPainel<CelulaNumero>(this, nome, coluna.esquerda, coluna.largura, AlturaTotal);
            }
        }
        // Row 0 has a fixed top; rows 1 to 7 stay at 0 until PosicionaLinhas places them.
        const int topo = twips(k == 0 ? TopoLinhaAcumulado : 0);
        total.TOT_Descricao->move(total.TOT_Descricao->x(), topo);
        for (QLabel* painel : total.Tot)
            painel->move(painel->x(), topo);
        // Only the carried-in row and the month row start visible; week rows appear only once
        // PosicionaLinhas finds them in the grid.
        const bool visivel = k == 0 || k == LinhaTotalMes;
        total.TOT_Descricao->setVisible(visivel);
        for (QLabel* painel : total.Tot)
            painel->setVisible(visivel);
    }
}

// Tab and Enter go: the month buttons, every Falta, every Abonado, every
// standard load, the clock boxes day by day, every Ajuste, then Imprime.
void AAA_Form::DefineOrdemFoco()
{
    QList<QWidget*> ordem = {ui->Volta_Mes, ui->Avanca_Mes};
    for (int i = 1; i <= 31; ++i)
        ordem << Linhas[i].Falta;
    for (int i = 1; i <= 31; ++i)
        ordem << Linhas[i].Abonado;
    for (int i = 1; i <= 31; ++i)
        ordem << Linhas[i].Jornada_Padrao;
    for (int i = 1; i <= 31; ++i) {
        for (QLineEdit* caixa : Linhas[i].Relogio)
            ordem << caixa;
    }
    for (int i = 1; i <= 31; ++i)
        ordem << Linhas[i].Ajuste;
    ordem << ui->Imprime;
    // Linking each consecutive pair chains the whole list into one tab order.
    for (int n = 1; n < ordem.size(); ++n)
        QWidget::setTabOrder(ordem[n - 1], ordem[n]);
}

QString AAA_Form::NomeFuncionario() const
{
    return seletor_->NomeFuncionario();
}

QString AAA_Form::NomeEmpresa() const
{
    return seletor_->NomeEmpresa();
}

// Copies what the screen shows, not what Cartao holds, so the printout matches the grid.
TextosCartao AAA_Form::TextosImpressao() const
{
    TextosCartao textos;
    // Stops at the first blank day panel; PreparaGrade leaves days past the end of the month
    // blank, so only the month's days are collected.
    for (int i = 1; i <= 31 && !Linhas[i].Dia->text().isEmpty(); ++i) {
        const LinhaDia& linha = Linhas[i];
        TextosCartao::Dia dia;
        dia.textos = {linha.Dia->text(),          linha.Semana->text(),      linha.Folga->text(),
                      linha.Falta->isChecked(),   linha.Abonado->isChecked(), linha.Relogio[0]->text(),
                      linha.Relogio[1]->text(),   linha.Relogio[2]->text(),  linha.Relogio[3]->text(),
                      linha.Relogio[4]->text(),   linha.Relogio[5]->text()};
        for (int m = 0; m < NumeroMedidas; ++m)
            dia.celulas[m] = linha.Celula[m] ? linha.Celula[m]->text() : QString();
        dia.celulas[static_cast<int>(Medida::Jornada_Padrao)] = linha.Jornada_Padrao->text();
        dia.celulas[static_cast<int>(Medida::Ajuste)] = linha.Ajuste->text();
        textos.dias.push_back(dia);
    }
    // All eight total rows are copied, including week rows that are hidden this month.
    for (int k = 0; k < 8; ++k) {
        textos.descricoes[k] = LinhasTotais[k].TOT_Descricao->text();
        for (int m = 0; m < NumeroMedidas; ++m)
            textos.totais[k][m] = LinhasTotais[k].Tot[m]->text();
    }
    return textos;
}

void AAA_Form::Imprime_Click()
{
    // The printout uses the shown texts, together with the month reference and the two names from
    // the selector.
    ImprimeCartao(LinhasCartao(TextosImpressao()), Cartao.MesRef, NomeFuncionario(), NomeEmpresa(), this);
}

// When loading fails, the dialog is never shown and Rejected is returned.
int AAA_Form::exec()
{
    if (!Form_Load())
        return QDialog::Rejected;
    return QDialog::exec();
}

// Cartao, Mes and TemJornadaModelo change only after both the employee read and the month open
// succeed; any earlier failure returns false.
bool AAA_Form::Form_Load()
{
    CentraForm(this);
    move(x(), twips(120));
    setWindowTitle(seletor_->NomeFuncionario());

    FichaFuncionario ficha;
    if (!ExecutaNosDados(this, [&] { ficha = LeFuncionario(seletor_->CodigoFuncionario()); }))
        return false;
    if (!ficha.Encontrado) {
        // Deleted from another workstation while the selector was open.
        FuncionarioSumiu();
        return false;
    }
    // The card is built locally, so a failed open leaves no partial month in Cartao.
    CartaoMes cartao = NovoCartao(ficha, seletor_->MesRef());
    MesAberto mes;
    if (!AbreMesDados(cartao, mes))
        return false;
    Cartao = std::move(cartao);
    Mes = std::move(mes);
    // This must be set before MostraMes, because PreparaGrade decides from it whether the load
    // boxes are editable.
    TemJornadaModelo = ficha.TemJornadaModelo;
    // Shows "Indefinida" without a schedule, and the error text when the schedule flag is set but
    // no description came with it.
    ui->Painel_Jornada_Modelo->setText(!TemJornadaModelo ? QStringLiteral("Indefinida")
                                       : ficha.DescricaoJornada ? *ficha.DescricaoJornada
                                                                : QStringLiteral("*** ERRO ***"));
    // The holiday panel stays blank when the employee's company was not found.
    if (!ficha.EmpresaEncontrada)
        ui->Painel_Feriado->clear();
    else
        ui->Painel_Feriado->setText(ficha.ConsideraFeriados ? QStringLiteral("Considerar como Folga")
                                                            : QStringLiteral("Considerar como dia Normal"));

    MostraPainelMes();
    MostraMes();
    // Said before a month of typing is lost on the first save.
    if (BancoDados.readOnly())
        AvisaDadosSomenteLeitura(this);
    return true;
}

void AAA_Form::FuncionarioSumiu()
{
    gui::setDefaultPointer();
    // Restores the pointer before the message, since the failed operation may have set the
    // hourglass.
    gui::message(QStringLiteral("Funcionário Não Encontrado !"), gui::Icon::Critical, QStringLiteral("ERRO"),
                 gui::Buttons::Ok, this);
}

// The month of cartao read, or created, into mes; false (after a message)
// when the data refused it.
bool AAA_Form::AbreMesDados(CartaoMes& cartao, MesAberto& mes)
{
    // FuncionarioNaoEncontrado raised inside AbreCartao is caught here, outside ExecutaNosDados,
    // and becomes the not-found message.
    try {
        return ExecutaNosDados(this, [&] { mes = AbreCartao(cartao); });
    } catch (const FuncionarioNaoEncontrado&) {
        FuncionarioSumiu();
        return false;
    }
}

void AAA_Form::Form_Activate()
{
    gui::setDefaultPointer();
}

void AAA_Form::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Restores the default pointer every time the dialog is shown.
    Form_Activate();
}

void AAA_Form::MostraPainelMes()
{
    // The first two characters of MesRef are read as the month number and the last four as the
    // year; a month outside 1 to 12 leaves the name empty, so the panel shows only the year.
    const int mes = Cartao.MesRef.left(2).toInt();
    const QString nome = mes >= 1 && mes <= 12 ? NomeMes[mes].toUpper() : QString();
    ui->Painel_Mes->setText(nome + QLatin1Char('\n') + Cartao.MesRef.right(4));
}

// The month the store opened (the totals cleared, the rules found, the
// month opened or created and computed), shown on a prepared grid.
void AAA_Form::MostraMes()
{
    // Order matters: PreparaGrade clears every row first. Week total rows are hidden here because
    // PosicionaLinhas only ever shows rows, never hides them. CarregaCartao also places the rows,
    // and MostraTotais runs last, once every day is shown.
    PreparaGrade();
    for (int k = 1; k <= 6; ++k) {
        LinhasTotais[k].TOT_Descricao->hide();
        for (QLabel* painel : LinhasTotais[k].Tot)
            painel->hide();
    }
    MostraRegras();
    MostraAcumulado();
    CarregaCartao();
    MostraTotais();
}

void AAA_Form::PreparaGrade()
{
    // Set while check boxes are reset, so their toggled handlers skip recalculation.
    Carregando = true;
    const QDate primeiro = InicioDoMes(Cartao.MesRef);
    // An unreadable month reference gives 0 days, and then every row is hidden.
    const int dias = primeiro.isValid() ? primeiro.daysInMonth() : 0;
    for (int i = 1; i <= 31; ++i) {
        LinhaDia& linha = Linhas[i];
        const bool doMes = i <= dias;
        // The day number is zero-padded to two digits, so day 5 shows "05".
        linha.Dia->setText(doMes ? QStringLiteral("%1").arg(i, 2, 10, QLatin1Char('0')) : QString());
        pinta(linha.Dia, QPalette::Window, CorDia);
        linha.Dia->setVisible(doMes);
        for (QLabel* painel : {linha.Semana, linha.Folga})
            painel->clear();
        for (QLabel* painel : linha.Celula) {
            if (painel)
                painel->clear();
        }
        linha.Falta->setChecked(false);
        linha.Abonado->setChecked(false);
        // Resets the colours Falta_Click and Abonado_Click may have painted, since
        // setChecked(false) fires no handler when the box is already unchecked.
        pinta(linha.Falta, QPalette::Window, corDoBotao(linha.Falta));
        pinta(linha.Abonado, QPalette::Window, corDoBotao(linha.Abonado));
        for (QLineEdit* caixa : linha.Relogio) {
            caixa->clear();
            // Re-enables clock boxes that an earlier Falta disabled.
            caixa->setEnabled(true);
            pinta(caixa, QPalette::Base, corDaJanela(caixa));
        }
        linha.Jornada_Padrao->clear();
        linha.Ajuste->clear();
        pinta(linha.Ajuste, QPalette::Base, corDaJanela(linha.Ajuste));
        // The loads of an employee with a schedule come from it.
        linha.Jornada_Padrao->setEnabled(!TemJornadaModelo);
        pinta(linha.Jornada_Padrao, QPalette::Base, TemJornadaModelo ? CorDia : corDaJanela(linha.Jornada_Padrao));

        for (QWidget* controle : std::initializer_list<QWidget*>{linha.Semana, linha.Folga, linha.Falta, linha.Abonado,
                                                               linha.Jornada_Padrao, linha.Ajuste})
            controle->setVisible(doMes);
        for (QLineEdit* caixa : linha.Relogio)
            caixa->setVisible(doMes);
        for (QLabel* painel : linha.Celula) {
            if (painel)
                painel->setVisible(doMes);
        }
    }
    Carregando = false;
}

// Rows are found by the record's day of month; a day with no record keeps the row PreparaGrade
// cleared. Falta is set before the clock texts on purpose: checking it runs Falta_Click, which
// empties the clock boxes, so the stored times are written after it.
void AAA_Form::CarregaCartao()
{
    Carregando = true;
    for (DiaCartao& dia : Cartao.Dias) {
        const int d = dia.Data.day();
        LinhaDia& linha = Linhas[d];
        linha.Semana->setText(dia.Semana_Dia);
        linha.Folga->setText(textoFolga(dia.Folga));
        linha.Falta->setChecked(dia.Falta);
        linha.Abonado->setChecked(dia.Abonado);
        const std::array<const QString*, 6> relogios = {&dia.PP_Entrada, &dia.PP_Saida, &dia.SP_Entrada,
                                                       &dia.SP_Saida,   &dia.TP_Entrada, &dia.TP_Saida};
        for (int c = 0; c < 6; ++c) {
            linha.Relogio[c]->setText(*relogios[c]);
            // A stored invalid time is shown as the box showed it when typed.
            pintaRelogio(linha.Relogio[c]);
        }
        linha.Jornada_Padrao->setText(textoDaCaixa(dia.Jornada_Padrao));
        linha.Ajuste->setText(textoDaCaixa(dia.Ajuste));
        MostraDia(d);
    }
    Carregando = false;
    // Runs after the weekday texts are filled in, since the grid layout is computed from them.
    PosicionaLinhas();
}

void AAA_Form::PosicionaLinhas()
{
    QStringList semanas;
    for (int i = 1; i <= 31 && !Linhas[i].Dia->text().isEmpty(); ++i)
        semanas << Linhas[i].Semana->text();
    // CalculaGrade turns the weekday texts into each day's top, each total row's top and
    // visibility, and the dialog height.
    const GradeCartao grade = CalculaGrade(semanas);

    // semanas holds one entry per day of the month, so only the shown rows are moved.
    for (int i = 1; i <= semanas.size(); ++i) {
        const LinhaDia& linha = Linhas[i];
        const int topo = twips(grade.topoDia[i]);
        for (QWidget* controle : std::initializer_list<QWidget*>{linha.Dia, linha.Semana, linha.Folga,
                                                               linha.Jornada_Padrao, linha.Ajuste})
            controle->move(controle->x(), topo);
        for (QWidget* marca : {static_cast<QWidget*>(linha.Falta), static_cast<QWidget*>(linha.Abonado)})
            marca->move(marca->x(), topo);
        for (QLineEdit* caixa : linha.Relogio)
            caixa->move(caixa->x(), topo);
        for (QLabel* painel : linha.Celula) {
            if (painel)
                painel->move(painel->x(), topo);
        }
    }
    for (int k = 1; k <= LinhaTotalMes; ++k) {
        // Rows the grid does not use are skipped, so they stay as MostraMes hid them.
        if (!grade.visivel[k])
            continue;
        const int topo = twips(grade.topoTotal[k]);
        LinhasTotais[k].TOT_Descricao->move(LinhasTotais[k].TOT_Descricao->x(), topo);
        LinhasTotais[k].TOT_Descricao->show();
        for (QLabel* painel : LinhasTotais[k].Tot) {
            painel->move(painel->x(), topo);
            painel->show();
        }
    }
    // The width is fixed and the height follows the number of weeks the grid laid out.
    setFixedSize(twips(15180), twips(grade.altura));
}

void AAA_Form::MostraRegras()
{
    const auto percentual = [](const std::optional<int>& valor) {
        // A missing percentage shows a lone "%".
        return valor ? QStringLiteral("%1%").arg(*valor) : QStringLiteral("%");
    };
    if (const auto& he = Cartao.RegraHE) {
        ui->Painel_HE_Calcula->setText(he->Calcula_Adicional_HE ? QStringLiteral("Sim") : QStringLiteral("Não"));
        QString base;
        // An absent or unknown base becomes -1 and leaves the base text empty.
        switch (he->Base_da_Jornada.value_or(-1)) {
        case BaseDiaria: base = QStringLiteral("H.Extras Diárias"); break;
        case BaseSemanal: base = QStringLiteral("Acumulado Semanal"); break;
        case BaseMensal: base = QStringLiteral("Acumulado Mensal"); break;
        default: break;
        }
        ui->Painel_HE_Base->setText(base);
        ui->Painel_HE_Ate2h_DU->setText(percentual(he->Adic_DU_Ate2h));
        ui->Painel_HE_Acima_DU->setText(percentual(he->Adic_DU_Acima));
        ui->Painel_HE_Ate2h_DF->setText(percentual(he->Adic_DF_Ate2h));
        ui->Painel_HE_Acima_DF->setText(percentual(he->Adic_DF_Acima));
    } else {
        ui->Painel_HE_Calcula->setText(QStringLiteral("Não"));
        for (QLabel* painel : {ui->Painel_HE_Base, ui->Painel_HE_Ate2h_DU, ui->Painel_HE_Acima_DU,
                               ui->Painel_HE_Ate2h_DF, ui->Painel_HE_Acima_DF})
            painel->clear();
    }
    if (const auto& noturna = Cartao.RegraNoturna) {
        ui->Painel_Not_Periodo->setText(noturna->Horario_Noturno_Descricao);
        ui->Painel_Not_Reducao->setText(noturna->Calcula_Reducao_Ficta ? QStringLiteral("Sim") : QStringLiteral("Não"));
        // A night premium that is absent or zero shows nothing.
        ui->Painel_Not_Adicional->setText(noturna->Adic_Noturno && *noturna->Adic_Noturno != 0
                                              ? QStringLiteral("%1%").arg(*noturna->Adic_Noturno)
                                              : QString());
        ui->Painel_Not_Calcula->setText(noturna->Calcula_Adicional_Noturno ? QStringLiteral("Sim")
                                                                           : QStringLiteral("Não"));
    } else {
        ui->Painel_Not_Periodo->setText(QStringLiteral("Indefinido"));
        ui->Painel_Not_Reducao->clear();
        ui->Painel_Not_Adicional->clear();
        ui->Painel_Not_Calcula->setText(QStringLiteral("Não"));
    }
}

// Row 0: the previous month's trailing week and closing balance.
void AAA_Form::MostraAcumulado()
{
    const Totais& acumulado = Cartao.Acumuladores[0];
    // The loop stops before the last measure index; the balance cell is written separately just
    // below.
    for (int m = 0; m < NumeroMedidas - 1; ++m)
        LinhasTotais[0].Tot[m]->setText(textoValor(acumulado[static_cast<Medida>(m)]));
    // A missing carried-in balance shows as 0.
    LinhasTotais[0].Tot[static_cast<int>(Medida::Saldo)]->setText(sys::plainNumber(acumulado.Saldo.value_or(0)));
}

// Copies only what the clerk can edit into the day record; a load or adjustment that does not read
// as a number becomes empty.
void AAA_Form::LeDia(int d)
{
    DiaCartao& dia = Cartao.Dia(d);
    const LinhaDia& linha = Linhas[d];
    dia.Falta = linha.Falta->isChecked();
    dia.Abonado = linha.Abonado->isChecked();
    dia.PP_Entrada = linha.Relogio[0]->text();
    dia.PP_Saida = linha.Relogio[1]->text();
    dia.SP_Entrada = linha.Relogio[2]->text();
    dia.SP_Saida = linha.Relogio[3]->text();
    dia.TP_Entrada = linha.Relogio[4]->text();
    dia.TP_Saida = linha.Relogio[5]->text();
    dia.Jornada_Padrao = horasDigitadas(linha.Jornada_Padrao->text());
    dia.Ajuste = horasDigitadas(linha.Ajuste->text());
}

void AAA_Form::MostraDia(int d)
{
    const DiaCartao& dia = Cartao.Dia(d);
    const LinhaDia& linha = Linhas[d];
    // Only the computed measures are written here: the load and adjustment are boxes, and the
    // balance comes from MostraTotais.
    for (Medida medida : {Medida::Jornada_Diurna, Medida::Jornada_Noturna, Medida::Reducao_Ficta,
                          Medida::Adicional_Noturno, Medida::Jornada_Realizada, Medida::Jornada_Diferenca,
                          Medida::Adic_HE_Ate2h, Medida::Adic_HE_Acima})
        linha.Celula[static_cast<int>(medida)]->setText(textoValor(dia[medida]));
    // The excused rule credits the standard load as its box shows it.
    if (RealizadaCopiadaDoPadrao(dia) && dia.Jornada_Realizada == dia.Jornada_Padrao)
        linha.Celula[static_cast<int>(Medida::Jornada_Realizada)]->setText(linha.Jornada_Padrao->text());

    QLabel* diferenca = linha.Celula[static_cast<int>(Medida::Jornada_Diferenca)];
    switch (SinalDaDiferenca(dia)) {
    case SinalDiferenca::Positiva: pinta(diferenca, QPalette::WindowText, Azul); break;
    case SinalDiferenca::Negativa: pinta(diferenca, QPalette::WindowText, Vermelho); break;
    case SinalDiferenca::Zero:
        pinta(diferenca, QPalette::WindowText, QApplication::palette(diferenca).color(QPalette::ButtonText));
        break;
    // An empty difference keeps its previous colour; its text is already empty, so the colour
    // shows nothing.
    case SinalDiferenca::Vazia: break;
    }
    pinta(linha.Dia, QPalette::Window, PrecisaAtencao(dia) ? Vermelho : CorDia);
}

void AAA_Form::MostraTotais()
{
    // Each day's balance is the text TotalizaMes left in SaldoTexto; row 0 is filled by
    // MostraAcumulado instead.
    for (const DiaCartao& dia : Cartao.Dias)
        Linhas[dia.Data.day()].Celula[static_cast<int>(Medida::Saldo)]->setText(dia.SaldoTexto);
    for (int k = 1; k <= LinhaTotalMes; ++k) {
        const Totais& slot = Cartao.Acumuladores[k];
        for (int m = 0; m < NumeroMedidas - 1; ++m)
            LinhasTotais[k].Tot[m]->setText(textoValor(slot[static_cast<Medida>(m)]));
        LinhasTotais[k].Tot[static_cast<int>(Medida::Saldo)]->setText(slot.SaldoTexto);
    }
}

void AAA_Form::RecalculaDia(int d)
{
    // Ignores day numbers outside the card's records.
    if (d < 1 || d > static_cast<int>(Cartao.Dias.size()))
        return;
    // The row is read first, so what was just typed goes into DiaDigitado and CalculaDia.
    LeDia(d);
    if (DiaDigitado(Cartao, Mes, d)) {
        // A day that had no record: the day off and the load of the schedule
        // and the holidays, as its record will hold them.
        const DiaCartao& dia = Cartao.Dia(d);
        Linhas[d].Folga->setText(textoFolga(dia.Folga));
        // The box is rewritten only when its value differs, so the clerk's own text is not
        // reformatted without need.
        if (horasDigitadas(Linhas[d].Jornada_Padrao->text()) != dia.Jornada_Padrao)
            Linhas[d].Jornada_Padrao->setText(textoDaCaixa(dia.Jornada_Padrao));
    }
    CalculaDia(Cartao, Cartao.Dia(d));
    MostraDia(d);
    // The whole month is retotalled because every later balance depends on this day.
    TotalizaMes(Cartao);
    MostraTotais();
}

// --- Entry ------------------------------------------------------------------

bool AAA_Form::eventFilter(QObject* objeto, QEvent* evento)
{
    // Installed only on the day boxes; any other event passes straight through.
    if (evento->type() != QEvent::FocusIn && evento->type() != QEvent::FocusOut)
        return QDialog::eventFilter(objeto, evento);
    // Another window taking the focus for a while is no leaving of the box.
    const Qt::FocusReason razao = static_cast<QFocusEvent*>(evento)->reason();
    // After close, the focus changes made while the dialog is torn down must not trigger more
    // recalculation.
    if (fechado_ || razao == Qt::ActiveWindowFocusReason || razao == Qt::PopupFocusReason)
        return QDialog::eventFilter(objeto, evento);
    if (evento->type() == QEvent::FocusIn) {
        // Entering a clock box selects its text, so typing replaces the time.
        if (objeto->property(PropriedadeCaixa).toInt() < 6)
            static_cast<QLineEdit*>(objeto)->selectAll();
    } else {
        SaiDaCaixa(objeto);
    }
    // The event is never consumed; the box still gets its normal focus handling.
    return QDialog::eventFilter(objeto, evento);
}

void AAA_Form::SaiDaCaixa(QObject* caixa)
{
    // focusWidget may be null or a control that is not a day box, such as a button, and then
    // nothing happens.
    if (!caixa || !caixa->property(PropriedadeDia).isValid())
        return;
    const int dia = caixa->property(PropriedadeDia).toInt();
    const int qual = caixa->property(PropriedadeCaixa).toInt();
    if (qual < 6)
        Relogio_LostFocus(dia, qual);
    else if (qual == CaixaJornadaPadrao)
        Jornada_Padrao_LostFocus(dia);
    else
        Ajuste_LostFocus(dia);
}

void AAA_Form::Relogio_LostFocus(int dia, int caixa)
{
    QLineEdit* x = Linhas[dia].Relogio[caixa];
    // The text is replaced only when FormataHora changes it.
    const QString formatada = FormataHora(x->text());
    if (formatada != x->text())
        x->setText(formatada);
    pintaRelogio(x);

    // The box that follows on the same day, or the first of the next day when
    // it is of the month and not absent, is selected in advance.
    QLineEdit* seguinte = nullptr;
    // The last box of day 31, or of a day before a blank or absent day, has no following box.
    if (caixa < 5)
        seguinte = Linhas[dia].Relogio[caixa + 1];
    else if (dia <= 30 && !Linhas[dia + 1].Dia->text().isEmpty() && !Linhas[dia + 1].Falta->isChecked())
        seguinte = Linhas[dia + 1].Relogio[0];
    if (seguinte)
        seguinte->selectAll();

    // The day is recalculated even when the time stays invalid; the red box then counts nothing.
    RecalculaDia(dia);
}

void AAA_Form::Jornada_Padrao_LostFocus(int dia)
{
    QLineEdit* caixa = Linhas[dia].Jornada_Padrao;
    // Unreadable text is left as typed, painted red, and still recalculated as empty.
    if (const auto valor = horasDigitadas(caixa->text())) {
        // Always positive; two decimals when it has a fraction.
        const double carga = std::fabs(*valor);
        if (*valor == 0)
            caixa->clear();
        else
            caixa->setText(carga != std::floor(carga) ? sys::fixed2(carga) : sys::plainNumber(carga));
    }
    pintaNumero(caixa);
    RecalculaDia(dia);
}

void AAA_Form::Ajuste_LostFocus(int dia)
{
    QLineEdit* caixa = Linhas[dia].Ajuste;
    // For example, "-1,5" is rewritten with two decimals, while "-2" and "3" keep their text as
    // typed.
    if (const auto valor = horasDigitadas(caixa->text())) {
        // Keeps its sign; a whole number stays as typed.
        if (*valor == 0)
            caixa->clear();
        else if (*valor != std::floor(*valor))
            caixa->setText(sys::fixed2(*valor));
    }
    pintaNumero(caixa);
    RecalculaDia(dia);
}

void AAA_Form::Falta_Click(int dia)
{
    LinhaDia& linha = Linhas[dia];
    // Checking Falta unchecks Abonado, whose own handler then fires and recalculates as well.
    if (linha.Falta->isChecked()) {
        pinta(linha.Falta, QPalette::Window, Vermelho);
        if (linha.Abonado->isChecked())
            linha.Abonado->setChecked(false);
        // The clock boxes are emptied and locked, and pintaRelogio drops any red, since an empty
        // box is never red.
        for (QLineEdit* caixa : linha.Relogio) {
            caixa->clear();
            caixa->setEnabled(false);
            pintaRelogio(caixa);
        }
    } else {
        pinta(linha.Falta, QPalette::Window, corDoBotao(linha.Falta));
        for (QLineEdit* caixa : linha.Relogio)
            caixa->setEnabled(true);
    }
    // During loading the card already holds these values, so the day is not recalculated.
    if (!Carregando)
        RecalculaDia(dia);
}

void AAA_Form::Abonado_Click(int dia)
{
    LinhaDia& linha = Linhas[dia];
    // The same exclusion in reverse: checking Abonado unchecks Falta, which re-enables the clock
    // boxes through Falta_Click.
    if (linha.Abonado->isChecked()) {
        pinta(linha.Abonado, QPalette::Window, Verde);
        if (linha.Falta->isChecked())
            linha.Falta->setChecked(false);
    } else {
        pinta(linha.Abonado, QPalette::Window, corDoBotao(linha.Abonado));
    }
    if (!Carregando)
        RecalculaDia(dia);
}

void AAA_Form::keyPressEvent(QKeyEvent* event)
{
    // The card closes only by its close box, never by Esc.
    if (event->key() == Qt::Key_Escape) {
        // Accepting Esc here stops QDialog from rejecting and closing, which would skip the save
        // in closeEvent.
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

// --- Months -----------------------------------------------------------------

void AAA_Form::Volta_Mes_Click()
{
    MudaMes(-1);
}

void AAA_Form::Avanca_Mes_Click()
{
    MudaMes(+1);
}

void AAA_Form::MudaMes(int meses)
{
    const QDate alvo = InicioDoMes(Cartao.MesRef).addMonths(meses);
    // The limit first, so that no question is asked for a month that would
    // not be opened.
    const QDate hoje = sys::today();
    // Months are compared as year × 12 + month; for example, month 1 of year Y+1 against month 11
    // of year Y gives 12Y + 13 − (12Y + 11) = 2.
    if (std::abs((alvo.year() * 12 + alvo.month()) - (hoje.year() * 12 + hoje.month())) > MesesMudancaMaximo)
        return;
    // The clerk is asked only when the target month has no day records yet.
    if (!TemDiasNoMes(Cartao.CodFuncionario, alvo)) {
        const auto resposta = gui::message(
            QStringLiteral("Ainda não existe esse mês no Banco de Horas.\r\rDeseja criar %1 de %2?")
                .arg(NomeMes[alvo.month()].toUpper())
                .arg(alvo.year()),
            gui::Icon::Question, QStringLiteral("Atenção"), gui::Buttons::YesNo, this);
        if (resposta != gui::Answer::Yes)
            return;
    }
    gui::setHourglass();
    // The current month is saved first; when that fails, the card stays where it is.
    if (!GravaCartao()) {
        gui::setDefaultPointer();
        return;
    }
    // The other month is opened aside: refused, the card stays on its own.
    CartaoMes outro = Cartao;
    outro.MesRef = TextoMes(alvo);
    MesAberto mes;
    if (!AbreMesDados(outro, mes)) {
        gui::setDefaultPointer();
        return;
    }
    Cartao = std::move(outro);
    Mes = std::move(mes);
    MostraPainelMes();
    MostraMes();
    gui::setDefaultPointer();
}

// --- Saving and closing -----------------------------------------------------

// Stores the month shown. A save refused, or not confirmed over another
// workstation's changes, leaves the stored month as it was and the card as
// it is; false then. Saved, the card shows the balances it stored, which
// run on from the previous month as stored at that moment.
bool AAA_Form::GravaCartao()
{
    // After a save, row 0 and the totals are redrawn from what was stored.
    const auto mostraGravado = [this] {
        MostraAcumulado();
        MostraTotais();
        return true;
    };
    try {
        Gravacao gravacao = Gravacao::Gravado;
        // The first attempt returns Gravado unless the month changed elsewhere since it was
        // opened.
        if (!ExecutaNosDados(this, [&] { gravacao = GravaMes(Cartao, Mes); }))
            return false;
        if (gravacao == Gravacao::Gravado)
            return mostraGravado();
        gui::setDefaultPointer();
        // Defaults to No, so a stray Enter does not overwrite the other workstation's changes.
        if (gui::message(QStringLiteral("O mês foi alterado em outra estação depois de aberto.\r\r"
                                        "Se gravar, o que a outra estação mudou neste mês, inclusive as cargas "
                                        "novas de um Modelo de Jornada alterado, será substituído pelo que este "
                                        "cartão mostra.\r\rGravar mesmo assim?"),
                         gui::Icon::Question, QStringLiteral("Atenção"), gui::Buttons::YesNo, this,
                         gui::Answer::No) != gui::Answer::Yes)
            return false;
        // The second call passes the database and true to GravaMes, forcing the save.
        return ExecutaNosDados(this, [&] { GravaMes(Cartao, Mes, BancoDados, true); }) && mostraGravado();
    } catch (const FuncionarioNaoEncontrado&) {
        FuncionarioSumiu();
        return false;
    }
}

void AAA_Form::closeEvent(QCloseEvent* event)
{
    // fechado_ makes a repeated close event skip both the save and the question.
    if (!fechado_) {
        // The box being typed in has not been left yet: its value is saved too.
        SaiDaCaixa(focusWidget());
        // When the save fails, the clerk may still close without saving; Form_Unload is then
        // skipped, so later months are not recalculated.
        if (!GravaCartao()) {
            const auto resposta = gui::message(QStringLiteral("Fechar o cartão sem gravar?"), gui::Icon::Question,
                                               QStringLiteral("Atenção"), gui::Buttons::YesNo, this,
                                               gui::Answer::No);
            if (resposta != gui::Answer::Yes) {
                event->ignore();
                return;
            }
        } else {
            Form_Unload();
        }
        fechado_ = true;
    }
    QDialog::closeEvent(event);
}

// Later months carry this month's balance: when the next month has day
// records they are recalculated from here.
void AAA_Form::Form_Unload()
{
    // Clears the open-month state before checking the next month.
    Mes = MesAberto{};
    const QDate seguinte = InicioDoMes(Cartao.MesRef).addMonths(1);
    bool temSeguinte = false;
    // If the check fails inside ExecutaNosDados, temSeguinte stays false and nothing is
    // recalculated.
    ExecutaNosDados(this, [&] { temSeguinte = TemDiasNoMes(Cartao.CodFuncionario, seguinte); });
    // The recalculation is filtered by this employee's code and starts from this month's
    // reference.
    if (temSeguinte)
        RecalculaCartoes(QStringLiteral("Cod_Funcionario = ?"), {Cartao.CodFuncionario}, Cartao.MesRef, this);
}
