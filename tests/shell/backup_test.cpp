// The daily backup of the data database.
#include "platform/dao/Dao.h"
#include "platform/sys/Sys.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Windows.h"
#include "shell/Module1.h"
#include "shell/Module1Janelas.h"
#include "tests/support/FileSizeLimit.h"
#include "tests/support/OtherWorkstation.h"
#include "tests/support/ProgramFolder.h"

#include <QCryptographicHash>
#include <QDir>
#include <QRandomGenerator>

#include <gtest/gtest.h>

#include <functional>

#include <sys/stat.h>

using testing_support::ProgramFolder;

namespace {

const QString emUso = QStringLiteral("Verifique se algum usuário está usando o Programa ...");

// The file creation mask for a scope: a failing check leaves the rest of the
// tests under the mask they had.
class Umask {
public:
    explicit Umask(mode_t mask) : m_before(::umask(mask)) {}
    ~Umask() { ::umask(m_before); }
    Umask(const Umask&) = delete;
    Umask& operator=(const Umask&) = delete;

private:
    mode_t m_before;
};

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
        for (auto rs = db.OpenRecordset("Select Nome From Funcionarios Order By Cod_Funcionario"); !rs.IsEOF();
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
    // The path as it is, where the file can be found (not in capitals).
    ASSERT_EQ(script.texts(),
              QStringList{QStringLiteral("Arquivo %1 foi copiado com sucesso.").arg(program.file("050313.BAK"))});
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

// --- Restore ------------------------------------------------------------------

const QString restoreQuestion = QStringLiteral(
    "O Banco de Dados do seu sistema contém registros que serão eliminados.\r\rDeseja continuar esta operação?");
const QString restored = QStringLiteral("Operação completada com sucesso.");

// A backup holding Ana, and the data database that has gone on to Bruno.
class Restore : public Backup {
protected:
    void SetUp() override
    {
        Backup::SetUp();
        ProgramFolder::copyFromBuild("DADOS32.MDB", program.path());
        addEmployee(1, "Ana");
        // Analysed, as a tool may leave it: SQLite's statistics are its own.
        dao::Database::OpenDatabase(program.file("DADOS32.MDB")).Execute("Analyze;");
        QFile::copy(program.file("DADOS32.MDB"), backup);
        addEmployee(2, "Bruno");
    }
    QByteArray data() const
    {
        QFile f(program.file("DADOS32.MDB"));
        return f.open(QIODevice::ReadOnly) ? QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha1)
                                           : QByteArray();
    }
    // The restore, Yes, then the file chosen.
    void restore(const QString& chosen)
    {
        script.answer(gui::Answer::Yes);
        script.openFile(chosen);
        RestauraBackup();
    }

    const QString backup = program.file("ANA.BAK");
};

TEST_F(Restore, NameIsCheckedBeforeAnythingIsCopied)
{
    const QString other = program.folder("outra");
    const struct {
        QString file;
        bool accepted;
    } cases[] = {{program.file("050313.BAK"), true},   {program.file("050313.bak"), true},
                 {program.file("ABCDEF.BAK"), true},   {program.file("ABCDEFGBAK"), true},
                 {other + "/120413.BAK", true},        {program.file("BACKUP01.BAK"), false},
                 {program.file("0503.BAK"), false},    {program.file("050313.TXT"), false},
                 {program.file("FALTA1.BAK"), false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file.toStdString());
        if (!c.file.contains("FALTA"))
            QFile::copy(backup, c.file);
        if (names(program.file("DADOS32.MDB")).size() == 1)
            addEmployee(2, "Bruno");
        script.clear();
        restore(c.file);
        ASSERT_EQ(script.shown().size(), 3);
        EXPECT_EQ(script.shown()[0].text, restoreQuestion);
        EXPECT_EQ(script.shown()[0].title, QStringLiteral("Recuperação de Cópia de Segurança"));
        EXPECT_EQ(script.shown()[1].kind, QStringLiteral("open"));
        EXPECT_EQ(script.shown()[1].title, QStringLiteral("Selecione o arquivo de backup a ser Recuperado"));
        EXPECT_EQ(script.shown()[1].text, QStringLiteral("*.BAK"));
        EXPECT_EQ(script.shown()[1].detail, CaminhoDados + "/*.BAK");  // the data folder, the name box "*.BAK"
        if (c.accepted) {
            EXPECT_EQ(script.shown()[2].text, restored);
            EXPECT_EQ(script.shown()[2].title, QStringLiteral("Recuperação de Cópia de Segurança"));
            EXPECT_EQ(names(program.file("DADOS32.MDB")), QStringList{"Ana"});
        } else {
            EXPECT_EQ(script.shown()[2].text, QStringLiteral("Nome do Arquivo Inválido !"));
            EXPECT_EQ(script.shown()[2].title, QStringLiteral("Atenção"));
            EXPECT_EQ(names(program.file("DADOS32.MDB")), (QStringList{"Ana", "Bruno"}));
        }
        QFile::remove(c.file);
    }
}

TEST_F(Restore, CancelledOrRefusedChangesNothing)
{
    const QByteArray before = data();
    script.answer(gui::Answer::No);
    RestauraBackup();
    EXPECT_EQ(script.texts(), QStringList{restoreQuestion});

    script.clear();
    script.answer(gui::Answer::Yes);
    script.openFile(std::nullopt);
    RestauraBackup();
    EXPECT_EQ(script.shown().size(), 2);

    // A file with a good name that is not a copy of the data database.
    ProgramFolder::writeFile(program.file("TEXTOS.BAK"), "não é um banco de dados");
    ProgramFolder::copyFromBuild("LOGON32.MDB", program.path(), "LOGONX.BAK");
    for (const QString& file : {program.file("TEXTOS.BAK"), program.file("LOGONX.BAK")}) {
        script.clear();
        restore(file);
        ASSERT_EQ(script.shown().size(), 3);
        EXPECT_EQ(script.shown()[2].text,
                  QStringLiteral("O arquivo %1 não é uma cópia do Banco de Dados. Nada foi alterado.").arg(file));
    }
    EXPECT_EQ(data(), before);
}

TEST_F(Restore, AnotherWorkstationOrAFailedCopyLeavesTheDataWhole)
{
    const QByteArray before = data();
    QFile::copy(backup, program.file("050313.BAK"));
    {
        testing_support::OtherWorkstation other(program.file("DADOS32.MDB"));
        restore(program.file("050313.BAK"));
    }
    ASSERT_EQ(script.shown().size(), 3);
    EXPECT_EQ(script.shown()[2].text, emUso);
    EXPECT_EQ(data(), before);

    // Another workstation in the middle of its own restore keeps its copy.
    script.clear();
    ProgramFolder::writeFile(program.file(ArquivoRestauracao), "a cópia da outra estação");
    {
        testing_support::OtherWorkstation restoring(program.file("DADOS32.MDB"), "alone");
        restore(program.file("050313.BAK"));
    }
    ASSERT_EQ(script.shown().size(), 3);
    EXPECT_EQ(script.shown()[2].text, emUso);
    EXPECT_TRUE(QFileInfo::exists(program.file(ArquivoRestauracao)));
    QFile::remove(program.file(ArquivoRestauracao));
    EXPECT_EQ(data(), before);

    // The copy cannot be written whole (the file-size limit, as a full disk).
    script.clear();
    {
        testing_support::FileSizeLimit limit(64 * 1024);
        restore(program.file("050313.BAK"));
    }
    ASSERT_EQ(script.shown().size(), 3);
    EXPECT_TRUE(script.shown()[2].text.startsWith("Não foi possível recuperar a cópia de segurança: "))
        << script.shown()[2].text.toStdString();
    EXPECT_EQ(script.shown()[2].icon, gui::Icon::Critical);
    EXPECT_EQ(data(), before);
    EXPECT_EQ(names(program.file("DADOS32.MDB")), (QStringList{"Ana", "Bruno"}));
    EXPECT_EQ(QDir(program.path()).entryList(QDir::Files | QDir::Hidden).filter("DADOS32", Qt::CaseInsensitive),
              QStringList{"DADOS32.MDB"});
}

// A file that fills many pages, so that damage in its middle hits rows and
// leaves its schema readable.
void fill(const QString& file)
{
    dao::Database db = dao::Database::OpenDatabase(file);
    dao::inTransaction(db, [&] {
        for (int i = 0; i < 1500; ++i)
            db.Execute("Insert Into Temporario (Campo_Memo1) Values (?);", {QString(600, QChar('a' + i % 26))});
    });
}

// A few kilobytes in the middle of the file overwritten with random bytes.
void damage(const QString& file)
{
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    QByteArray noise(8 * 1024, '\0');
    QRandomGenerator random(16);
    for (char& byte : noise)
        byte = char(random.bounded(256));
    f.seek(f.size() / 2);
    f.write(noise);
}

bool whole(const QString& file)
{
    dao::Database db = dao::Database::OpenDatabase(file);
    return db.scalar("PRAGMA integrity_check").toString() == "ok";
}

// A damaged data database is not copied into the day's backup: the user is
// told which file is damaged, and the program goes on.
TEST_F(Backup, ADamagedDataDatabaseIsNamedAndNotBackedUp)
{
    fill(program.file("DADOS32.MDB"));
    damage(program.file("DADOS32.MDB"));
    FazBackup(true);
    ASSERT_EQ(script.shown().size(), 1);
    EXPECT_TRUE(script.shown()[0].text.startsWith(
        QStringLiteral("O arquivo %1 está danificado:").arg(program.file("DADOS32.MDB"))))
        << script.shown()[0].text.toStdString();
    EXPECT_EQ(script.shown()[0].icon, gui::Icon::Critical);
    EXPECT_TRUE(files().isEmpty());
    EXPECT_FALSE(gui::hourglassShown());
}

// A data file the start refuses is refused by the backup too, from the menu
// and at the close, with the start's message: no backup is written, and the
// day's good one and those of earlier days stay byte for byte.
TEST_F(Backup, ADataFileTheStartRefusesIsNotBackedUp)
{
    const QString dados = program.file("DADOS32.MDB");
    const struct {
        const char* nome;
        const char* comando;
        const char* causa;
    } casos[] = {
        {"trigger",
         "Create Trigger Apaga After Update On Funcionarios Begin "
         "Delete From Banco_Horas Where Cod_Funcionario = new.Cod_Funcionario; End;",
         "contém o gatilho (trigger) Apaga, que não faz parte do sistema."},
        {"extra index", "Create Unique Index Nomes On Funcionarios (Nome);",
         "contém o índice Nomes, que não faz parte do sistema."},
        {"changed table", "Alter Table Sistema Drop Column Rodape2;", "faltam na tabela Sistema os campos Rodape2."},
    };
    const QString limpo = program.file("limpo.mdb");
    ASSERT_TRUE(QFile::copy(dados, limpo));
    const auto bytes = [](const QString& arquivo) {
        QFile f(arquivo);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.nome);
        QFile::remove(dados);
        ASSERT_TRUE(QFile::copy(limpo, dados));
        QFile::remove(program.file("050313.BAK"));
        ProgramFolder::copyFromBuild("DADOS32.MDB", program.path(), "040313.BAK");
        FazBackup(true);
        const QByteArray hoje = bytes(program.file("050313.BAK"));
        const QByteArray ontem = bytes(program.file("040313.BAK"));
        ASSERT_FALSE(hoje.isEmpty());
        dao::Database::OpenDatabase(dados).Execute(QString::fromUtf8(caso.comando));
        const QString mensagem = QStringLiteral("O arquivo %1 está danificado:\r%2\r\r"
                                                "Recupere uma cópia de segurança (Sistema > Recuperar Cópia de "
                                                "Segurança).")
                                     .arg(dados, QString::fromUtf8(caso.causa));

        script.clear();
        FazBackup(true);
        ASSERT_EQ(script.texts(), QStringList{mensagem});
        EXPECT_EQ(script.shown()[0].title, QStringLiteral("Erro durante o processamento !!!! "));
        EXPECT_EQ(script.shown()[0].icon, gui::Icon::Critical);
        EXPECT_FALSE(gui::hourglassShown());
        EXPECT_EQ(bytes(program.file("050313.BAK")), hoje);

        // At the close, with no backup of the day yet.
        QFile::remove(program.file("050313.BAK"));
        script.clear();
        script.answer(gui::Answer::Yes);
        FazBackup(false);
        ASSERT_EQ(script.texts().size(), 2);
        EXPECT_EQ(script.texts()[1], mensagem);
        EXPECT_EQ(files(), QStringList{"040313.BAK"});
        EXPECT_EQ(bytes(program.file("040313.BAK")), ontem);
    }
}

