// The daily backup of the data database.
#include "platform/dao/Dao.h"
#include "platform/sys/Sys.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Windows.h"
#include "shell/Module1.h"
#include "shell/Module1Janelas.h"
#include "tests/support/OtherWorkstation.h"
#include "tests/support/ProgramFolder.h"

#include <QDir>

#include <gtest/gtest.h>

using testing_support::ProgramFolder;

namespace {

const QString emUso = QStringLiteral("Verifique se algum usuário está usando o Programa ...");

class Backup : public ::testing::Test {
protected:
    void SetUp() override
    {
        CaminhoDados = program.path();
        sys::setToday(QDate(2013, 3, 5));
        addEmployee(1, "Ana");
    }
    void TearDown() override
    {
        sys::setToday(std::nullopt);
        CaminhoDados.clear();
    }

    void addEmployee(qint64 code, const QString& name)
    {
        dao::Database db = dao::Database::OpenDatabase(program.file("DADOS32.MDB"));
        db.Execute("Insert Into Funcionarios (Cod_Funcionario, Nome) Values (?, ?);", {code, name});
    }
    static QStringList names(const QString& file)
    {
        dao::Database db = dao::Database::OpenDatabase(file);
        QStringList list;
        for (auto rs = db.OpenRecordset("Select Nome From Funcionarios Order By Cod_Funcionario"); !rs.EOF();
             rs.MoveNext())
            list << rs.Fields("Nome").toString();
        return list;
    }
    QStringList files() const { return QDir(program.path()).entryList({"*.BAK", "*NEW*"}, QDir::Files); }

    ProgramFolder program;
    gui::Script script;
};

TEST(BackupName, IsTheDayMonthAndYearInTwoDigits)
{
    const struct {
        QDate day;
        const char* name;
    } cases[] = {{QDate(2013, 3, 5), "050313.BAK"}, {QDate(1999, 12, 31), "311299.BAK"}, {QDate(2000, 1, 1), "010100.BAK"}};
    for (const auto& c : cases)
        EXPECT_EQ(NomeBackup(c.day), QString::fromLatin1(c.name));
}

TEST_F(Backup, ForcedMakesAndRemakesTodaysBackup)
{
    FazBackup(true);
    ASSERT_EQ(script.texts(),
              QStringList{QStringLiteral("Arquivo %1/050313.BAK foi copiado com sucesso.").arg(program.path().toUpper())});
    EXPECT_EQ(script.shown()[0].title, QStringLiteral("Cópia de Arquivo"));
    EXPECT_EQ(script.shown()[0].icon, gui::Icon::Information);
    EXPECT_FALSE(gui::hourglassShown());
    EXPECT_EQ(files(), QStringList{"050313.BAK"});
    EXPECT_EQ(names(program.file("050313.BAK")), QStringList{"Ana"});

    // The second of the day replaces the first.
    addEmployee(2, "Bruno");
    FazBackup(true);
    EXPECT_EQ(names(program.file("050313.BAK")), (QStringList{"Ana", "Bruno"}));
    EXPECT_EQ(names(program.file("DADOS32.MDB")), (QStringList{"Ana", "Bruno"}));

    // Closing on that day asks nothing.
    script.clear();
    FazBackup(false);
    EXPECT_TRUE(script.shown().isEmpty());
}

TEST_F(Backup, OfferedWhileTodaysBackupIsMissing)
{
    const QString question = QStringLiteral("O BACKUP de hoje ainda não foi feito.\r\rDeseja fazer uma Cópia de Segurança agora?");
    script.answer(gui::Answer::No);
    FazBackup(false);
    ASSERT_EQ(script.texts(), QStringList{question});
    EXPECT_EQ(script.shown()[0].title, QStringLiteral("Cópia de Arquivo"));
    EXPECT_EQ(script.shown()[0].icon, gui::Icon::Question);
    EXPECT_TRUE(files().isEmpty());

    // Yesterday's backup does not count; a copy left by a failed run is replaced.
    ProgramFolder::copyFromBuild("DADOS32.MDB", program.path(), "040313.BAK");
    ProgramFolder::writeFile(program.file("BACKUPNEW.MDB"), "restos");
    script.clear();
    script.answer(gui::Answer::Yes);
    FazBackup(false);
    EXPECT_EQ(script.texts().size(), 2);
    EXPECT_EQ(files(), (QStringList{"040313.BAK", "050313.BAK"}));
    EXPECT_EQ(names(program.file("050313.BAK")), QStringList{"Ana"});
}

TEST_F(Backup, RefusedWhileAnotherWorkstationHasTheDataOpen)
{
    FazBackup(true);
    const QByteArray earlier = [&] {
        QFile f(program.file("050313.BAK"));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();
    addEmployee(2, "Bruno");
    script.clear();
    {
        testing_support::OtherWorkstation other(program.file("DADOS32.MDB"));
        FazBackup(true);
    }
    ASSERT_EQ(script.texts(), QStringList{emUso});
    EXPECT_EQ(script.shown()[0].title, QStringLiteral("Erro durante o processamento !!!! "));
    EXPECT_FALSE(gui::hourglassShown());
    // The morning's backup is still there, whole.
    EXPECT_EQ(files(), QStringList{"050313.BAK"});
    QFile f(program.file("050313.BAK"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), earlier);
}

}  // namespace
