/*
 * The main window takes its layout from the generated form, wires each menu action to a handler,
 * and fills the screen's available area. Most handlers go through AbreJanela, which builds a
 * dialog under the hourglass pointer, turns a data-in-use or damaged-file error into a message
 * instead of a window, shows the dialog modally with Form_Activate as its return hook, and deletes
 * it afterwards. Document entries go through AbreDocumento, which looks the file up in the program
 * folder and hands it to the system's opener. Closing the window, by menu or title bar, calls
 * FazBackup(false) and then quits the application.
 */
#include "app/Menu.h"

#include "platform/dao/Dao.h"
#include "platform/sys/Sys.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Windows.h"
#include "registers/Listas.h"
#include "reports/Lumbra.h"
#include "reports/RExtrato.h"
#include "reports/RSaldos.h"
#include "shell/Atualizacao.h"
#include "shell/Conf_Rede.h"
#include "shell/Module1.h"
#include "shell/Module1Janelas.h"
#include "app/Reorganiza.h"
#include "shell/Sobre.h"
#include "timecard/AAA_Hunc.h"
#include "ui_Menu.h"

#include <QApplication>
#include <QCloseEvent>
#include <QScreen>

Menu::Menu(QWidget* parent)
    : QMainWindow(parent)
    , ui(new Ui::Menu)
{
    ui->setupUi(this);
    setCentralWidget(ui->Fundo);
    // Lets the style sheet below paint its gradient on the central widget.
    ui->Fundo->setAttribute(Qt::WA_StyledBackground);
    // The #Fundo selector limits the gradient to the widget of that object name, so child widgets
    // keep their own look.
    ui->Fundo->setStyleSheet(QStringLiteral(
        "#Fundo { background: qlineargradient(x1:0, y1:0, x2:1, y2:1, stop:0 #1d3f6e, stop:1 #7fa7d9); }"));
    setWindowIcon(LogoProduto());
    // Hidden from the menu. Its handler is still connected below, so MNULUMBRA_Click runs only if
    // something shows or triggers this action.
    ui->MNULUMBRA->setVisible(false);

    connect(ui->mnusysRede, &QAction::triggered, this, &Menu::mnusysRede_Click);
    connect(ui->mnuBancoHoras, &QAction::triggered, this, &Menu::mnuBancoHoras_Click);
    connect(ui->mnusysPrinter, &QAction::triggered, this, &Menu::mnusysPrinter_Click);
    connect(ui->mnusys6, &QAction::triggered, this, &Menu::mnusys6_Click);
    connect(ui->mnuFazerBackup, &QAction::triggered, this, &Menu::mnuFazerBackup_Click);
    connect(ui->mnuRestauraBackup, &QAction::triggered, this, &Menu::mnuRestauraBackup_Click);
    // Each click runs the factory again, so every opening builds and loads a fresh window.
    connect(ui->mnuCadEmpresas, &QAction::triggered, this,
            [this] { AbreJanela([this] { return new Empresas(this); }); });
    connect(ui->mnuCadFuncionarios, &QAction::triggered, this,
            [this] { AbreJanela([this] { return new Funcionarios(this); }); });
    connect(ui->mnuCadJornadas, &QAction::triggered, this,
            [this] { AbreJanela([this] { return new Jornadas(this); }); });
    connect(ui->mnuFeriados, &QAction::triggered, this,
            [this] { AbreJanela([this] { return new Feriad(this); }); });
    connect(ui->mnuExtrato, &QAction::triggered, this, &Menu::mnuExtrato_Click);
    connect(ui->mnuRelSaldos, &QAction::triggered, this, &Menu::mnuRelSaldos_Click);
    connect(ui->mnuManual, &QAction::triggered, this, &Menu::mnuManual_Click);
    connect(ui->mnuModelo, &QAction::triggered, this, &Menu::mnuModelo_Click);
    connect(ui->mnuConectaSite, &QAction::triggered, this, &Menu::mnuConectaSite_Click);
    connect(ui->mnusys_sai, &QAction::triggered, this, &Menu::mnusys_sai_Click);
    connect(ui->mnuAtualizaOnLine, &QAction::triggered, this, [this] { AbreJanela([this] { return new Atualizacao(this); }); });
    connect(ui->menuSob1, &QAction::triggered, this, [this] { AbreJanela([this] { return new Sobre(this); }); });
    connect(ui->MNULUMBRA, &QAction::triggered, this, &Menu::MNULUMBRA_Click);

    // Centring comes first; where a screen is known, the geometry and the maximised state set next
    // take over.
    CentraForm(this);
    // Without a window manager the maximised state alone does nothing.
    if (screen())
        setGeometry(screen()->availableGeometry());
    setWindowState(Qt::WindowMaximized);
}

