// The main window's menu and the entries that work in this build.
#include "platform/sys/Sys.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Windows.h"
#include "shell/Conf_Rede.h"
#include "app/Menu.h"
#include "shell/Module1.h"
#include "shell/Module1Janelas.h"
#include "shell/Sobre.h"
#include "reports/Lumbra.h"
#include "reports/RExtrato.h"
#include "reports/RSaldos.h"
#include "tests/support/OtherWorkstation.h"
#include "tests/support/ProgramFolder.h"
#include "timecard/AAA_Hunc.h"
#include "ui_Conf_Rede.h"
#include "ui_Menu.h"
#include "ui_Sobre.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QMenuBar>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <optional>

using testing_support::ProgramFolder;

namespace {

class MenuTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The handler records each target in `opened` instead of opening it, so document and web
        // entries can be checked without launching anything; it captures this, so TearDown must
        // reset it.
        gui::setShellOpenHandler([this](const QString& target) { opened << target; });
        // Data entries look for their files through CaminhoDados, so each test starts with it on
        // the fixture's own program folder.
        CaminhoDados = program.path();
    }
    void TearDown() override
    {
        // TearDown runs before the members are destroyed, so clearing the handler here keeps the
        // lambda's captured this from outliving `opened`.
        gui::setShellOpenHandler({});
        CaminhoDados.clear();
    }
    // A fresh folder per test, so files written by one test are never seen by the next.
    ProgramFolder program;
    // Records the message boxes and dialogs shown, and holds the answers and files that later
    // prompts are given.
    gui::Script script;
    QStringList opened;
};

TEST_F(MenuTest, MenuBarEntries)
{
    Menu menu;
    EXPECT_EQ(menu.windowTitle(), QStringLiteral("Vek - Banco de Horas"));
    QStringList titles;
    // Only visible actions are collected, so the hidden MNULUMBRA entry is left out and checked
    // separately below.
    for (QAction* entry : menu.menuBar()->actions()) {
        if (entry->isVisible())
            titles << entry->text();
    }
    EXPECT_EQ(titles, (QStringList{"Sistema", "Cadastros", "Relatórios", "Ajuda"}));
    EXPECT_FALSE(menu.ui->MNULUMBRA->isVisible());

    QStringList sistema;
    // Separators become "-" so one comparison checks both the entries' order and where the
    // dividing lines fall.
    for (QAction* entry : menu.ui->mnuSys->actions())
        sistema << (entry->isSeparator() ? QStringLiteral("-") : entry->text());
    EXPECT_EQ(sistema, (QStringList{"Selecionar Dados na Rede", "-", "Configurar Impressora", "-",
                                    "Reorganizar Arquivos", "-", "Fazer Cópia de Segurança",
                                    "Recuperar Cópia de Segurança", "-", "Sair"}));
    EXPECT_EQ(menu.ui->mnuCadEmpresas->text(), QStringLiteral("&Empresas"));

    // The separator lines carry their names, in the order of the menus.
    QStringList separators;
    // The drop-downs are walked in menu-bar order, which fixes the order the separator names must
    // appear in.
    for (QMenu* dropDown : {menu.ui->mnuSys, menu.ui->menuCad, menu.ui->mnuRel, menu.ui->menuSob}) {
        for (QAction* entry : dropDown->actions()) {
            if (entry->isSeparator())
                separators << entry->objectName();
        }
    }
    EXPECT_EQ(separators, (QStringList{"lixo1", "lixo2", "lixo3", "lixo4", "lixofer", "lixo5", "lixo6", "lixoModelo",
                                       "lixo7", "lixo8", "lixo9"}));
    // Each entry listed here must be enabled; the object name in the failure message says which
    // one was not.
    for (QAction* entry : {menu.ui->mnusysRede, menu.ui->mnusys6, menu.ui->mnuFazerBackup, menu.ui->mnuRestauraBackup,
                           menu.ui->mnuBancoHoras})
        EXPECT_TRUE(entry->isEnabled()) << entry->objectName().toStdString();
}

