// The data folder window's save, as one table of typed paths.
#include "platform/dao/Dao.h"
#include "platform/sys/Sys.h"
#include "platform/ui/Messages.h"
#include "shell/Conf_Rede.h"
#include "shell/Module1.h"
#include "tests/support/ProgramFolder.h"
#include "ui_Conf_Rede.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using testing_support::ProgramFolder;

namespace {

// Which TEMPO32.MDB the typed folder holds before saving: none, one carrying a marker row that the
// save must keep, or one cut to its first page or to zero bytes that must come out sound after the
// save.
enum class Modelo { None, Own, Cut, Empty };

// Reads the folder back from LOGON32.MDB's Configuracao table, so the test checks what was stored
// on disk as well as the in-memory CaminhoDados.
QString storedFolder(const ProgramFolder& program)
{
    dao::Database db = dao::Database::OpenDatabase(program.file("LOGON32.MDB"));
    return db.scalar("Select Caminho From Configuracao").toString();
}

TEST(Conf_Rede, Grava)
{
    const QString missing = QStringLiteral("Não encontrei o arquivo !!!");
    const QString badName = QStringLiteral("O nome do arquivo deve ser DADOS32.MDB !");
    // An empty typed path is refused with the wrong-name message, not the missing-file one, and a
    // wrong name is refused even though that file exists.
    const struct {
        const char* name;
        const char* folder;      // created under the program folder
        const char* file;        // the data file put in it ("" for none)
        const char* typed;       // typed path, relative to the program folder ("" for empty)
        const char* message;     // expected refusal, or "" when saved
        Modelo modelo;           // the folder's own TEMPO32.MDB
        bool relative = false;   // typed without the program folder
    } cases[] = {
        {"missing file", "dados", "", "dados/DADOS32.MDB", "missing", Modelo::None},
        {"wrong name", "dados", "XDADOS32.MDB", "dados/XDADOS32.MDB", "badName", Modelo::None},
        {"empty path", "dados", "DADOS32.MDB", "", "badName", Modelo::None},
        {"small letters", "Dados", "dados32.mdb", "Dados/dados32.mdb", "", Modelo::None},
        {"apostrophe", "D'Oeste", "DADOS32.MDB", "D'Oeste/DADOS32.MDB", "", Modelo::None},
        {"template kept", "dados", "DADOS32.MDB", " dados/DADOS32.MDB ", "", Modelo::Own},
        {"cut template replaced", "dados", "DADOS32.MDB", "dados/DADOS32.MDB", "", Modelo::Cut},
        {"empty template replaced", "dados", "DADOS32.MDB", "dados/DADOS32.MDB", "", Modelo::Empty},
        {"relative path", "dados", "DADOS32.MDB", "./dados/../dados/DADOS32.MDB", "", Modelo::None, true},
    };
    // Started from elsewhere: a relative path is still the program folder's.
    const QString started = QDir::currentPath();
    QTemporaryDir elsewhere;
    // The working directory stays moved for the whole loop and is put back after it, so a relative
    // path that lands in the program folder cannot have been resolved against wherever the tests
    // started.
    QDir::setCurrent(elsewhere.path());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets a fresh program folder, so one case's files and stored path never reach
        // the next.
        ProgramFolder program;
        {
            dao::Database db = dao::Database::OpenDatabase(program.file("LOGON32.MDB"));
            // Stores the program folder itself, the value that every refusal must leave untouched;
            // the inner scope closes this connection before the window opens its own.
            db.Execute("Insert Into Configuracao (Caminho) Values (?);", {program.path()});
        }
        CaminhoDados = program.path();
        const QString folder = program.folder(c.folder);
        if (*c.file)
            ProgramFolder::copyFromBuild("DADOS32.MDB", folder, c.file);
        const QString modelo = folder + "/TEMPO32.MDB";
        if (c.modelo != Modelo::None)
            ProgramFolder::copyFromBuild("TEMPO32.MDB", folder);
        if (c.modelo == Modelo::Own) {
            dao::Database db = dao::Database::OpenDatabase(modelo);
            db.Execute("Insert Into Temporario (Campo_Texto1) Values ('own');");
        } else if (c.modelo != Modelo::None) {
            // What a full disk left: the first page, or nothing.
            QFile::resize(modelo, c.modelo == Modelo::Cut ? 4096 : 0);
        }

        gui::Script script;
        Conf_Rede janela;
        // Before anything is typed, the field shows CaminhoDados with DADOS32.MDB appended.
        EXPECT_EQ(janela.ui->Caminho->text(), program.path() + "/DADOS32.MDB");
        QString typed = QString::fromUtf8(c.typed);
        // Absolute paths are built by prefixing the program folder, keeping a leading space ahead
        // of the prefix: "template kept" types " <program>/dados/DADOS32.MDB ", so the save must
        // trim blanks on both sides; relative cases are typed unchanged.
        if (!typed.isEmpty() && !c.relative)
            typed = typed.startsWith(' ') ? " " + program.path() + "/" + typed.mid(1) : program.path() + "/" + typed;
        janela.ui->Caminho->setText(typed);
        janela.ui->Grava->click();

        // Maps a case's key to its full message; "" maps to an empty string, meaning the save must
        // succeed.
        const QString expectedMessage = QString::fromUtf8(c.message) == "missing" ? missing
                                        : QString::fromUtf8(c.message) == "badName" ? badName
                                                                                    : QString();
        if (!expectedMessage.isEmpty()) {
            ASSERT_EQ(script.texts(), QStringList{expectedMessage});
            EXPECT_EQ(janela.result(), 0);
            // A refusal leaves the dialog unaccepted and changes neither the global folder nor the
            // stored one.
            EXPECT_EQ(CaminhoDados, program.path());
            EXPECT_EQ(storedFolder(program), program.path());
            continue;
        }
        EXPECT_TRUE(script.texts().isEmpty());
        EXPECT_EQ(janela.result(), QDialog::Accepted);
        // Success stores the folder without the file name, e.g. "<program>/Dados" for
        // "Dados/dados32.mdb".
        EXPECT_EQ(CaminhoDados, folder);  // the case as typed
        EXPECT_EQ(storedFolder(program), folder);
        if (c.relative) {
            // A relative entry is rewritten as the resolved absolute path:
            // "./dados/../dados/DADOS32.MDB" becomes "<program>/dados/DADOS32.MDB".
            EXPECT_EQ(janela.ui->Caminho->text(), folder + "/DADOS32.MDB");
        }
        dao::Database db = dao::Database::OpenDatabase(modelo);
        // Only the Own case may still hold the marker row, and quick_check must report "ok" for
        // the folder's template in every successful case.
        EXPECT_EQ(db.scalar("Select Count(*) From Temporario Where Campo_Texto1 = 'own'").toInt(),
                  c.modelo == Modelo::Own ? 1 : 0);
        EXPECT_EQ(db.scalar("PRAGMA quick_check").toString(), "ok");
    }
    QDir::setCurrent(started);
    // Cleared so that later tests do not inherit this case's folder.
    CaminhoDados.clear();
}

}  // namespace
