/*
 * The installer's menu window: it colours its captions, gives each caption and its twin label the
 * same click action, and runs the installation itself. Label1_Click takes the destination through
 * the steps in order: normalize and check it, copy the files, verify them, register controls,
 * write shortcuts and the report, then either hand over to the restart question or to the finished
 * window. While the progress window exists, each step reports through MostraStatus, which draws on
 * it. ComparaVersao compares two dotted version texts part by part as numbers.
 */
#include "installer/frmPrincipal.h"

#include "installer/InstalaSistema.h"
#include "installer/Instalacao.h"
#include "installer/Mapeamento.h"
#include "installer/Menu.h"
#include "installer/Rotulos.h"
#include "installer/frmConcuido.h"
#include "installer/frmImagens.h"
#include "installer/frmInforma.h"
#include "installer/frmLocal.h"
#include "platform/sys/Sys.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Windows.h"
#include "ui_frmImagens.h"
#include "ui_frmPrincipal.h"

#include <QApplication>
#include <QDir>

using instalacao::CorDestaque;
using instalacao::CorGemea;
using instalacao::PintaTexto;

frmPrincipal::frmPrincipal(Menu* menu)
    : QWidget(menu->Cliente())
    , ui(new Ui::frmPrincipal)
    , m_menu(menu)
{
    ui->setupUi(this);
    setAttribute(Qt::WA_StyledBackground);
    // Twin labels start in the twin colour and the front captions in black; the Rotulos callbacks
    // below repaint them from there.
    for (QLabel* gemea : {ui->Label2, ui->Label3, ui->Label4, ui->Selecionar_1})
        PintaTexto(gemea, CorGemea);
    for (QLabel* frente : {ui->Label1, ui->lblInfo, ui->cmdEnd, ui->Selecionar_0})
        PintaTexto(frente, Qt::black);

    // The callback given to Rotulos paints every twin label back to black at once.
    auto* rotulos = new instalacao::Rotulos(this, [this] {
        for (QLabel* gemea : {ui->Label2, ui->Label3, ui->Label4, ui->Selecionar_1})
            PintaTexto(gemea, Qt::black);
    });
    // For a twin label, acende builds a callback that paints it in CorDestaque; each front caption
    // is linked with its own twin's callback.
    const auto acende = [](QLabel* gemea) { return [gemea] { PintaTexto(gemea, CorDestaque); }; };
    // A caption and its twin run the same action; only the front caption carries the twin's
    // highlight callback.
    rotulos->liga(ui->Label1, [this] { Label1_Click(); }, acende(ui->Label2));
    rotulos->liga(ui->Label2, [this] { Label1_Click(); });
    rotulos->liga(ui->lblInfo, [this] { lblInfo_Click(); }, acende(ui->Label3));
    rotulos->liga(ui->Label3, [this] { lblInfo_Click(); });
    rotulos->liga(ui->cmdEnd, [this] { cmdEnd_Click(); }, acende(ui->Label4));
    rotulos->liga(ui->Label4, [this] { cmdEnd_Click(); });
    rotulos->liga(ui->Selecionar_0, [this] { Selecionar_Click(); }, acende(ui->Selecionar_1));
    rotulos->liga(ui->Selecionar_1, [this] { Selecionar_Click(); });

    // At the top-left corner of the main window's client area.
    move(0, 0);
}

frmPrincipal::~frmPrincipal()
{
    delete ui;
}

void frmPrincipal::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    Form_Activate();
}

void frmPrincipal::Form_Activate()
{
    // Both path labels show the text of txtcaminho; this runs at each show and again after the
    // destination dialog closes, so a new choice appears at once.
    ui->Selecionar_0->setText(ui->txtcaminho->text());
    ui->Selecionar_1->setText(ui->txtcaminho->text());
}

void frmPrincipal::lblInfo_Click()
{
    // The information window is shown without blocking the menu; it is owned by this window as its
    // Qt parent.
    auto* informa = new frmInforma(this);
    informa->show();
    informa->raise();
}

void frmPrincipal::Selecionar_Click()
{
    // The dialog lives on this stack frame; the callback refreshes the path labels with whatever
    // destination it left in txtcaminho.
    frmLocal local(this);
    gui::showModal(&local, [this] { Form_Activate(); });
}

void frmPrincipal::cmdEnd_Click()
{
    sys::endProgram(0);
}

