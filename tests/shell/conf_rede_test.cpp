// The data folder window's save, as one table of typed paths.
#include "platform/dao/Dao.h"
#include "platform/sys/Sys.h"
#include "platform/ui/Messages.h"
#include "shell/Conf_Rede.h"
#include "shell/Module1.h"
#include "tests/support/ProgramFolder.h"
#include "ui_Conf_Rede.h"

#include <QFile>

#include <gtest/gtest.h>

using testing_support::ProgramFolder;

namespace {

QString storedFolder(const ProgramFolder& program)
{
    dao::Database db = dao::Database::OpenDatabase(program.file("LOGON32.MDB"));
    return db.scalar("Select Caminho From Configuracao").toString();
}

TEST(Conf_Rede, Grava)
{
    const QString missing = QStringLiteral("Não encontrei o arquivo !!!");
    const QString badName = QStringLiteral("O nome do arquivo deve ser DADOS32.MDB !");
    const struct {
        const char* name;
        const char* folder;      // created under the program folder
        const char* file;        // the data file put in it ("" for none)
        const char* typed;       // typed path, relative to the program folder ("" for empty)
        const char* message;     // expected refusal, or "" when saved
        bool templateThere;      // the folder already holds its own TEMPO32.MDB
    } cases[] = {
        {"missing file", "dados", "", "dados/DADOS32.MDB", "missing", false},
        {"wrong name", "dados", "XDADOS32.MDB", "dados/XDADOS32.MDB", "badName", false},
        {"empty path", "dados", "DADOS32.MDB", "", "badName", false},
        {"small letters", "Dados", "dados32.mdb", "Dados/dados32.mdb", "", false},
        {"apostrophe", "D'Oeste", "DADOS32.MDB", "D'Oeste/DADOS32.MDB", "", false},
        {"template kept", "dados", "DADOS32.MDB", " dados/DADOS32.MDB ", "", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ProgramFolder program;
        {
            dao::Database db = dao::Database::OpenDatabase(program.file("LOGON32.MDB"));
            db.Execute("Insert Into Configuracao (Caminho) Values (?);", {program.path()});
        }
        CaminhoDados = program.path();
        const QString folder = program.folder(c.folder);
        if (*c.file)
            ProgramFolder::copyFromBuild("DADOS32.MDB", folder, c.file);
        const QByteArray ownTemplate = "the folder's own template";
        if (c.templateThere)
            ProgramFolder::writeFile(folder + "/TEMPO32.MDB", ownTemplate);

        gui::Script script;
        Conf_Rede janela;
        EXPECT_EQ(janela.ui->Caminho->text(), program.path() + "/DADOS32.MDB");
        QString typed = QString::fromUtf8(c.typed);
        if (!typed.isEmpty())
            typed = typed.startsWith(' ') ? " " + program.path() + "/" + typed.mid(1) : program.path() + "/" + typed;
        janela.ui->Caminho->setText(typed);
        janela.ui->Grava->click();

        const QString expectedMessage = QString::fromUtf8(c.message) == "missing" ? missing
                                        : QString::fromUtf8(c.message) == "badName" ? badName
                                                                                    : QString();
        if (!expectedMessage.isEmpty()) {
            ASSERT_EQ(script.texts(), QStringList{expectedMessage});
            EXPECT_EQ(janela.result(), 0);
            EXPECT_EQ(CaminhoDados, program.path());
            EXPECT_EQ(storedFolder(program), program.path());
            continue;
        }
        EXPECT_TRUE(script.texts().isEmpty());
        EXPECT_EQ(janela.result(), QDialog::Accepted);
        EXPECT_EQ(CaminhoDados, folder);  // the case as typed
        EXPECT_EQ(storedFolder(program), folder);
        QFile templateFile(folder + "/TEMPO32.MDB");
        ASSERT_TRUE(templateFile.open(QIODevice::ReadOnly));
        if (c.templateThere)
            EXPECT_EQ(templateFile.readAll(), ownTemplate);
        else
            EXPECT_NO_THROW(dao::Database::OpenDatabase(folder + "/TEMPO32.MDB"));
    }
    CaminhoDados.clear();
}

}  // namespace
