// Start-up in a temporary program folder.
#include "platform/dao/Dao.h"
#include "platform/sys/Sys.h"
#include "platform/ui/Application.h"
#include "platform/ui/Messages.h"
#include "shell/Conf_Rede.h"
#include "app/Inicio.h"
#include "app/Menu.h"
#include "shell/Module1.h"
#include "tests/support/OtherWorkstation.h"
#include "tests/support/ProgramFolder.h"
#include "ui_Conf_Rede.h"
#include "ui_Menu.h"

#include <QApplication>
#include <QLockFile>
#include <QDir>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <optional>

using testing_support::ProgramFolder;

namespace {

// Every test builds its own ProgramFolder. Main leaves globals set, and TearDown resets them so
// the next test starts with no data folder and a closed data database.
class Inicio : public ::testing::Test {
protected:
    void TearDown() override
    {
        // Undone in this order: the start's own state first, then the data database and folder it
        // left open.
        EncerraInicio();
        BancoDados.Close();
        CaminhoDados.clear();
    }

    // Runs Main; true when it ended the program.
    bool runMain()
    {
        // An end of the program surfaces here as sys::ProgramEnded rather than leaving the
        // process, so one test can check that Main ended and then go on.
        try {
            Main();
            return false;
        } catch (const sys::ProgramEnded&) {
            return true;
        }
    }

    // Opens its own connection on every call and collects the first field of each row in query
    // order, so values written by Main can be checked from outside.
    static QVariantList column(const QString& dbPath, const QString& sql)
    {
        dao::Database db = dao::Database::OpenDatabase(dbPath);
        QVariantList values;
        for (dao::Recordset rs = db.OpenRecordset(sql, {}, dao::RecordsetType::Snapshot); !rs.IsEOF(); rs.MoveNext())
            values << rs.Fields(0);
        return values;
    }

    // The stored folder goes in as given; a relative text stays relative until Main reads it.
    static void setStoredFolder(const ProgramFolder& program, const QString& folder)
    {
        dao::Database db = dao::Database::OpenDatabase(program.file("LOGON32.MDB"));
        db.Execute("Insert Into Configuracao (Caminho) Values (?);", {folder});
    }

    // Once the data folder window shows: notes whether Abandona is enabled,
    // types the data file of the folder and saves.
    static void saveInDataFolderWindow(const QString& folder, bool* abandonaEnabled)
    {
        // A zero timer fires only once an event loop turns, which here is the modal loop of the
        // window Main opens. An ASSERT failing inside returns from the lambda alone.
        QTimer::singleShot(0, [=] {
            auto* janela = qobject_cast<Conf_Rede*>(QApplication::activeModalWidget());
            ASSERT_NE(janela, nullptr);
            *abandonaEnabled = janela->ui->Abandona->isEnabled();
            janela->ui->Caminho->setText(folder + "/DADOS32.MDB");
            janela->ui->Grava->click();
        });
    }