TEST_F(MenuTest, DocumentsOpenThroughTheShellOrAreReportedMissing)
{
    Menu menu;
    // No manual file exists in the program folder, so the entry opens nothing and shows one
    // critical message instead.
    menu.ui->mnuManual->trigger();
    EXPECT_TRUE(opened.isEmpty());
    ASSERT_EQ(script.texts(), QStringList{"Arquivo 'MANUAL_ORVAN.DOC' não encontrado !!!"});
    EXPECT_EQ(script.shown()[0].title, QStringLiteral("Atenção: Manual Inexistente "));
    EXPECT_EQ(script.shown()[0].icon, gui::Icon::Critical);

    // Writing the model first makes it exist, so the entry hands its full path to the shell
    // handler instead of reporting it missing.
    ProgramFolder::writeFile(program.file("Modelo_Acordo_Coletivo_Banco_Horas.doc"), "doc");
    menu.ui->mnuModelo->trigger();
    EXPECT_EQ(opened, QStringList{program.file("Modelo_Acordo_Coletivo_Banco_Horas.doc")});
    EXPECT_FALSE(gui::hourglassShown());

    // The variable is set only around the trigger and removed at once, so it cannot leak into
    // other tests; `opened.last()` is used because `opened` already holds the model's path.
    qputenv("ORVAN_HOME_PAGE", "http://www.teste.example");
    menu.ui->mnuConectaSite->trigger();
    qunsetenv("ORVAN_HOME_PAGE");
    EXPECT_EQ(opened.last(), QStringLiteral("http://www.teste.example"));
}

TEST_F(MenuTest, PrinterDialogAndDataFolderWindow)
{
    Menu menu;
    // The printer dialog is scripted to return false; the test checks only that exactly one
    // printer dialog was shown.
    script.printer(false);
    menu.ui->mnusysPrinter->trigger();
    ASSERT_EQ(script.shown().size(), 1);
    EXPECT_EQ(script.shown()[0].kind, QStringLiteral("printer"));
    EXPECT_FALSE(gui::hourglassShown());

    // Opened twice, the window loads afresh each time, Abandona enabled.
    for (int i = 0; i < 2; ++i) {
        bool abandonaEnabled = false;
        // trigger blocks inside the window's modal loop, so a zero timer is the way to reach the
        // window while it is open. This lambda reads the button's state and closes the window,
        // which lets trigger return.
        QTimer::singleShot(0, [&] {
            auto* janela = qobject_cast<Conf_Rede*>(QApplication::activeModalWidget());
            // An ASSERT inside the lambda returns only from the lambda; if it fails, no window is
            // closed.
            ASSERT_NE(janela, nullptr);
            abandonaEnabled = janela->ui->Abandona->isEnabled();
            janela->ui->Abandona->click();
        });
        menu.ui->mnusysRede->trigger();
        EXPECT_TRUE(abandonaEnabled);
        EXPECT_FALSE(gui::hourglassShown());  // the main window's activation
    }
}

TEST_F(MenuTest, ReportWindows)
{
    Menu menu;
    EXPECT_TRUE(menu.ui->mnuExtrato->isEnabled());
    EXPECT_TRUE(menu.ui->mnuRelSaldos->isEnabled());
    for (QAction* entry : {menu.ui->mnuExtrato, menu.ui->mnuRelSaldos}) {
        QString titulo;
        // Same pattern as the data folder window: the title is read while the report window is
        // modal, then the window is closed so trigger returns.
        QTimer::singleShot(0, [&] {
            QWidget* janela = QApplication::activeModalWidget();
            ASSERT_NE(janela, nullptr);
            titulo = janela->windowTitle();
            janela->close();
        });
        entry->trigger();
        EXPECT_EQ(titulo, entry == menu.ui->mnuExtrato ? QStringLiteral("Extrato Informativo")
                                                        : QStringLiteral("Relatório de Saldos"));
        EXPECT_FALSE(gui::hourglassShown());
        // The data database must be closed again once the report window has gone.
        EXPECT_FALSE(BancoDados.isOpen());
    }
}

TEST_F(MenuTest, TimeCardEntryShowsTheSelectorOnTheDataDatabase)
{
    Menu menu;
    bool bancoAberto = false;
    QTimer::singleShot(0, [&] {
        auto* seletor = qobject_cast<AAA_Hunc*>(QApplication::activeModalWidget());
        ASSERT_NE(seletor, nullptr);
        // Sampled while the selector is still open; the check after trigger then shows that
        // closing the selector closes the database.
        bancoAberto = BancoDados.isOpen();
        seletor->close();
    });
    menu.ui->mnuBancoHoras->trigger();
    EXPECT_TRUE(bancoAberto);
    EXPECT_FALSE(BancoDados.isOpen());
    EXPECT_FALSE(gui::hourglassShown());
}

TEST_F(MenuTest, RegisterEntriesShowTheirLists)
{
    Menu menu;
    // Each entry is paired with the object name its list window must carry.
    const std::pair<QAction*, const char*> entradas[] = {{menu.ui->mnuCadEmpresas, "Empresas"},
                                                         {menu.ui->mnuCadJornadas, "Jornadas"},
                                                         {menu.ui->mnuCadFuncionarios, "Funcionarios"},
                                                         {menu.ui->mnuFeriados, "Feriad"}};
    for (const auto& [entrada, janela] : entradas) {
        SCOPED_TRACE(janela);
        EXPECT_TRUE(entrada->isEnabled());
        QString aberta;
        bool bancoAberto = false;
        QTimer::singleShot(0, [&] {
            QWidget* lista = QApplication::activeModalWidget();
            ASSERT_NE(lista, nullptr);
            aberta = lista->objectName();
            bancoAberto = BancoDados.isOpen();
            lista->close();
        });
        entrada->trigger();
        EXPECT_EQ(aberta, janela);
        EXPECT_TRUE(bancoAberto);
        EXPECT_FALSE(BancoDados.isOpen());
        EXPECT_FALSE(gui::hourglassShown());
    }
}

