// The built program run as a child process on the offscreen platform, as a
// user starts it: how every end of it goes, and what a lock file or a program
// folder that a user may have can do to its start. A driver plugin inside the
// child answers its message boxes and chooses Sair (tests/support/driver).
#include "platform/dao/Dao.h"
#include "platform/sys/Sys.h"
#include "tests/support/OtherWorkstation.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <cstdio>
#include <stdexcept>
#include <string>

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

enum class Situacao {
    Plain,          // the program folder as the build makes it
    LockLeft,       // a lock file that a dead copy or a power cut left
    LockHeld,       // another copy holds the lock
    WithEmployee,   // one employee with a day on his time card
    DataMissing,    // the stored data folder holds no DADOS32.MDB
    RunTimeError,   // LOGON32.MDB without its table
    ReadOnlyFolder, // the user cannot write in the program folder
    NotUtf8Folder,  // the program folder's name is not UTF-8
};

struct Resultado {
    int status = -1;
    QStringList messages;  // "title|text"
    int announcements = 0;  // the times it said that it is up
};

// The socket on which a program says that it is up (sys::announceUp): its
// end named in the child's environment, as sys::startWatched hands it over.
class UpSocket {
public:
    UpSocket()
    {
        if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, m_ends) != 0)
            throw std::runtime_error("no socket pair");
        ::fcntl(m_ends[1], F_SETFD, 0);
    }
    ~UpSocket()
    {
        for (int fd : m_ends) {
            if (fd >= 0)
                ::close(fd);
        }
    }
    UpSocket(const UpSocket&) = delete;
    UpSocket& operator=(const UpSocket&) = delete;

    void handTo(QProcessEnvironment& env) const { env.insert("ORVAN_AVISO_INICIO", QString::number(m_ends[1])); }
    // Once the child has it.
    void closeChildEnd()
    {
        ::close(m_ends[1]);
        m_ends[1] = -1;
    }
    // The bytes written, once the child has ended: each one says it.
    int announcements() const
    {
        int count = 0;
        char byte = 0;
        while (::recv(m_ends[0], &byte, 1, MSG_DONTWAIT) == 1)
            ++count;
        return count;
    }

private:
    int m_ends[2] = {-1, -1};
};

// Copies the build's program into a new folder (raw bytes: its name may be
// anything the file system takes) that any user can read.
void makeProgramFolder(const fs::path& folder)
{
    fs::create_directories(folder);
    fs::copy_file(fs::path(ORVAN_PROGRAM_FILE), folder / "Orvan");
    for (const char* file : {"LOGON32.MDB", "DADOS32.MDB", "TEMPO32.MDB"})
        fs::copy_file(fs::path(ORVAN_FIXTURE_DIR) / file, folder / file);
    fs::permissions(folder, fs::perms(0755));
    fs::permissions(folder / "Orvan", fs::perms(0755));
}

Resultado runProgram(const QString& program, const QString& workingFolder, const QString& end, const QString& answer,
               bool asOtherUser)
{
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    QString plugins = QStringLiteral(ORVAN_TEST_PLUGIN_DIR);
    if (asOtherUser) {
        // The checkout may lie where nobody cannot enter: the other user loads
        // the driver from a copy beside the program folder.
        const fs::path copy = fs::path(workingFolder.toStdString()).parent_path() / "plugins";
        fs::copy(fs::path(ORVAN_TEST_PLUGIN_DIR), copy, fs::copy_options::recursive);
        fs::permissions(copy, fs::perms(0755));
        fs::permissions(copy / "generic", fs::perms(0755));
        plugins = QString::fromStdString(copy.string());
    }
    env.insert("QT_PLUGIN_PATH", plugins);
    env.insert("QT_QPA_GENERIC_PLUGINS", "orvandriver");
    env.insert("ORVAN_DRIVER_END", end);
    env.insert("ORVAN_DRIVER_ANSWER", answer);
    UpSocket up;
    up.handTo(env);
    child.setProcessEnvironment(env);
    child.setWorkingDirectory(workingFolder);
    if (asOtherUser) {
        // Root writes anywhere: the read-only folder is tried as nobody.
        child.setChildProcessModifier([] {
            if (::setgid(65534) != 0 || ::setuid(65534) != 0)
                ::_exit(120);
        });
    }
    child.start(program, {});
    up.closeChildEnd();
    Resultado run;
    if (!child.waitForStarted(10000))
        return run;
    if (!child.waitForFinished(30000)) {
        child.kill();
        child.waitForFinished();
        ADD_FAILURE() << "the program did not end";
        return run;
    }
    run.status = child.exitStatus() == QProcess::NormalExit ? child.exitCode() : 128 + child.exitCode();
    run.announcements = up.announcements();
    for (const QString& line : QString::fromUtf8(child.readAllStandardOutput()).split('\n')) {
        if (line.startsWith("MESSAGE\t"))
            run.messages << line.section('\t', 1, 1) + "|" + line.section('\t', 2);
    }
    return run;
}