    // Records each message shown, with its text, title and icon, and answers questions as set by
    // answer(); clear() starts a fresh record within one test.
    gui::Script script;
};

TEST_F(Inicio, WithoutLogonEndsSilently)
{
    // Only DADOS32.MDB and TEMPO32.MDB are given, with no LOGON32.MDB: Main ends with no message
    // and no main window.
    ProgramFolder program({QStringLiteral("DADOS32.MDB"), QStringLiteral("TEMPO32.MDB")});
    EXPECT_TRUE(runMain());
    EXPECT_TRUE(script.shown().isEmpty());
    EXPECT_EQ(JanelaPrincipal(), nullptr);
}

// A damaged LOGON32.MDB ends the program with the run time's error message,
// which names the file but sends no one to a restore: a backup holds only
// the data.
TEST_F(Inicio, ADamagedLogonEndsTheProgram)
{
    ProgramFolder program;
    const QString logon = program.file("LOGON32.MDB");
    // Halving the file's size cuts it short, the same damage as the "cut short" case of the data
    // file further down.
    ASSERT_TRUE(QFile(logon).resize(QFileInfo(logon).size() / 2));
    std::optional<int> fim;
    try {
        // runGuarded rather than runMain, so the run time's message is shown and the end carries
        // its code, checked below as 1.
        gui::runGuarded([] { Main(); });
    } catch (const sys::ProgramEnded& encerrado) {
        fim = encerrado.code;
    }
    EXPECT_EQ(fim, 1);
    ASSERT_EQ(script.texts(), QStringList{QStringLiteral("Erro de execução: O arquivo %1 está danificado:\r"
                                                         "o arquivo está incompleto ou corrompido e não pode ser lido.")
                                              .arg(logon)});
    EXPECT_EQ(script.shown()[0].icon, gui::Icon::Critical);
    EXPECT_EQ(JanelaPrincipal(), nullptr);
}

TEST_F(Inicio, FirstRunStoresTheProgramFolderAndShowsTheMenu)
{
    ProgramFolder program;
    // The default folder has no stored data folder: the program folder itself is stored, and the
    // menu opens without holding the data database open.
    ASSERT_FALSE(runMain());
    EXPECT_EQ(CaminhoDados, program.path());
    EXPECT_EQ(column(program.file("LOGON32.MDB"), "Select Caminho From Configuracao"), QVariantList{program.path()});
    ASSERT_NE(JanelaPrincipal(), nullptr);
    EXPECT_TRUE(JanelaPrincipal()->isVisible());
    EXPECT_EQ(JanelaPrincipal()->windowTitle(), QStringLiteral("Vek - Banco de Horas"));
    EXPECT_FALSE(BancoDados.isOpen());
    EXPECT_TRUE(script.shown().isEmpty());
}

TEST_F(Inicio, StoredFolderGetsTheTemplateCopied)
{
    ProgramFolder program;
    // A folder name with a blank, stored as it is; Main copies the template into it.
    const QString dados = program.folder("dados compartilhados");
    ProgramFolder::copyFromBuild("DADOS32.MDB", dados);
    setStoredFolder(program, dados);
    ASSERT_FALSE(runMain());
    EXPECT_EQ(CaminhoDados, dados);
    EXPECT_TRUE(sys::fileExists(dados + "/TEMPO32.MDB"));
}

TEST_F(Inicio, MissingDataAnsweredNoEnds)
{
    ProgramFolder program;
    // The folder exists but holds no DADOS32.MDB, so the question names the data file inside it.
    setStoredFolder(program, program.folder("vazia"));
    script.answer(gui::Answer::No);
    EXPECT_TRUE(runMain());
    ASSERT_EQ(script.shown().size(), 1);
    EXPECT_EQ(script.shown()[0].title, QStringLiteral("ATENÇÃO! ARQUIVO NÃO ENCONTRADO"));
    EXPECT_TRUE(script.shown()[0].text.endsWith("Você deseja procurá-lo?"));
    EXPECT_TRUE(script.shown()[0].text.startsWith(program.file("vazia/DADOS32.MDB") + "\r\n\r\n"));
}

TEST_F(Inicio, MissingDataLocatedInTheDataFolderWindow)
{
    ProgramFolder program;
    setStoredFolder(program, program.folder("vazia"));
    const QString outra = program.folder("Outra");
    ProgramFolder::copyFromBuild("DADOS32.MDB", outra);
    // Yes opens the folder window; the data file typed there becomes the stored folder in
    // LOGON32.MDB.
    script.answer(gui::Answer::Yes);
    bool abandonaEnabled = false;
    saveInDataFolderWindow(outra, &abandonaEnabled);
    ASSERT_FALSE(runMain());
    EXPECT_TRUE(abandonaEnabled);
    EXPECT_EQ(CaminhoDados, outra);
    EXPECT_EQ(column(program.file("LOGON32.MDB"), "Select Caminho From Configuracao"), QVariantList{outra});
}

TEST_F(Inicio, MissingDataAbandonedEnds)
{
    ProgramFolder program;
    setStoredFolder(program, program.folder("vazia"));
    script.answer(gui::Answer::Yes);
    // Here Abandona is clicked instead of saving, and Main ends the program.
    QTimer::singleShot(0, [] {
        auto* janela = qobject_cast<Conf_Rede*>(QApplication::activeModalWidget());
        ASSERT_NE(janela, nullptr);
        janela->ui->Abandona->click();
    });
    EXPECT_TRUE(runMain());
}

// LOGON32.MDB, which names the data folder, held alone by another
// workstation: said once, the main window comes, and the session does not
// take the program folder's own DADOS32.MDB for the data kept elsewhere.
TEST_F(Inicio, WhileLogonIsHeldTheDataFolderStaysUnknown)
{
    ProgramFolder program;
    const QString dados = program.folder("dados");
    ProgramFolder::copyFromBuild("DADOS32.MDB", dados);
    setStoredFolder(program, dados);
    // Holds LOGON32.MDB alone for the life of the test, so Main cannot read the stored folder.
    testing_support::OtherWorkstation other(program.file("LOGON32.MDB"), "alone");

    ASSERT_FALSE(runMain());
    ASSERT_EQ(script.texts(), QStringList{QStringLiteral("Verifique se algum usuário está usando o Programa ...")});
    // An empty CaminhoDados, not the program folder, is what keeps the session from using the
    // program folder's DADOS32.MDB.
    EXPECT_TRUE(CaminhoDados.isEmpty()) << CaminhoDados.toStdString();
    ASSERT_NE(JanelaPrincipal(), nullptr);
    EXPECT_TRUE(JanelaPrincipal()->isVisible());

    script.clear();
    // A menu that needs the data says the same message again and opens nothing.
    JanelaPrincipal()->ui->mnuCadEmpresas->trigger();
    ASSERT_EQ(script.texts(), QStringList{QStringLiteral("Verifique se algum usuário está usando o Programa ...")});
    EXPECT_FALSE(BancoDados.isOpen());
}

TEST_F(Inicio, SecondInstanceGetsTheMessage)
{
    ProgramFolder program;
    // A lock already taken on the program folder's lock file stands for an instance already
    // running; Main ends after one message.
    QLockFile other(program.file("Orvan.lck"));
    ASSERT_TRUE(other.tryLock(0));
    EXPECT_TRUE(runMain());
    ASSERT_EQ(script.texts().size(), 1);
    EXPECT_EQ(script.texts()[0],
              QStringLiteral("Este aplicativo do Sistema Vek já está ativo !!! Verifique se não está 'minimizado' ..."));
    EXPECT_EQ(script.shown()[0].title, QStringLiteral("Atenção"));
}

TEST_F(Inicio, LeftoverWorkDatabasesAreRemoved)
{
    ProgramFolder program;
    ProgramFolder::copyFromBuild("TEMPO32.MDB", program.path(), "TEMPO001.MDB");
    // The lower-case name shows that leftovers are matched regardless of case; the template
    // TEMPO32.MDB is kept.
    ProgramFolder::copyFromBuild("TEMPO32.MDB", program.path(), "tempo017.mdb");
    ASSERT_FALSE(runMain());
    EXPECT_FALSE(sys::fileExists(program.file("TEMPO001.MDB")));
    EXPECT_FALSE(sys::fileExists(program.file("tempo017.mdb")));
    EXPECT_TRUE(sys::fileExists(program.file("TEMPO32.MDB")));
}

// Lines as the IBGE file has them: Windows-1252, CR LF, two blanks at the end.
QByteArray municipalityLines()
{
    QByteArray text;
    text += "11RO   1100015   Alta Floresta D'Oeste  \r\n";
    text += "35SP   3550308   S\xe3o Paulo  \r\n";
    text += "53DF   5300108   Bras\xedlia  \r\n";
    text += "\r\n";
    return text;
}

TEST_F(Inicio, MunicipalitiesAreImportedOnce)
{
    ProgramFolder program;
    ProgramFolder::writeFile(program.file("Tabela_Municipios_IBGE.txt"), municipalityLines());
    ASSERT_FALSE(runMain());
    const QString dados = program.file("DADOS32.MDB");
    EXPECT_EQ(column(dados, "Select Descricao From Municipios Order By Cod_Municipio"),
              (QVariantList{"Alta Floresta D'Oeste", "São Paulo", "Brasília"}));
    // UF and code come from each line's own fields: 35SP with 3550308 gives "SP-3550308".
    EXPECT_EQ(column(dados, "Select UF || '-' || Cod_Municipio From Municipios Order By Cod_Municipio"),
              (QVariantList{"RO-1100015", "SP-3550308", "DF-5300108"}));

    // A table that has rows is not imported again, even from another file.
    EncerraInicio();
    // A second run over a table that already has rows leaves its count at 3, even with a different
    // file.
    ProgramFolder::writeFile(program.file("Tabela_Municipios_IBGE.txt"),
                             "12AC   1200013   Acrel\xe2ndia  \r\n");
    ASSERT_FALSE(runMain());
    EXPECT_EQ(column(dados, "Select Count(*) From Municipios"), QVariantList{3});
}

TEST_F(Inicio, MalformedMunicipalityLineImportsNothing)
{
    ProgramFolder program;
    ProgramFolder::writeFile(program.file("Tabela_Municipios_IBGE.txt"),
                             municipalityLines() + "35SP   35X0308   Errada  \r\n");
    ASSERT_FALSE(runMain());
    EXPECT_EQ(column(program.file("DADOS32.MDB"), "Select Count(*) From Municipios"), QVariantList{0});
    ASSERT_EQ(script.texts().size(), 1);
    EXPECT_TRUE(script.texts()[0].contains("linha 5")) << script.texts()[0].toStdString();
    EXPECT_NE(JanelaPrincipal(), nullptr);
}

// UTF-8 (with or without a byte-order mark) or Windows-1252, any line end;
// a name longer than the field is a malformed line and nothing is imported.
TEST_F(Inicio, MunicipalityFileEncodingsAndLineEnds)
{
    // Sixty characters fit the name field exactly; sixty-one, with the extra "b", make the line
    // malformed.
    const QByteArray sixty(60, 'a');
    const struct {
        const char* name;
        QByteArray file;
        QVariantList names;  // imported, in code order
        const char* message; // part of the one message, or "" for none
    } cases[] = {
        {"UTF-8", "35SP   3550308   S\xc3\xa3o Paulo  \n53DF   5300108   Bras\xc3\xadlia  \n",
         {"São Paulo", "Brasília"}, ""},
        {"UTF-8 with byte-order mark", "\xef\xbb\xbf" "35SP   3550308   S\xc3\xa3o Paulo  \r\n",
         {"São Paulo"}, ""},
        {"Windows-1252, CR only", "35SP   3550308   S\xe3o Paulo  \r53DF   5300108   Bras\xedlia  \r",
         {"São Paulo", "Brasília"}, ""},
        {"Windows-1252, LF only", "35SP   3550308   S\xe3o Paulo  \n53DF   5300108   Bras\xedlia",
         {"São Paulo", "Brasíl"}, ""},
        {"name as long as the field", "35SP   3550308   " + sixty + "  \r\n", {QString(sixty)}, ""},
        {"name longer than the field",
         "35SP   3550308   S\xe3o Paulo  \r\n53DF   5300108   " + sixty + "b  \r\n", {}, "linha 2"},
    };
    // Each case runs Main in a new folder; the second line of the last case rejects the whole
    // file, its valid first line included.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ProgramFolder program;
        ProgramFolder::writeFile(program.file("Tabela_Municipios_IBGE.txt"), c.file);
        // Cleared each pass, since script holds the messages of all earlier passes.
        script.clear();
        ASSERT_FALSE(runMain());
        EXPECT_EQ(column(program.file("DADOS32.MDB"), "Select Descricao From Municipios Order By Cod_Municipio"),
                  c.names);
        if (*c.message) {
            ASSERT_EQ(script.texts().size(), 1);
            EXPECT_TRUE(script.texts()[0].contains(c.message)) << script.texts()[0].toStdString();
        } else {
            EXPECT_TRUE(script.texts().isEmpty());
        }
        // TearDown runs once after the loop, so each pass ends the start itself before the next
        // Main.
        EncerraInicio();
    }
}