// The entries of the Ajuda menu and the hidden one open their windows.
TEST_F(MenuTest, AjudaEntriesAndTheHiddenSurveyOpenTheirWindows)
{
    QTemporaryDir machine;
    qputenv("ORVAN_MACHINE_ROOT", machine.path().toUtf8());
    qputenv("ORVAN_CONNECTION_TEST_HOST", "127.0.0.1:1");
    Menu menu;
    QStringList abertas;
    // fecha schedules the handling of the next modal window: its class name is recorded and it is
    // closed the given way. fechar is copied into the timer lambda because the temporary passed in
    // dies when fecha returns, while abertas is captured by reference.
    const auto fecha = [&](const std::function<void(QWidget*)>& fechar) {
        QTimer::singleShot(0, [&, fechar] {
            QWidget* janela = QApplication::activeModalWidget();
            ASSERT_NE(janela, nullptr);
            abertas << janela->metaObject()->className();
            fechar(janela);
        });
    };
    EXPECT_TRUE(menu.ui->menuSob1->isEnabled());
    fecha([](QWidget* janela) { static_cast<Sobre*>(janela)->ui->OK->click(); });
    menu.ui->menuSob1->trigger();
    // Closes itself after the connection test's message.
    menu.ui->mnuAtualizaOnLine->trigger();
    fecha([](QWidget* janela) { janela->close(); });
    menu.ui->MNULUMBRA->trigger();
    // mnuAtualizaOnLine has no fecha scheduled and closes itself, so only the two windows closed
    // here are recorded.
    EXPECT_EQ(abertas, (QStringList{"Sobre", "Lumbra"}));
    // The one message is the connection test's.
    EXPECT_EQ(script.texts().size(), 1);
    EXPECT_FALSE(gui::hourglassShown());
    qunsetenv("ORVAN_CONNECTION_TEST_HOST");
    qunsetenv("ORVAN_MACHINE_ROOT");
}

// While another workstation has the data alone (a backup, a restore, a
// reorganisation), or while the data file is refused (damaged, empty), a
// window that needs the data says why and is not shown; nobody is sent
// looking for the data elsewhere, and the main window stays, with the
// restore of a backup, after which the windows open again.
TEST_F(MenuTest, DataWindowsSayWhyTheDataIsRefusedAndTheRestoreStaysOpen)
{
    // The backup is copied while the data file is still whole, so restoring it later brings back a
    // file the windows accept.
    const QString backup = program.file("050313.BAK");
    ASSERT_TRUE(QFile::copy(program.file("DADOS32.MDB"), backup));
    // Chooses the entry; the name of the window it showed (closed at once), or "".
    const auto abre = [](QAction* entrada) {
        QString mostrada;
        QTimer::singleShot(0, [&] {
            if (QWidget* janela = QApplication::activeModalWidget()) {
                mostrada = janela->objectName();
                janela->close();
            }
        });
        entrada->trigger();
        // If no modal loop starts, processEvents runs the zero timer here, while `mostrada` is
        // still alive. The lambda then finds no window and leaves the result empty.
        QApplication::processEvents();
        return mostrada;
    };
    // emUso chooses between another workstation holding the data file and an emptied data file;
    // texto is the fragment the single message must contain.
    const struct {
        const char* nome;
        bool emUso;
        const char* texto;
    } casos[] = {
        {"in use", true, "Verifique se algum usuário está usando o Programa ..."},
        {"empty data file", false, "está danificado:\ro arquivo está vazio (0 bytes)."},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.nome);
        Menu menu;
        // The other workstation exists only in the in-use case and is destroyed at the end of that
        // iteration.
        std::optional<testing_support::OtherWorkstation> other;
        if (caso.emUso)
            other.emplace(program.file("DADOS32.MDB"), "alone");
        else
            QFile(program.file("DADOS32.MDB")).resize(0);
        for (QAction* entrada : {menu.ui->mnuBancoHoras, menu.ui->mnuCadEmpresas, menu.ui->mnuCadJornadas,
                                 menu.ui->mnuCadFuncionarios, menu.ui->mnuFeriados, menu.ui->mnuExtrato,
                                 menu.ui->mnuRelSaldos}) {
            SCOPED_TRACE(entrada->objectName().toStdString());
            // Cleared before each entry so exactly one message is counted per entry.
            script.clear();
            const QString mostrada = abre(entrada);
            EXPECT_TRUE(mostrada.isEmpty()) << mostrada.toStdString();
            ASSERT_EQ(script.texts().size(), 1);
            EXPECT_TRUE(script.texts()[0].contains(QString::fromUtf8(caso.texto))) << script.texts()[0].toStdString();
            EXPECT_EQ(script.shown()[0].title, QStringLiteral("Erro durante o processamento !!!! "));
            EXPECT_FALSE(BancoDados.isOpen());
            EXPECT_FALSE(gui::hourglassShown());
            // CaminhoDados unchanged means no entry went looking for the data in another folder.
            EXPECT_EQ(CaminhoDados, program.path());
        }
        // Only the emptied-file case goes on to the restore.
        if (caso.emUso)
            continue;
        // The way back: a backup restored from the same main window.
        script.clear();
        // The restore is scripted to answer Yes and to receive the backup as the chosen file.
        script.answer(gui::Answer::Yes);
        script.openFile(backup);
        menu.ui->mnuRestauraBackup->trigger();
        ASSERT_FALSE(script.texts().isEmpty());
        EXPECT_EQ(script.texts().last(), QStringLiteral("Operação completada com sucesso."));
        script.clear();
        // After the restore, the same Menu opens Empresas again without any message.
        EXPECT_EQ(abre(menu.ui->mnuCadEmpresas), QStringLiteral("Empresas"));
        EXPECT_TRUE(script.texts().isEmpty()) << script.texts().join("\n").toStdString();
    }
}

