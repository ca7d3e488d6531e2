/*
 * The main window. It builds the menu, disables the entries whose windows are not available and
 * connects each remaining action to a handler. A handler either opens a modal dialog through
 * AbreJanela, opens a document from the program folder through AbreDocumento, or passes a target
 * to the system shell. Closing the window by any route ends the whole application.
 */
#include "shell/Menu.h"

#include "platform/sys/Sys.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Windows.h"
#include "reports/RExtrato.h"
#include "reports/RSaldos.h"
#include "shell/Conf_Rede.h"
#include "shell/Module1.h"
#include "shell/Module1Janelas.h"
#include "timecard/AAA_Hunc.h"
#include "ui_Menu.h"

#include <QApplication>
#include <QCloseEvent>
#include <QScreen>
#include <QStyle>

Menu::Menu(QWidget* parent)
    : QMainWindow(parent)
    , ui(new Ui::Menu)
{
    ui->setupUi(this);
    setCentralWidget(ui->Fundo);
    // A plain widget paints a style-sheet background only with this attribute. The "#Fundo"
    // selector keeps the gradient off its child widgets.
    ui->Fundo->setAttribute(Qt::WA_StyledBackground);
    ui->Fundo->setStyleSheet(QStringLiteral(
        "#Fundo { background: qlineargradient(x1:0, y1:0, x2:1, y2:1, stop:0 #1d3f6e, stop:1 #7fa7d9); }"));
    setWindowIcon(style()->standardIcon(QStyle::SP_FileDialogDetailedView));
    ui->MNULUMBRA->setVisible(false);

    // Windows that are not part of this build yet.
    for (QAction* pendente : {ui->mnusys6, ui->mnuFazerBackup, ui->mnuRestauraBackup, ui->mnuCadEmpresas,
                              ui->mnuCadFuncionarios, ui->mnuCadJornadas, ui->mnuFeriados,
                              ui->mnuAtualizaOnLine, ui->menuSob1})
        pendente->setEnabled(false);

    connect(ui->mnusysRede, &QAction::triggered, this, &Menu::mnusysRede_Click);
    connect(ui->mnuBancoHoras, &QAction::triggered, this, &Menu::mnuBancoHoras_Click);
    connect(ui->mnusysPrinter, &QAction::triggered, this, &Menu::mnusysPrinter_Click);
    connect(ui->mnuExtrato, &QAction::triggered, this, &Menu::mnuExtrato_Click);
    connect(ui->mnuRelSaldos, &QAction::triggered, this, &Menu::mnuRelSaldos_Click);
    connect(ui->mnuManual, &QAction::triggered, this, &Menu::mnuManual_Click);
    connect(ui->mnuModelo, &QAction::triggered, this, &Menu::mnuModelo_Click);
    connect(ui->mnuConectaSite, &QAction::triggered, this, &Menu::mnuConectaSite_Click);
    connect(ui->mnusys_sai, &QAction::triggered, this, &Menu::mnusys_sai_Click);

    CentraForm(this);
    // Without a window manager the maximised state alone does nothing.
    if (screen())
        setGeometry(screen()->availableGeometry());
    setWindowState(Qt::WindowMaximized);
}

Menu::~Menu()
{
    delete ui;
}

// Runs after each window that AbreJanela opens, to put back the normal pointer in place of the
// hourglass.
void Menu::Form_Activate()
{
    gui::setDefaultPointer();
}

void Menu::AbreJanela(QDialog* janela)
{
    // The hourglass covers the time the window takes to build and show.
    gui::setHourglass();
    gui::showModal(janela, [this] { Form_Activate(); });
    // The dialog belongs to this call and is deleted once showModal returns, so each menu handler
    // makes a new one on every click.
    delete janela;
}

void Menu::AbreDocumento(const QString& arquivo, const QString& titulo)
{
    // The document is looked up in the program folder, not in the data folder. An empty result
    // means no such file was found.
    const QString caminho = sys::findFile(sys::joinPath(sys::programFolder(), arquivo));
    if (caminho.isEmpty()) {
        // The message names the missing file and uses the title the caller gives, so each menu
        // entry keeps its own wording.
        gui::message(QStringLiteral("Arquivo '%1' não encontrado !!!").arg(arquivo), gui::Icon::Critical, titulo);
        return;
    }
    gui::setHourglass();
    // The system's default program for the file's type opens it.
    gui::shellOpen(caminho);
    gui::setDefaultPointer();
}

void Menu::mnusysRede_Click()
{
    AbreJanela(new Conf_Rede(this));
}

void Menu::mnuBancoHoras_Click()
{
    AbreJanela(new AAA_Hunc(this));
}

void Menu::mnusysPrinter_Click()
{
    // Pointer changes surround the printer dialog, as they do for the other actions that hand work
    // elsewhere.
    gui::setHourglass();
    gui::printerDialog(this);
    gui::setDefaultPointer();
}

void Menu::mnuExtrato_Click()
{
    AbreJanela(new RExtrato(this));
}

void Menu::mnuRelSaldos_Click()
{
    AbreJanela(new RSaldos(this));
}

void Menu::mnuManual_Click()
{
    AbreDocumento(QStringLiteral("MANUAL_ORVAN.DOC"), QStringLiteral("Atenção: Manual Inexistente "));
}

void Menu::mnuModelo_Click()
{
    AbreDocumento(QStringLiteral("MODELO_ACORDO_COLETIVO_BANCO_HORAS.DOC"),
                  QStringLiteral("Atenção: Arquivo Inexistente "));
}

void Menu::mnuConectaSite_Click()
{
    gui::setHourglass();
    // The address comes from the ORVAN_HOME_PAGE build setting and is opened like a document.
    gui::shellOpen(sys::buildSetting("ORVAN_HOME_PAGE"));
    gui::setDefaultPointer();
}

void Menu::mnusys_sai_Click()
{
    close();
}

// Reached through the exit item, which calls close(), and through the window's own close button.
// Either way the event is accepted and the application quits, not just this window.
void Menu::closeEvent(QCloseEvent* event)
{
    gui::setHourglass();
    event->accept();
    QApplication::quit();
}