void frmPrincipal::MostraStatus(const QString& status, qint16 percentual)
{
    // Before the installation starts, and after the progress window is deleted, status reports are
    // dropped.
    if (!m_imagens)
        return;
    Ui::frmImagens* imagens = m_imagens->ui;
    // The text is 30 spaces, the number and the "concluído" suffix; it goes on both progress
    // labels.
    const QString texto = QString(30, QLatin1Char(' ')) + QString::number(percentual) +
                          QStringLiteral(" %  c o n c l u í d o");
    imagens->lblProgresso2->setText(texto);
    imagens->lblProgresso->setText(texto);
    // The bar widens by 58 twips per percent: 40% gives twips(2320), 100% gives twips(5800).
    imagens->lblProgresso2->resize(gui::twips(58 * percentual), imagens->lblProgresso2->height());
    imagens->lblVek->setText(status);
    m_imagens->MostraPainel(percentual);
}

void frmPrincipal::Label1_Click()
{
    using namespace instalacao;
    Instalacao instalacao;
    instalacao.fonte = sys::programFolder();
    // The destination is normalized before it is checked; a non-empty refusal text stops the
    // installation before anything is shown or written.
    instalacao.destino = NormalizaDestino(ui->txtcaminho->text());
    const QString recusa = RecusaDestino(instalacao.destino);
    if (!recusa.isEmpty()) {
        gui::message(recusa, gui::Icon::Critical);
        return;
    }
    // Events are processed at each report, so the progress window repaints while the files are
    // copied in this same call.
    instalacao.progresso = [this](const QString& status, qint16 percentual) {
        MostraStatus(status, percentual);
        QApplication::processEvents();
    };

    setVisible(false);
    m_imagens = new frmImagens(parentWidget());
    m_imagens->show();
    // The normalized path is written back, so the menu shows it if the installation fails and the
    // menu returns.
    ui->txtcaminho->setText(instalacao.destino);

    // Nothing else is written unless every file is in place.
    CopiaArquivos(instalacao);
    // A non-empty text names what is missing: the progress window goes, the backup folder is
    // removed (rmdir only removes it when empty) and the menu is shown again.
    const QString falta = VerificaInstalacao(instalacao);
    if (!falta.isEmpty()) {
        gui::message(falta, gui::Icon::Critical);
        delete m_imagens;
        m_imagens = nullptr;
        QDir().rmdir(instalacao.backup());
        setVisible(true);
        return;
    }
    // A failed registration is only reported; the installation carries on.
    if (!RegistraControles(instalacao))
        gui::message(QStringLiteral("Erro na definição da data."));
    // The program is in place; a shortcut that could not be written is named.
    if (const QString atalhos = CriaAtalhos(instalacao); !atalhos.isEmpty())
        gui::message(atalhos, gui::Icon::Warning);
    RegistraRelatorio(instalacao);
    MostraStatus(QStringLiteral("Instalação realizada com sucesso"), 100);
    QApplication::beep();

    // With Reiniciar set, the source folder's ProgramaPede is run and waited on, and the installer
    // ends without showing the finished window.
    if (instalacao.Reiniciar) {
        // The restart question, then the installer ends.
        PreparaReinicio(instalacao);
        ExecutaEEspera(sys::joinPath(instalacao.fonte, ProgramaPede), {}, 0, true, false);
        sys::endProgram(0);
    }

    // On success the progress window and the empty backup folder go, and the finished window is
    // given the installed program's path in the destination.
    delete m_imagens;
    m_imagens = nullptr;
    QDir().rmdir(instalacao.backup());
    auto* concluido = new frmConcuido(parentWidget());
    concluido->ProgramaExecutar = instalacao.destino + QLatin1Char('/') + ProgramaOrvan;
    concluido->show();
    hide();
    // deleteLater, not delete, because this window is still running its own click handler.
    deleteLater();
}

// Each round splits off the text before the next dot on both sides and reads it with toLong, so a
// part that is not a number counts as 0. "1.2" against "1.10": 1 equals 1, then 2 < 10 gives true.
// Equal versions give false, and either text empty gives false.
bool frmPrincipal::ComparaVersao(const QString& instalada, const QString& fonte)
{
    if (instalada.isEmpty() || fonte.isEmpty())
        return false;
    QString resto[2] = {instalada, fonte};
    for (;;) {
        long numero[2];
        for (int i = 0; i < 2; ++i) {
            const qsizetype ponto = resto[i].indexOf(QLatin1Char('.'));
            numero[i] = (ponto < 0 ? resto[i] : resto[i].left(ponto)).toLong();
            resto[i] = ponto < 0 ? QString() : resto[i].mid(ponto + 1);
        }
        if (numero[0] != numero[1])
            return numero[0] < numero[1];
        // The loop ends as soon as either side runs out of parts: "1.2" against "1.2.1" gives
        // false, since the extra part is never read.
        if (resto[0].isEmpty() || resto[1].isEmpty())
            return false;
    }
}