// A backup that cannot be written (a full disk) or whose folder cannot be
// written says why and the program goes on; the morning's backup stays whole.
TEST_F(Backup, AFailedWriteIsSaidAndKeepsTheEarlierBackup)
{
    FazBackup(true);
    const QByteArray earlier = [&] {
        QFile f(program.file("050313.BAK"));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();
    fill(program.file("DADOS32.MDB"));
    script.clear();
    {
        testing_support::FileSizeLimit limit(64 * 1024);
        EXPECT_NO_THROW(FazBackup(true));
    }
    ASSERT_EQ(script.shown().size(), 1);
    EXPECT_TRUE(script.shown()[0].text.startsWith(QStringLiteral("Não foi possível concluir a operação.")))
        << script.shown()[0].text.toStdString();
    EXPECT_EQ(script.shown()[0].icon, gui::Icon::Critical);
    EXPECT_FALSE(gui::hourglassShown());
    EXPECT_EQ(files(), QStringList{"050313.BAK"});
    QFile f(program.file("050313.BAK"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), earlier);
}

// A backup that fails the integrity check, or that holds what our files never
// do, is refused before anything is replaced; the message names the chosen
// file, and nothing is left where the backup lies or beside the data.
TEST_F(Restore, DamagedOrForeignBackupsAreRefusedAndNothingChanges)
{
    const QString other = program.folder("outra");
    const struct {
        const char* name;
        std::function<void(const QString&)> spoil;
        const char* cause;
    } cases[] = {
        {"DANIFI.BAK", [](const QString& f) { fill(f); damage(f); }, ""},
        {"GATILH.BAK",
         [](const QString& f) {
             dao::Database db = dao::Database::OpenDatabase(f);
             db.Execute("Create Trigger Apaga After Update On Funcionarios Begin "
                        "Delete From Banco_Horas Where Cod_Funcionario = new.Cod_Funcionario; End;");
         },
         "gatilho (trigger) Apaga"},
        {"VISAO1.BAK",
         [](const QString& f) {
             dao::Database db = dao::Database::OpenDatabase(f);
             db.Execute("Create View Nomes As Select Nome From Funcionarios;");
         },
         "consulta (view) Nomes"},
        {"CAMPOS.BAK",
         [](const QString& f) {
             dao::Database db = dao::Database::OpenDatabase(f);
             db.Execute("Alter Table Sistema Drop Column Rodape2;");
         },
         "Sistema os campos Rodape2"},
        // Same column names; renaming an employee to another's name would
        // delete the other and orphan his days.
        {"UNICOS.BAK",
         [](const QString& f) {
             dao::Database db = dao::Database::OpenDatabase(f);
             db.Execute("Drop Index Funcionarios_Cod_Empresa;");
             db.Execute("Drop Index Funcionarios_Cod_Jornada;");
             db.Execute("Alter Table Funcionarios Rename To Velha;");
             db.Execute("Create Table Funcionarios (Cod_Funcionario LONG NOT NULL PRIMARY KEY, "
                        "Nome TEXT(40) COLLATE PTBR UNIQUE ON CONFLICT REPLACE, Cod_Empresa LONG, Empresa TEXT(40), "
                        "Cod_Jornada LONG, Jornada TEXT(20), Salario_Mensal CURRENCY, Carga_Horaria_Mensal INTEGER, "
                        "Salario_Hora CURRENCY, Ativo YESNO NOT NULL DEFAULT 0);");
             db.Execute("Insert Into Funcionarios Select * From Velha;");
             db.Execute("Drop Table Velha;");
             db.Execute("Create Index Funcionarios_Cod_Empresa On Funcionarios (Cod_Empresa);");
             db.Execute("Create Index Funcionarios_Cod_Jornada On Funcionarios (Cod_Jornada);");
         },
         "a tabela Funcionarios não tem a definição do sistema"},
        {"INDICE.BAK",
         [](const QString& f) {
             dao::Database db = dao::Database::OpenDatabase(f);
             db.Execute("Create Unique Index Nomes On Funcionarios (Nome);");
         },
         "contém o índice Nomes"},
        {"VAZIO0.BAK", [](const QString& f) { QFile(f).resize(0); }, "vazio (0 bytes)"},
        {"CORTAD.BAK", [](const QString& f) { QFile(f).resize(QFileInfo(f).size() / 2); },
         "o arquivo está incompleto ou corrompido e não pode ser lido."},
        {"SQLITX.BAK",
         [](const QString& f) {
             dao::Database db = dao::Database::OpenDatabase(f);
             db.Execute("Create Unique Index sqliteXnome On Funcionarios (Nome);");
         },
         "contém o índice sqliteXnome"},
        {"SQLITE.BAK",
         [](const QString& f) {
             dao::Database db = dao::Database::OpenDatabase(f);
             db.Execute("Create Unique Index Plantado On Funcionarios (Nome);");
             db.Execute("Pragma writable_schema = On;");
             db.Execute("Update sqlite_master Set name = 'sqlite_nome', "
                        "sql = 'Create Unique Index sqlite_nome On Funcionarios (Nome)' Where name = 'Plantado';");
         },
         "contém o índice sqlite_nome"},
    };
    const QByteArray before = data();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString file = QDir(other).filePath(QString::fromLatin1(c.name));
        ASSERT_TRUE(QFile::copy(backup, file));
        c.spoil(file);
        QFile::remove(QDir(other).filePath(dao::FolderLock::fileName));
        script.clear();
        restore(file);
        ASSERT_EQ(script.shown().size(), 3);
        const QString text = script.shown()[2].text;
        EXPECT_TRUE(text.startsWith(QStringLiteral("A cópia de segurança %1 está danificada:").arg(file)))
            << text.toStdString();
        EXPECT_TRUE(text.contains(QString::fromUtf8(c.cause))) << text.toStdString();
        EXPECT_TRUE(text.endsWith("Escolha outra cópia de segurança. O Banco de Dados não foi alterado."))
            << text.toStdString();
        EXPECT_LE(text.count('\r'), 6);
        EXPECT_EQ(script.shown()[2].icon, gui::Icon::Critical);
        EXPECT_EQ(data(), before);
        EXPECT_EQ(QDir(program.path()).entryList({"*NEW*", ".*.MDB.*"}, QDir::Files | QDir::Hidden), QStringList{});
        EXPECT_EQ(QDir(other).entryList(QDir::Files | QDir::Hidden), QStringList{QString::fromLatin1(c.name)});
        QFile::remove(file);
    }
    EXPECT_EQ(names(program.file("DADOS32.MDB")), (QStringList{"Ana", "Bruno"}));
}