Menu::~Menu()
{
    // ui is a plain pointer and is freed here; the widgets it points to are children of this
    // window.
    delete ui;
}

void Menu::Form_Activate()
{
    // Handed to showModal as the return hook by AbreJanela and MNULUMBRA_Click; all it does is put
    // the default pointer back after a child window.
    gui::setDefaultPointer();
}

void Menu::AbreJanela(const std::function<QDialog*()>& cria)
{
    gui::setHourglass();
    QDialog* janela = nullptr;
    // Only these two DAO errors are caught here; any other exception leaves AbreJanela.
    try {
        janela = cria();
    } catch (const dao::DaoInUse&) {
        gui::setDefaultPointer();
        MensagemArquivosEmUso(this);
        return;
    } catch (const dao::DaoDamaged& erro) {
        // The main window stays, and with it the restore of a backup.
        gui::setDefaultPointer();
        MensagemArquivoDanificado(erro.file(), erro.cause(), this);
        return;
    }
    gui::showModal(janela, [this] { Form_Activate(); });
    // Deleted as soon as showModal returns. Waiting for the parent to free it would keep every
    // opened dialog alive until the main window goes.
    delete janela;
}

void Menu::AbreDocumento(const QString& arquivo, const QString& titulo)
{
    const QString caminho = sys::findFile(sys::joinPath(sys::programFolder(), arquivo));
    // An empty result from findFile means not found; the message names the bare file name and uses
    // titulo as its caption.
    if (caminho.isEmpty()) {
        gui::message(QStringLiteral("Arquivo '%1' não encontrado !!!").arg(arquivo), gui::Icon::Critical, titulo);
        return;
    }
    // The hourglass covers only the hand-off to the system's opener, not the time the document
    // stays open.
    gui::setHourglass();
    gui::shellOpen(caminho);
    gui::setDefaultPointer();
}

void Menu::mnusysRede_Click()
{
    AbreJanela([this] { return new Conf_Rede(this); });
}

void Menu::mnuBancoHoras_Click()
{
    AbreJanela([this] { return new AAA_Hunc(this); });
}

void Menu::mnusysPrinter_Click()
{
    gui::setHourglass();
    gui::printerDialog(this);
    gui::setDefaultPointer();
}

void Menu::mnusys6_Click()
{
    AbreJanela([this] { return new Reorganiza(this); });
}

void Menu::mnuFazerBackup_Click()
{
    // The same call as the one made on close, differing only in the argument.
    FazBackup(true);
}

void Menu::mnuRestauraBackup_Click()
{
    RestauraBackup(this);
}

void Menu::mnuExtrato_Click()
{
    AbreJanela([this] { return new RExtrato(this); });
}

void Menu::mnuRelSaldos_Click()
{
    AbreJanela([this] { return new RSaldos(this); });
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
    // The address is read from sys::buildSetting and opened the same way as the documents.
    gui::shellOpen(sys::buildSetting("ORVAN_HOME_PAGE"));
    gui::setDefaultPointer();
}

void Menu::MNULUMBRA_Click()
{
    // Shown as it is, without the hourglass, and kept until the main window goes.
    if (!Pesquisa)
        Pesquisa = new Lumbra(this);
    gui::showModal(Pesquisa, [this] { Form_Activate(); });
}

void Menu::mnusys_sai_Click()
{
    // close() goes through closeEvent, so this entry and the title-bar button end the program the
    // same way.
    close();
}

void Menu::closeEvent(QCloseEvent* event)
{
    // The backup runs before the hourglass is set and before the event loop is told to stop.
    FazBackup(false);
    gui::setHourglass();
    event->accept();
    // Ends app.exec() in main, which then calls EncerraInicio.
    QApplication::quit();
}
