// The about box and the system information tool found through the registry.
#include "platform/sys/Process.h"
#include "platform/sys/Registry.h"
#include "platform/sys/Sys.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Windows.h"
#include "shell/Atualizacao.h"
#include "shell/Module1.h"
#include "shell/Sobre.h"
#include "tests/support/ProgramFolder.h"
#include "ui_Sobre.h"

#include <QApplication>
#include <QTimer>

#include <QTemporaryDir>

#include <gtest/gtest.h>

using testing_support::ProgramFolder;

namespace {

// Each test points ORVAN_MACHINE_ROOT at a temporary folder, under whose .registry the registry
// values are kept, and records shell-open targets instead of opening them. TearDown restores both
// and also the start-program handler that some tests replace.
class SobreTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        qputenv("ORVAN_MACHINE_ROOT", machine.path().toUtf8());
        gui::setShellOpenHandler([this](const QString& target) { abertos << target; });
    }
    void TearDown() override
    {
        qunsetenv("ORVAN_MACHINE_ROOT");
        gui::setShellOpenHandler({});
        sys::setStartProgramHandler({});
    }
    // Records a start as the program and its arguments joined by '|' and reports success, so no
    // real process is started.
    void recordStarts()
    {
        sys::setStartProgramHandler([this](const QString& programa, const QStringList& argumentos) {
            iniciados << (QStringList{programa} + argumentos).join('|');
            return true;
        });
    }

    QTemporaryDir machine;
    gui::Script script;
    QStringList abertos;
    QStringList iniciados;
};

// Two lookups: this key's PATH value names the tool's command line, and chaveLocal's MSINFO value
// names a folder expected to hold msinfo32.exe.
const QString chaveMsinfo = QStringLiteral("SOFTWARE\\Microsoft\\Shared Tools\\MSINFO");
const QString chaveLocal = QStringLiteral("SOFTWARE\\Microsoft\\Shared Tools Location");
const auto maquina = sys::registry::Root::LocalMachine;
// The message expected whenever no tool gets started.
const QString indisponivel = QStringLiteral("System Information Is Unavailable At This Time");

TEST_F(SobreTest, OnlyOkCloses)
{
    // Set before the window is built and removed only after both links are clicked.
    qputenv("ORVAN_SUPPORT_MAIL", "suporte@teste.example");
    qputenv("ORVAN_HOME_PAGE", "http://www.teste.example");
    Sobre janela;
    EXPECT_EQ(janela.windowTitle(), QStringLiteral("Sobre o Vek - Banco de Horas"));
    EXPECT_FALSE(janela.windowFlags() & Qt::WindowCloseButtonHint);
    EXPECT_EQ(janela.ui->lblProductName->text(), QStringLiteral("Vek"));
    EXPECT_EQ(janela.ui->lblPlatform->text(), QStringLiteral("Versão 2013"));
    EXPECT_EQ(janela.ui->lblVersion->text(), QStringLiteral("Release 0"));
    janela.show();
    // Neither reject nor close hides the window, so OK is the only way out.
    janela.reject();
    EXPECT_FALSE(janela.close());
    EXPECT_TRUE(janela.isVisible());

    janela.ui->EMAIL_VEK->click();
    janela.ui->HPAGE_VEK->click();
    qunsetenv("ORVAN_SUPPORT_MAIL");
    qunsetenv("ORVAN_HOME_PAGE");
    // The mail link opens as mailto: plus the address, and the home page opens as given.
    EXPECT_EQ(abertos, (QStringList{"mailto:suporte@teste.example", "http://www.teste.example"}));

    janela.ui->OK->click();
    EXPECT_FALSE(janela.isVisible());
    EXPECT_EQ(janela.result(), QDialog::Accepted);
    EXPECT_TRUE(script.texts().isEmpty());
}

TEST_F(SobreTest, SystemInformationTool)
{
    QTemporaryDir pasta;
    ProgramFolder::writeFile(pasta.filePath("msinfo32.exe"), "tool");
    QTemporaryDir vazia;
    const struct {
        const char* name;
        const char* path;        // the PATH value, nullptr: absent
        QString folder;          // the MSINFO value, empty: absent
        bool intercept;          // record the start instead of starting
        const char* started;     // empty: the message
    } cases[] = {
        {"command in PATH", "/opt/msinfo/msinfo32 /categories", {}, true, "/opt/msinfo/msinfo32|/categories"},
        {"PATH names a program that cannot start", "/nonexistent/msinfo32", pasta.path(), false, ""},
        {"folder with the tool", nullptr, pasta.path(), true, ""},
        {"folder without the tool", nullptr, vazia.path(), true, ""},
        {"nothing registered", nullptr, {}, true, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Removing the .registry folder and the recorded starts gives each case only its own keys.
        QDir(machine.path() + "/.registry").removeRecursively();
        script.clear();
        iniciados.clear();
        sys::setStartProgramHandler({});
        if (c.intercept)
            recordStarts();
        if (c.path)
            sys::registry::writeText(maquina, chaveMsinfo, "PATH", QString::fromUtf8(c.path));
        if (!c.folder.isEmpty())
            sys::registry::writeText(maquina, chaveLocal, "MSINFO", c.folder);

        // A PATH value wins and is split at the blank into program and argument. If the program it
        // names cannot start, the message is shown even though a folder holding the tool is
        // registered. With no PATH value, the tool is started by its full path in the MSINFO
        // folder, and a folder without it, or no keys at all, gives the message.
        StartSysInfo();
        QString esperado = QString::fromUtf8(c.started);
        if (!c.path && c.folder == pasta.path())
            esperado = pasta.filePath("msinfo32.exe");
        if (esperado.isEmpty()) {
            EXPECT_EQ(script.texts(), QStringList{indisponivel});
            EXPECT_EQ(script.shown()[0].icon, gui::Icon::None);
            EXPECT_TRUE(iniciados.isEmpty());
        } else {
            EXPECT_TRUE(script.texts().isEmpty());
            EXPECT_EQ(iniciados, QStringList{esperado});
        }
    }
}

TEST_F(SobreTest, GetKeyValue)
{
    sys::registry::writeText(maquina, chaveMsinfo, "PATH", "x");
    QString valor = "antes";
    // Returns true and fills valor when the value exists; a missing value returns false and clears
    // valor, and a missing key returns false as well.
    EXPECT_TRUE(GetKeyValue(maquina, chaveMsinfo, "PATH", valor));
    EXPECT_EQ(valor, QStringLiteral("x"));
    EXPECT_FALSE(GetKeyValue(maquina, chaveMsinfo, "OUTRO", valor));
    EXPECT_EQ(valor, QString());
    EXPECT_FALSE(GetKeyValue(maquina, "SOFTWARE\\Nada", "PATH", valor));
}

}  // namespace