// The stored folder is read against the program folder, wherever the program
// was started from, and stored absolute.
TEST_F(Inicio, RelativeDataFolderIsTheProgramFolders)
{
    ProgramFolder program;
    const QString dados = program.folder("dados");
    ProgramFolder::copyFromBuild("DADOS32.MDB", dados);
    // Stored relative, and a folder of the same name is made under the working directory, so
    // resolving against the working directory would show here.
    setStoredFolder(program, "dados");
    const QString started = QDir::currentPath();
    QTemporaryDir elsewhere;
    QDir(elsewhere.path()).mkdir("dados");
    QDir::setCurrent(elsewhere.path());
    const bool ended = runMain();
    // The working directory is restored before any ASSERT can return, so a failure does not leave
    // later tests running elsewhere.
    QDir::setCurrent(started);
    ASSERT_FALSE(ended);
    EXPECT_EQ(CaminhoDados, dados);
    EXPECT_EQ(column(program.file("LOGON32.MDB"), "Select Caminho From Configuracao"), QVariantList{dados});
    EXPECT_TRUE(sys::fileExists(dados + "/TEMPO32.MDB"));
    // The template went only to the program folder's dados, never to the working directory's.
    EXPECT_FALSE(sys::fileExists(elsewhere.filePath("dados/TEMPO32.MDB")));
    EXPECT_TRUE(script.shown().isEmpty());
}