// A writer that died halfway left a journal beside the data: the restored file
// must not have it played into it.
TEST_F(Restore, AJournalLeftBesideTheDataIsNotPlayedIntoTheRestoredFile)
{
    const QString chosen = program.folder("outra") + "/120413.BAK";
    ASSERT_TRUE(QFile::copy(backup, chosen));
    fill(chosen);
    QFile::remove(program.folder("outra") + "/" + dao::FolderLock::fileName);
    {
        testing_support::OtherWorkstation crashed(program.file("DADOS32.MDB"), "writing");
        crashed.crash();
    }
    const QString journal = program.file("DADOS32.MDB-journal");
    ASSERT_TRUE(QFileInfo(journal).size() > 0);
    restore(chosen);
    ASSERT_EQ(script.shown().size(), 3);
    EXPECT_EQ(script.shown()[2].text, restored);
    EXPECT_FALSE(QFileInfo::exists(journal));
    EXPECT_TRUE(whole(program.file("DADOS32.MDB")));
    EXPECT_EQ(names(program.file("DADOS32.MDB")), QStringList{"Ana"});
    dao::Database db = dao::Database::OpenDatabase(program.file("DADOS32.MDB"));
    EXPECT_EQ(db.scalar("Select count(*) From Temporario").toInt(), 1500);
    // Reading the backup left no lock file beside it.
    EXPECT_EQ(QDir(program.folder("outra")).entryList(QDir::Files | QDir::Hidden), QStringList{"120413.BAK"});
}