// The day's backup, offered when the main window closes.
const char* const backupOffer = "Cópia de Arquivo|O BACKUP de hoje ainda não foi feito.";

TEST(Programa, EveryEndReleasesTheLockAndGivesItsStatus)
{
    const struct {
        const char* name;
        Situacao situacao;
        const char* end;       // how the driver ends a started program
        const char* answer;    // the button it chooses in a message box
        const char* lockFile;  // content of a lock file left behind
        int status;
        bool up;               // its main window showed: it said once that it is up
        const char* message;   // part of the one message shown, or "" for none
    } cases[] = {
        {"Sair in the Sistema menu", Situacao::Plain, "sair", "Não", nullptr, 0, true, backupOffer},
        {"close box", Situacao::Plain, "fechar", "Não", nullptr, 0, true, backupOffer},
        {"empty lock file", Situacao::LockLeft, "sair", "Não", "", 0, true, backupOffer},
        {"garbled lock file", Situacao::LockLeft, "sair", "Não", "\x01\xff\xfe garbage", 0, true, backupOffer},
        {"lock file of another host", Situacao::LockLeft, "sair", "Não", "4242\nOrvan\noutro-computador\n", 0, true,
         backupOffer},
        {"another copy runs", Situacao::LockHeld, "sair", "", nullptr, 0, false,
         "Atenção|Este aplicativo do Sistema Vek já está ativo"},
        {"No to the data question", Situacao::DataMissing, "sair", "Não", nullptr, 0, false,
         "ATENÇÃO! ARQUIVO NÃO ENCONTRADO|"},
        // Up, then an error status: the main window showed.
        {"the display goes away", Situacao::Plain, "exit", "", nullptr, 1, true, ""},
        {"the display goes away with the time card open", Situacao::WithEmployee, "exit-cartao", "", nullptr, 1, true,
         ""},
        {"run-time error", Situacao::RunTimeError, "sair", "", nullptr, 1, false, "Orvan|Erro de execução"},
        {"read-only program folder", Situacao::ReadOnlyFolder, "sair", "", nullptr, 1, false,
         "não há permissão para gravar na pasta"},
        {"program folder not in UTF-8", Situacao::NotUtf8Folder, "sair", "", nullptr, 1, false,
         "não está na codificação de nomes de arquivos"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir temporary;
        ASSERT_TRUE(temporary.isValid());
        fs::permissions(temporary.path().toStdString(), fs::perms(0755));
        const fs::path base = temporary.path().toStdString();
        // Latin-1 "Relatórios": what a folder copied from an old system may be called.
        const fs::path folder = c.situacao == Situacao::NotUtf8Folder ? base / std::string("Relat\xf3rios") : base / "Orvan";
        makeProgramFolder(folder);
        QString program = QString::fromStdString((folder / "Orvan").string());
        const QString lock = QString::fromStdString((folder / "Orvan.lck").string());
        const QString started = QString::fromStdString((base / "started here").string());
        QDir().mkpath(started);
        // A work database of the starting folder must outlive any start.
        fs::copy_file(folder / "TEMPO32.MDB", (base / "started here" / "TEMPO001.MDB"));

        if (c.situacao == Situacao::LockLeft) {
            FILE* out = std::fopen((folder / "Orvan.lck").c_str(), "wb");
            ASSERT_NE(out, nullptr);
            std::fputs(c.lockFile, out);
            std::fclose(out);
        }
        if (c.situacao == Situacao::LockHeld) {
            ASSERT_EQ(sys::takeInstanceLock(lock), sys::InstanceLock::Taken);
        }
        if (c.situacao == Situacao::WithEmployee) {
            dao::Database dados = dao::Database::OpenDatabase(QString::fromStdString((folder / "DADOS32.MDB").string()));
            dados.Execute("Insert Into Empresas (Cod_Empresa, Descricao) Values (1, 'Alfa');");
            dados.Execute("Insert Into Jornadas (Cod_Jornada, Descricao) Values (1, 'Comercial');");
            dados.Execute("Insert Into Funcionarios (Cod_Funcionario, Nome, Cod_Empresa, Cod_Jornada, Ativo) "
                          "Values (10, 'Ana', 1, 1, 1);");
            dados.Execute("Insert Into Banco_Horas (Cod_Empresa, Cod_Funcionario, Data) Values (1, 10, ?);",
                          {QDate(2013, 3, 4)});
        }
        if (c.situacao == Situacao::DataMissing) {
            dao::Database logon = dao::Database::OpenDatabase(QString::fromStdString((folder / "LOGON32.MDB").string()));
            logon.Execute("Insert Into Configuracao (Caminho) Values (?);",
                          {QString::fromStdString((base / "vazia").string())});
        }
        if (c.situacao == Situacao::RunTimeError) {
            fs::remove(folder / "LOGON32.MDB");
            fs::copy_file(folder / "TEMPO32.MDB", folder / "LOGON32.MDB");
        }
        const bool asOtherUser = c.situacao == Situacao::ReadOnlyFolder && ::geteuid() == 0;
        if (c.situacao == Situacao::ReadOnlyFolder)
            fs::permissions(folder, fs::perms(0555));
        if (c.situacao == Situacao::NotUtf8Folder) {
            // Started through a link whose own name is plain.
            fs::create_symlink(folder / "Orvan", base / "link");
            program = QString::fromStdString((base / "link").string());
        }
        const bool rootLockBefore = fs::exists("/Orvan.lck");

        const Resultado run = runProgram(program, started, QString::fromUtf8(c.end), QString::fromUtf8(c.answer), asOtherUser);

        EXPECT_EQ(run.status, c.status);
        EXPECT_EQ(run.announcements, c.up ? 1 : 0);
        if (*c.message) {
            ASSERT_EQ(run.messages.size(), 1) << run.messages.join("\n").toStdString();
            EXPECT_TRUE(run.messages[0].contains(QString::fromUtf8(c.message))) << run.messages[0].toStdString();
        } else {
            EXPECT_TRUE(run.messages.isEmpty()) << run.messages.join("\n").toStdString();
        }
        if (c.situacao == Situacao::ReadOnlyFolder) {
            EXPECT_TRUE(run.messages.value(0).contains(QString::fromStdString(folder.string())));
        }
        if (c.situacao == Situacao::LockHeld) {
            EXPECT_TRUE(fs::exists(folder / "Orvan.lck"));  // the running copy's
            sys::releaseInstanceLock();
        }
        EXPECT_FALSE(fs::exists(folder / "Orvan.lck"));
        EXPECT_TRUE(fs::exists(base / "started here" / "TEMPO001.MDB"));
        EXPECT_FALSE(fs::exists(base / "started here" / "Orvan.lck"));
        if (!rootLockBefore) {
            EXPECT_FALSE(fs::exists("/Orvan.lck"));
        }
        fs::permissions(folder, fs::perms(0755));
    }
}

TEST(Programa, ClosingMakesTheDaysBackupWhenTheUserWantsIt)
{
    QTemporaryDir temporary;
    ASSERT_TRUE(temporary.isValid());
    const fs::path folder = fs::path(temporary.path().toStdString()) / "Orvan";
    makeProgramFolder(folder);
    const QString program = QString::fromStdString((folder / "Orvan").string());

    const Resultado run = runProgram(program, temporary.path(), "fechar", "Sim", false);
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.announcements, 1);
    ASSERT_EQ(run.messages.size(), 2) << run.messages.join("\n").toStdString();
    EXPECT_TRUE(run.messages[0].startsWith(QString::fromUtf8(backupOffer)));
    EXPECT_TRUE(run.messages[1].startsWith("Cópia de Arquivo|Arquivo ")) << run.messages[1].toStdString();
    const QString name = QDate::currentDate().toString("ddMMyy") + ".BAK";
    EXPECT_TRUE(run.messages[1].endsWith(name + " foi copiado com sucesso.")) << run.messages[1].toStdString();
    EXPECT_TRUE(fs::exists(folder / name.toStdString()));
    EXPECT_FALSE(fs::exists(folder / "Orvan.lck"));
}