// While the data folder is not known (LOGON32.MDB was held at start), every
// entry that needs it says the files are in use; none falls back on another
// folder, none writes anything, and closing offers no backup.
TEST_F(MenuTest, WhileTheDataFolderIsNotKnownTheDataEntriesSayTheFilesAreInUse)
{
    Menu menu;
    // Cleared after the Menu is built, so the window exists but the data folder is unknown.
    CaminhoDados.clear();
    // Snapshots of the program folder and the current folder; comparing them at the end shows
    // nothing was written in either.
    const QStringList antes = QDir(program.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    const QStringList corrente = QDir::current().entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    for (QAction* entrada : {menu.ui->mnuBancoHoras, menu.ui->mnuCadEmpresas, menu.ui->mnuCadJornadas,
                             menu.ui->mnuCadFuncionarios, menu.ui->mnuFeriados, menu.ui->mnuExtrato,
                             menu.ui->mnuRelSaldos, menu.ui->mnuFazerBackup, menu.ui->mnuRestauraBackup}) {
        SCOPED_TRACE(entrada->objectName().toStdString());
        script.clear();
        entrada->trigger();
        QApplication::processEvents();
        ASSERT_EQ(script.texts(),
                  QStringList{QStringLiteral("Verifique se algum usuário está usando o Programa ...")});
        // No entry may leave a modal window behind after its message.
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
        EXPECT_FALSE(BancoDados.isOpen());
        EXPECT_FALSE(gui::hourglassShown());
    }
    script.clear();
    FazBackup(false);  // as closing the main window does
    EXPECT_TRUE(script.texts().isEmpty()) << script.texts().join("\n").toStdString();
    EXPECT_EQ(QDir(program.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), antes);
    EXPECT_EQ(QDir::current().entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), corrente);
}

// The backup entries run the shell's backup and restore; the restore itself is
// tested beside the backup.
TEST_F(MenuTest, BackupEntriesRunTheBackupAndTheRestore)
{
    Menu menu;
    // The day is fixed only around the trigger and reset right after, so the expected backup name
    // is known and later code sees the real date.
    sys::setToday(QDate(2013, 3, 5));
    menu.ui->mnuFazerBackup->trigger();
    sys::setToday(std::nullopt);
    EXPECT_TRUE(QFileInfo::exists(program.file("050313.BAK")));
    ASSERT_EQ(script.texts(), QStringList{QStringLiteral("Arquivo %1 foi copiado com sucesso.")
                                              .arg(program.file("050313.BAK"))});

    script.clear();
    // Answering No stops the restore after its question; the test checks only that question's
    // title and that No is its default button.
    script.answer(gui::Answer::No);
    menu.ui->mnuRestauraBackup->trigger();
    ASSERT_EQ(script.shown().size(), 1);
    EXPECT_EQ(script.shown()[0].title, QStringLiteral("Recuperação de Cópia de Segurança"));
    EXPECT_EQ(script.shown()[0].defaultButton, gui::Answer::No);
}

}  // namespace