// A backup kept write-protected (a CD, a protected archive): the restored
// data file has the permissions of the file it replaced, or those of any new
// file when there was none, never the backup's.
TEST_F(Restore, AWriteProtectedBackupLeavesTheDataWritable)
{
    const QString dados = program.file("DADOS32.MDB");
    const QString chosen = program.folder("cd") + "/120413.BAK";
    ASSERT_TRUE(QFile::copy(backup, chosen));
    ASSERT_TRUE(QFile::setPermissions(chosen, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
    const Umask mascara(022);
    const struct {
        const char* nome;
        std::function<void()> prepara;
        QFile::Permissions esperadas;
    } casos[] = {
        {"replacing the data file",
         [&] { ASSERT_TRUE(QFile::setPermissions(dados, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup)); },
         QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup},
        {"no data file", [&] { ASSERT_TRUE(QFile::remove(dados)); },
         QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.nome);
        caso.prepara();
        script.clear();
        restore(chosen);
        ASSERT_EQ(script.shown().size(), 3);
        EXPECT_EQ(script.shown()[2].text, restored);
        constexpr auto dono = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup |
                              QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther | QFile::WriteOther |
                              QFile::ExeOther;
        EXPECT_EQ(QFile::permissions(dados) & dono, caso.esperadas);
        EXPECT_EQ(names(dados), QStringList{"Ana"});
    }
    EXPECT_EQ(QFile::permissions(chosen) & QFile::WriteOwner, 0);
}

// A backup with a journal or a write-ahead log beside it is being written,
// or its writer died halfway: it is refused, and the data stay as they were.
TEST_F(Restore, ABackupStillBeingWrittenIsRefused)
{
    const QString pasta = program.folder("outra");
    const QString chosen = pasta + "/120413.BAK";
    const QByteArray before = data();
    for (const char* modo : {"writing", "wal"}) {
        SCOPED_TRACE(modo);
        QFile::remove(chosen);
        ASSERT_TRUE(QFile::copy(backup, chosen));
        {
            testing_support::OtherWorkstation writer(chosen, QString::fromLatin1(modo));
            writer.crash();
        }
        const QString diario = chosen + (QByteArray(modo) == "wal" ? "-wal" : "-journal");
        ASSERT_TRUE(QFileInfo::exists(diario));
        script.clear();
        restore(chosen);
        ASSERT_EQ(script.shown().size(), 3);
        EXPECT_EQ(script.shown()[2].text,
                  QStringLiteral("A cópia de segurança %1 ainda está sendo gravada, ou sua gravação ficou inacabada "
                                 "(o arquivo %2 está ao lado dela).\r\rEscolha outra cópia de segurança. O Banco de "
                                 "Dados não foi alterado.")
                      .arg(chosen, diario));
        EXPECT_EQ(script.shown()[2].title, QStringLiteral("Recuperação de Cópia de Segurança"));
        EXPECT_EQ(script.shown()[2].icon, gui::Icon::Critical);
        EXPECT_EQ(data(), before);
        EXPECT_TRUE(QFileInfo::exists(diario));
        EXPECT_EQ(QDir(program.path()).entryList({"*NEW*", ".*.MDB.*"}, QDir::Files | QDir::Hidden), QStringList{});
        for (const QString& resto : QDir(pasta).entryList({"120413.BAK-*"}, QDir::Files | QDir::Hidden))
            QFile::remove(QDir(pasta).filePath(resto));
    }
    EXPECT_EQ(names(program.file("DADOS32.MDB")), (QStringList{"Ana", "Bruno"}));
}

// What a restore or a compaction killed midway leaves beside the data and in
// the program folder goes at the next start, by its exact name; files that
// only look alike stay.
TEST_F(Restore, LeftOversOfAKilledRestoreOrCompactionGoAtTheNextStart)
{
    const QString programa = program.folder("programa");
    sys::setProgramFolder(programa);
    const QStringList leftOvers{".RESTAURANEW.MDB.a1B2c3", ".DADOS32.MDB.Xy12Zw", "RESTAURANEW.MDB", "DADOSNEW.MDB",
                                "temponew.mdb"};
    const QStringList alike{".DADOS32.MDB.abc", ".TEMPO32.MDB.a1B2c3", "RESTAURANEW.MDB.old", "DADOS32.MDB.a1B2c3",
                            "DADOSNEW.MDB.old", "LOGONNEW.MDB"};
    for (const QString& name : leftOvers + alike)
        ProgramFolder::writeFile(program.file(name), "restos");
    const QString logonNovo = QDir(programa).filePath("LOGONNEW.MDB");
    const QString dadosNoPrograma = QDir(programa).filePath("DADOSNEW.MDB");
    ProgramFolder::writeFile(logonNovo, "restos");
    ProgramFolder::writeFile(dadosNoPrograma, "restos");
    ProgramFolder::copyFromBuild("LOGON32.MDB", programa);
    {
        // Not while another workstation is at work in the folder.
        testing_support::OtherWorkstation restoring(program.file("DADOS32.MDB"), "alone");
        testing_support::OtherWorkstation reorganising(QDir(programa).filePath("LOGON32.MDB"), "alone");
        ApagaSobras();
        for (const QString& name : leftOvers)
            EXPECT_TRUE(QFileInfo::exists(program.file(name))) << name.toStdString();
        EXPECT_TRUE(QFileInfo::exists(logonNovo));
    }
    ApagaSobras();
    for (const QString& name : leftOvers)
        EXPECT_FALSE(QFileInfo::exists(program.file(name))) << name.toStdString();
    for (const QString& name : alike)
        EXPECT_TRUE(QFileInfo::exists(program.file(name))) << name.toStdString();
    EXPECT_FALSE(QFileInfo::exists(logonNovo));
    EXPECT_TRUE(QFileInfo::exists(dadosNoPrograma));
    EXPECT_TRUE(QFileInfo::exists(program.file("DADOS32.MDB")));
    EXPECT_TRUE(QFileInfo::exists(QDir(programa).filePath("LOGON32.MDB")));
    sys::setProgramFolder(program.path());
}

// An outside program that switched the data to a write-ahead log died with
// its changes still in the log: the log is taken back into the old file
// before the backup takes its place, never played into the restored one.
TEST_F(Restore, AWriteAheadLogLeftBesideTheDataIsNotPlayedIntoTheRestoredFile)
{
    const QString chosen = program.folder("outra") + "/120413.BAK";
    ASSERT_TRUE(QFile::copy(backup, chosen));
    fill(chosen);
    QFile::remove(program.folder("outra") + "/" + dao::FolderLock::fileName);
    {
        testing_support::OtherWorkstation browser(program.file("DADOS32.MDB"), "wal");
        browser.crash();
    }
    ASSERT_GT(QFileInfo(program.file("DADOS32.MDB-wal")).size(), 0);
    ASSERT_TRUE(QFileInfo::exists(program.file("DADOS32.MDB-shm")));
    restore(chosen);
    ASSERT_EQ(script.shown().size(), 3);
    EXPECT_EQ(script.shown()[2].text, restored);
    EXPECT_EQ(QDir(program.path()).entryList({"DADOS32.MDB*"}, QDir::Files | QDir::Hidden), QStringList{"DADOS32.MDB"});
    EXPECT_TRUE(whole(program.file("DADOS32.MDB")));
    EXPECT_EQ(names(program.file("DADOS32.MDB")), QStringList{"Ana"});
    dao::Database db = dao::Database::OpenDatabase(program.file("DADOS32.MDB"));
    EXPECT_EQ(db.scalar("Select count(*) From Temporario").toInt(), 1500);
    EXPECT_EQ(db.scalar("PRAGMA journal_mode").toString(), "delete");
}

// A DADOS32.MDB that is a link to the data elsewhere stays a link: the
// backup takes the place of the file it points to, made beside that file.
TEST_F(Restore, ALinkedDataFileStaysALinkToTheRestoredData)
{
    const QString real = program.folder("real") + "/DADOS32.MDB";
    ASSERT_TRUE(QFile::rename(program.file("DADOS32.MDB"), real));
    ASSERT_TRUE(QFile::link(real, program.file("DADOS32.MDB")));
    const QString chosen = program.file("050313.BAK");
    ASSERT_TRUE(QFile::copy(backup, chosen));
    restore(chosen);
    ASSERT_EQ(script.shown().size(), 3);
    EXPECT_EQ(script.shown()[2].text, restored);
    EXPECT_EQ(QFileInfo(program.file("DADOS32.MDB")).symLinkTarget(), real);
    EXPECT_EQ(names(real), QStringList{"Ana"});
    EXPECT_EQ(QDir(program.folder("real")).entryList(QDir::Files | QDir::Hidden),
              (QStringList{"DADOS32.MDB", dao::FolderLock::fileName}));
    EXPECT_EQ(QDir(program.path()).entryList({"*NEW*", ".*.MDB.*"}, QDir::Files | QDir::Hidden), QStringList{});

    // A link that leads nowhere is named, and nothing is put in its place.
    ASSERT_TRUE(QFile::remove(real));
    script.clear();
    restore(chosen);
    ASSERT_EQ(script.shown().size(), 3);
    EXPECT_TRUE(script.shown()[2].text.contains(program.file("DADOS32.MDB") + " é um link para " + real))
        << script.shown()[2].text.toStdString();
    EXPECT_TRUE(QFileInfo(program.file("DADOS32.MDB")).isSymLink());
    EXPECT_FALSE(QFileInfo::exists(real));
}

}  // namespace