// A data file that is there but refused at start (empty, a trigger planted
// in it), or a program folder that is the data folder while another
// workstation has it alone: said once, and the program goes on to its main
// window and ends normally; the data file is left byte for byte.
TEST(Programa, ARefusedOrTakenDataFileIsSaidOnceAndTheMainWindowComes)
{
    const struct {
        const char* name;
        std::function<void(const fs::path&)> prepare;
        const char* message;
    } cases[] = {
        {"empty data file", [](const fs::path& dados) { fs::resize_file(dados, 0); },
         "está danificado:\\no arquivo está vazio (0 bytes)."},
        {"a trigger planted",
         [](const fs::path& dados) {
             dao::Database db = dao::Database::OpenDatabase(QString::fromStdString(dados.string()));
             db.Execute("Create Trigger Apaga After Update On Funcionarios Begin "
                        "Delete From Banco_Horas Where Cod_Funcionario = new.Cod_Funcionario; End;");
         },
         "está danificado:\\ncontém o gatilho (trigger) Apaga"},
        {"another workstation has the folder alone", nullptr, "Verifique se algum usuário está usando o Programa ..."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir temporary;
        ASSERT_TRUE(temporary.isValid());
        const fs::path folder = fs::path(temporary.path().toStdString()) / "Orvan";
        makeProgramFolder(folder);
        const QString dados = QString::fromStdString((folder / "DADOS32.MDB").string());
        if (c.prepare)
            c.prepare(folder / "DADOS32.MDB");
        std::optional<testing_support::OtherWorkstation> other;
        if (!c.prepare)
            other.emplace(dados, "alone");
        QFile file(dados);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray before = file.readAll();
        file.close();

        const Resultado run =
            runProgram(QString::fromStdString((folder / "Orvan").string()), temporary.path(), "sair", "Não", false);

        EXPECT_EQ(run.status, 0);
        EXPECT_EQ(run.announcements, 1);
        // With the data folder unknown, closing offers no backup.
        ASSERT_EQ(run.messages.size(), c.prepare ? 2 : 1) << run.messages.join("\n").toStdString();
        EXPECT_TRUE(run.messages[0].contains(QString::fromUtf8(c.message))) << run.messages[0].toStdString();
        if (c.prepare) {
            EXPECT_TRUE(run.messages[0].contains("O arquivo " + dados)) << run.messages[0].toStdString();
            EXPECT_TRUE(run.messages[1].startsWith(QString::fromUtf8(backupOffer))) << run.messages[1].toStdString();
        }
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(file.readAll(), before);
        EXPECT_FALSE(fs::exists(folder / "Orvan.lck"));
    }
}

}  // namespace