// A data file that is there but refused is named once, and the program goes
// on to its main window (where the restore of a backup is) without importing
// into it and without sending the user to look for it elsewhere; the file is
// left exactly as it was.
TEST_F(Inicio, ARefusedDataFileIsNamedOnceAndTheMainWindowComes)
{
    // Each case spoils DADOS32.MDB in its own way and gives the cause that the one message must
    // name.
    const struct {
        const char* nome;
        std::function<void(const QString&)> estraga;
        const char* causa;
    } casos[] = {
        {"LOGON32.MDB in its place",
         [](const QString& dados) {
             QFile::remove(dados);
             ProgramFolder::copyFromBuild("LOGON32.MDB", QFileInfo(dados).absolutePath(), "DADOS32.MDB");
         },
         "falta a tabela"},
        {"a text file", [](const QString& dados) { ProgramFolder::writeFile(dados, "não é um banco de dados"); },
         "não é um Banco de Dados do Orvan."},
        {"empty", [](const QString& dados) { QFile(dados).resize(0); }, "o arquivo está vazio (0 bytes)."},
        // A copy that stopped halfway.
        {"cut short", [](const QString& dados) { QFile(dados).resize(QFileInfo(dados).size() / 2); },
         "o arquivo está incompleto ou corrompido e não pode ser lido."},
        // The header's page count (bytes 28 to 31) beyond the file's end.
        {"page count too large",
         [](const QString& dados) {
             QFile arquivo(dados);
             ASSERT_TRUE(arquivo.open(QIODevice::ReadWrite));
             arquivo.seek(28);
             arquivo.write(QByteArray("\x00\x10\x00\x00", 4));
         },
         "o arquivo está incompleto ou corrompido e não pode ser lido."},
        // A name like SQLite's does not make an index SQLite's.
        {"an index named sqliteX...",
         [](const QString& dados) {
             dao::Database banco = dao::Database::OpenDatabase(dados);
             banco.Execute("Create Unique Index sqliteXnome On Funcionarios (Nome);");
         },
         "contém o índice sqliteXnome, que não faz parte do sistema."},
        // Nor is "sqlite_" enough: a write to the schema table gives an index
        // that prefix. SQLite's statistics beside it are its own.
        {"an index named sqlite_...",
         [](const QString& dados) {
             dao::Database banco = dao::Database::OpenDatabase(dados);
             banco.Execute("Analyze;");
             banco.Execute("Create Unique Index Plantado On Funcionarios (Nome);");
             banco.Execute("Pragma writable_schema = On;");
             banco.Execute("Update sqlite_master Set name = 'sqlite_nome', "
                           "sql = 'Create Unique Index sqlite_nome On Funcionarios (Nome)' Where name = 'Plantado';");
         },
         "contém o índice sqlite_nome, que não faz parte do sistema."},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.nome);
        ProgramFolder program;
        // A municipality file is present, so an import into the refused file would change its
        // bytes; the comparison below shows none happened.
        ProgramFolder::writeFile(program.file("Tabela_Municipios_IBGE.txt"), municipalityLines());
        const QString dados = program.file("DADOS32.MDB");
        caso.estraga(dados);
        QFile arquivo(dados);
        ASSERT_TRUE(arquivo.open(QIODevice::ReadOnly));
        // The file's whole content before Main, compared byte for byte afterwards.
        const QByteArray antes = arquivo.readAll();
        arquivo.close();
        script.clear();

        ASSERT_FALSE(runMain());

        ASSERT_EQ(script.shown().size(), 1);
        EXPECT_TRUE(script.shown()[0].text.startsWith(QStringLiteral("O arquivo %1 está danificado:\r%2")
                                                         .arg(dados, QString::fromUtf8(caso.causa))))
            << script.shown()[0].text.toStdString();
        EXPECT_TRUE(script.shown()[0].text.endsWith("(Sistema > Recuperar Cópia de Segurança)."));
        EXPECT_EQ(script.shown()[0].icon, gui::Icon::Critical);
        ASSERT_NE(JanelaPrincipal(), nullptr);
        EXPECT_TRUE(JanelaPrincipal()->isVisible());
        EXPECT_FALSE(BancoDados.isOpen());
        // Unlike a held LOGON32.MDB, a refused data file keeps the data folder known, so a restore
        // can put a backup there.
        EXPECT_EQ(CaminhoDados, program.path());
        ASSERT_TRUE(arquivo.open(QIODevice::ReadOnly));
        EXPECT_EQ(arquivo.readAll(), antes);
        arquivo.close();
        // Each pass ends the start itself, since TearDown runs only after the last case.
        EncerraInicio();
    }
}

}  // namespace
