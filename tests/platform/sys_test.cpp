// pt-BR number texts and the case-insensitive file services.
#include "platform/sys/NumberText.h"
#include "platform/sys/Process.h"
#include "platform/sys/Registry.h"
#include "platform/sys/Sys.h"
#include "tests/support/FileSizeLimit.h"
#include "tests/support/Programs.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <gtest/gtest.h>

#include <cerrno>
#include <cmath>

#include <sys/wait.h>

namespace {

TEST(NumberText, Formats)
{
    const struct {
        double value;
        const char* plain;
        const char* fixed;
        const char* grouped;
    } cases[] = {
        {9.6, "9,6", "9,60", "9,60"},
        {-8, "-8", "-8,00", "-8,00"},
        {17.5, "17,5", "17,50", "17,50"},
        {-3.25, "-3,25", "-3,25", "-3,25"},
        {0, "0", "0,00", "0,00"},
        {-0.0, "0", "0,00", "0,00"},
        {1.0 / 3.0, "0,333333333333333", "0,33", "0,33"},
        {-2.9 + 4.9, "2", "2,00", "2,00"},
        {1234567.891, "1234567,891", "1234567,89", "1.234.567,89"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(sys::plainNumber(c.value).toStdString(), c.plain) << c.value;
        EXPECT_EQ(sys::fixed2(c.value).toStdString(), c.fixed) << c.value;
        EXPECT_EQ(sys::grouped2(c.value).toStdString(), c.grouped) << c.value;
    }
}

TEST(NumberText, ReadsTypedNumbersOneWay)
{
    const struct {
        const char* text;
        // value is what the text gives in a box that takes decimals; whole is what it gives in a
        // box that takes only whole numbers.
        std::optional<double> value;  // in a box that takes decimals
        std::optional<double> whole;  // in a box that takes whole numbers
    } cases[] = {
        // decimal comma, points grouping thousands before it
        {"8,5", 8.5, std::nullopt},
        {"-0,75", -0.75, std::nullopt},
        {",5", 0.5, std::nullopt},
        {"12,", 12.0, std::nullopt},
        {"1.234,5", 1234.5, std::nullopt},
        {"1.234.567,89", 1234567.89, std::nullopt},
        {"1.500,00", 1500.0, std::nullopt},
        {"1234,5", 1234.5, std::nullopt},
        // points alone: thousands in groups of three, or a decimal mark before one or two digits
        {"2.500", 2500.0, 2500.0},
        {"1.234.567", 1234567.0, 1234567.0},
        {"-1.600", -1600.0, -1600.0},
        {"7.5", 7.5, std::nullopt},
        {"12.50", 12.5, std::nullopt},
        {"-.5", -0.5, std::nullopt},
        // plain whole numbers
        {" 3 ", 3.0, 3.0},
        {"+5", 5.0, 5.0},
        {"007", 7.0, 7.0},
        {"-0", 0.0, 0.0},
        // any other point is refused
        {"1.2345", std::nullopt, std::nullopt},
        {"1.23.4", std::nullopt, std::nullopt},
        {"1.23,5", std::nullopt, std::nullopt},
        {"1.234567,8", std::nullopt, std::nullopt},
        {"0.500", std::nullopt, std::nullopt},
        {"12.345.6", std::nullopt, std::nullopt},
        {"5.", std::nullopt, std::nullopt},
        {".", std::nullopt, std::nullopt},
        {"1,2.3", std::nullopt, std::nullopt},
        // no number at all
        {"", std::nullopt, std::nullopt},
        {"  ", std::nullopt, std::nullopt},
        {"abc", std::nullopt, std::nullopt},
        {",", std::nullopt, std::nullopt},
        {"-", std::nullopt, std::nullopt},
        {"1,2,3", std::nullopt, std::nullopt},
        {"7:30", std::nullopt, std::nullopt},
        {"1e10", std::nullopt, std::nullopt},
        {"2E3", std::nullopt, std::nullopt},
        {"inf", std::nullopt, std::nullopt},
        {"0x1A", std::nullopt, std::nullopt},
        {"- 5", std::nullopt, std::nullopt},
        {"R$ 5", std::nullopt, std::nullopt},
        {"1 500", std::nullopt, std::nullopt},
    };
    // For every text, isNumeric must agree with parseNumber. parseWholeNumber takes fewer texts:
    // "1.500,00" reads as 1500 in a decimal box but is refused as a whole number, and "7.5" is 7,5
    // with no whole reading.
    for (const auto& c : cases) {
        const QString text = QString::fromUtf8(c.text);
        // Points are read by the digits after them. "2.500" is 2500, while "7.5" and "12.50" are
        // decimals. "1.2345", "1.23,5" and "0.500" are refused.
        EXPECT_EQ(sys::parseNumber(text), c.value) << c.text;
        EXPECT_EQ(sys::isNumeric(text), c.value.has_value()) << c.text;
        EXPECT_EQ(sys::parseWholeNumber(text), c.whole) << c.text;
    }
}

TEST(Files, FoundWithoutRegardToCaseAndCopiedWhole)
{
    QTemporaryDir dir;
    const QString original = dir.filePath("Saldos.rpt");
    QFile out(original);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write("conteúdo");
    out.close();
    // The owner execute bit is set so the copy below has a permission to keep.
    QFile::setPermissions(original, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    // findFile returns the path as spelled on disk, whatever case it was asked for in.
    EXPECT_EQ(sys::findFile(dir.filePath("SALDOS.RPT")), original);
    EXPECT_TRUE(sys::fileExists(dir.filePath("saldos.rpt")));
    EXPECT_FALSE(sys::fileExists(dir.filePath("Extrato.rpt")));
    // A folder missing from the path counts as not found; it throws nothing.
    EXPECT_FALSE(sys::fileExists(dir.filePath("nada/Saldos.rpt")));

    // The copy replaces an existing target of another spelling and keeps the executable bit.
    QFile old(dir.filePath("COPIA.RPT"));
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("antigo, mais longo que o novo");
    old.close();
    // The target is spelled copia.rpt while COPIA.RPT exists. The copy writes over COPIA.RPT,
    // cutting off its longer old content, and creates no second file.
    sys::copyFile(dir.filePath("SALDOS.RPT"), dir.filePath("copia.rpt"));
    QFile copy(dir.filePath("COPIA.RPT"));
    ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
    EXPECT_EQ(copy.readAll(), QByteArray("conteúdo"));
    EXPECT_TRUE(copy.permissions() & QFile::ExeOwner);
    EXPECT_FALSE(QFile::exists(dir.filePath("copia.rpt")));
    // A source missing in every spelling throws std::runtime_error.
    EXPECT_THROW(sys::copyFile(dir.filePath("nada.rpt"), dir.filePath("x.rpt")), std::runtime_error);

    // joinPath puts exactly one slash between folder and name. A root folder gives no double
    // slash, and an empty folder still gives a path from the root.
    EXPECT_EQ(sys::joinPath("/dados", "DADOS32.MDB"), QStringLiteral("/dados/DADOS32.MDB"));
    EXPECT_EQ(sys::joinPath("/", "DADOS32.MDB"), QStringLiteral("/DADOS32.MDB"));
    EXPECT_EQ(sys::joinPath("", "DADOS32.MDB"), QStringLiteral("/DADOS32.MDB"));
}

TEST(Files, ReplacedInOneStep)
{
    QTemporaryDir dir;
    // The ASSERT inside the lambda returns only from the lambda, which works because it returns
    // void.
    const auto write = [&](const QString& name, const QByteArray& content) {
        QFile out(dir.filePath(name));
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(content);
    };
    const auto read = [&](const QString& name) {
        QFile in(dir.filePath(name));
        return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray("(nenhum)");
    };
    write("DADOS32.MDB", "antigo");
    write("DADOSNEW.MDB", "novo");
    // The target is found as DADOS32.MDB in another case and replaced. The source name disappears,
    // and no lower-case file is created.
    sys::replaceFile(dir.filePath("DADOSNEW.MDB"), dir.filePath("dados32.mdb"));
    EXPECT_EQ(read("DADOS32.MDB"), QByteArray("novo"));
    EXPECT_FALSE(QFile::exists(dir.filePath("DADOSNEW.MDB")));
    EXPECT_FALSE(QFile::exists(dir.filePath("dados32.mdb")));

    // A failed replacement leaves the target alone.
    EXPECT_THROW(sys::replaceFile(dir.filePath("DADOSNEW.MDB"), dir.filePath("DADOS32.MDB")), std::runtime_error);
    // The first call moved the source away, so this call has nothing to move and throws.
    // DADOS32.MDB still holds novo.
    EXPECT_EQ(read("DADOS32.MDB"), QByteArray("novo"));
}

// A copy that keeps what exists: whatever stands under the name, in any
// letter case and a link (even a dangling one) too, stays as it was.
TEST(Files, CopyThatKeepsTheExistingNeverTakesItsName)
{
    const struct {
        const char* name;
        const char* existing;  // "" : nothing; "dir" : a folder; "link" : a dangling link; else a file
        const char* existingName;
        bool copied;
    } cases[] = {
        {"missing", "", "", true},
        {"same name", "dados do usuário", "DADOS32.MDB", false},
        {"other letter case", "dados do usuário", "Dados32.mdb", false},
        {"a dangling link", "link", "DADOS32.MDB", false},
        {"a folder", "dir", "DADOS32.MDB", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        QFile source(dir.filePath("novo.mdb"));
        ASSERT_TRUE(source.open(QIODevice::WriteOnly));
        source.write("vazio");
        source.close();
        // The existing entry is made in the case's own spelling, while the copy always aims at
        // DADOS32.MDB.
        const QString existing = dir.filePath(QString("destino/") + c.existingName);
        QDir(dir.path()).mkpath("destino");
        const QByteArray kind = c.existing;
        if (kind == "dir") {
            QDir().mkpath(existing + "/dentro");
        } else if (kind == "link") {
            // The link points to a path that does not exist, so Keep must treat the link entry
            // itself as taking the name.
            ASSERT_TRUE(QFile::link("/compartilhamento/fora/DADOS32.MDB", existing));
        } else if (!kind.isEmpty()) {
            QFile old(existing);
            ASSERT_TRUE(old.open(QIODevice::WriteOnly));
            old.write(kind);
        }

        const QString target = dir.filePath("destino/DADOS32.MDB");
        bool copied = true;
        try {
            // With sys::Existing::Keep, the copy throws when anything stands under the target name
            // in any case, and leaves it untouched.
            sys::copyFile(source.fileName(), target, sys::Existing::Keep);
        } catch (const std::runtime_error& e) {
            copied = false;
            EXPECT_TRUE(QString::fromUtf8(e.what()).contains("já existe um arquivo com esse nome")) << e.what();
        }
        EXPECT_EQ(copied, c.copied);
        QFile now(target);
        if (c.copied) {
            ASSERT_TRUE(now.open(QIODevice::ReadOnly));
            EXPECT_EQ(now.readAll(), QByteArray("vazio"));
        } else if (kind == "link") {
            EXPECT_EQ(QFileInfo(existing).symLinkTarget(), "/compartilhamento/fora/DADOS32.MDB");
        } else if (kind == "dir") {
            EXPECT_TRUE(QFileInfo::exists(existing + "/dentro"));
        } else {
            QFile old(existing);
            ASSERT_TRUE(old.open(QIODevice::ReadOnly));
            EXPECT_EQ(old.readAll(), kind);
        }
        // Nothing else is left in the folder, no temporary file either.
        EXPECT_EQ(QDir(dir.filePath("destino")).entryList(QDir::AllEntries | QDir::System | QDir::Hidden |
                                                           QDir::NoDotAndDotDot),
                  QStringList{c.copied ? "DADOS32.MDB" : c.existingName});
    }
}

// A write that fails part-way (here the file-size limit; a full disk alike)
// leaves the target as it was and no temporary file, and says why.
TEST(Files, CopyThatCannotBeWrittenWholeChangesNothing)
{
    const struct {
        const char* name;
        const char* oldTarget;  // nullptr: no target before
    } cases[] = {{"no target before", nullptr}, {"target kept", "the old target"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        QFile source(dir.filePath("TEMPO32.MDB"));
        ASSERT_TRUE(source.open(QIODevice::WriteOnly));
        // A 256 KB source against a 64 KB file-size limit, so the copy must fail part-way through.
        source.write(QByteArray(256 * 1024, 'x'));
        source.close();
        const QString target = dir.filePath("dados/TEMPO32.MDB");
        QDir(dir.path()).mkdir("dados");
        if (c.oldTarget) {
            QFile old(target);
            ASSERT_TRUE(old.open(QIODevice::WriteOnly));
            old.write(c.oldTarget);
        }

        QString error;
        try {
            // The limit is created inside the try, so it is released when the block ends, whether
            // the copy threw or not.
            testing_support::FileSizeLimit limit(64 * 1024);
            sys::copyFile(source.fileName(), target);
        } catch (const std::runtime_error& e) {
            error = QString::fromUtf8(e.what());
        }

        // The error names the target and gives the cause in pt-BR words.
        EXPECT_TRUE(error.contains(target)) << error.toStdString();
        EXPECT_TRUE(error.contains("o arquivo excede o tamanho permitido")) << error.toStdString();
        // Hidden files are listed too. The folder holds only the old target, or nothing, so no
        // partial or temporary file remains.
        EXPECT_EQ(QDir(dir.filePath("dados")).entryList(QDir::Files | QDir::Hidden),
                  c.oldTarget ? QStringList{"TEMPO32.MDB"} : QStringList{});
        if (c.oldTarget) {
            QFile old(target);
            ASSERT_TRUE(old.open(QIODevice::ReadOnly));
            EXPECT_EQ(old.readAll(), QByteArray(c.oldTarget));
        }
    }
    // errorText turns an errno value into a pt-BR text.
    EXPECT_EQ(sys::errorText(ENOSPC), QStringLiteral("o disco está cheio"));
}

}  // namespace

namespace {

TEST(Registry, KeysAndTextValuesUnderTheMachineRoot)
{
    using namespace sys::registry;
    QTemporaryDir machine;
    // The machine root is set to a temporary folder through this variable and unset at the end, so
    // keys are written there.
    qputenv("ORVAN_MACHINE_ROOT", machine.path().toUtf8());
    const QString tools = QStringLiteral("SOFTWARE\\Microsoft\\Shared Tools\\MSINFO");

    // Before createKey, neither the key nor its value exists; readText's result is false in a
    // boolean test when the value is missing.
    EXPECT_FALSE(keyExists(Root::LocalMachine, tools));
    EXPECT_FALSE(readText(Root::LocalMachine, tools, QStringLiteral("PATH")));

    ASSERT_TRUE(createKey(Root::LocalMachine, tools));
    // Creating a nested key makes its parent keys exist as well.
    EXPECT_TRUE(keyExists(Root::LocalMachine, QStringLiteral("SOFTWARE\\Microsoft")));
    // A new key has no values until writeText.
    EXPECT_FALSE(readText(Root::LocalMachine, tools, QStringLiteral("PATH")));

    ASSERT_TRUE(writeText(Root::LocalMachine, tools, QStringLiteral("PATH"), QStringLiteral("/opt/Sys Info/msinfo")));
    EXPECT_EQ(readText(Root::LocalMachine, tools, QStringLiteral("PATH")), QStringLiteral("/opt/Sys Info/msinfo"));
    // Each root key is a tree of its own.
    EXPECT_FALSE(keyExists(Root::CurrentUser, tools));
    qunsetenv("ORVAN_MACHINE_ROOT");
}

}  // namespace

namespace {

// Only a whole program of this machine that its loader loads passes; each
// refusal says why.
TEST(Programs, WholeProgramForThisMachine)
{
    using namespace testing_support;
    const QByteArray whole = wholeProgram();
    ASSERT_GT(whole.size(), 4096);
    QByteArray otherMachine = whole;
    // Flipping bits of byte 18 builds the case named another machine's.
    otherMachine[18] = char(otherMachine[18] ^ 0x7f);
    QByteArray otherClass = whole;
    // Swapping 1 and 2 at byte 4 builds the case named another word size.
    otherClass[4] = char(otherClass[4] == 1 ? 2 : 1);
    const struct {
        const char* name;
        QByteArray bytes;
        const char* cause;  // empty: a program
        bool executable = true;
    } cases[] = {
        {"this machine's, whole", whole, ""},
        {"cut in half", whole.left(whole.size() / 2), "incompleto"},
        {"the first 8 KB: cut in its segments", whole.left(8192), "o segmento"},
        {"without its section table", withoutSectionTable(whole), "tabela de seções"},
        {"only the header", whole.left(64), "incompleto"},
        {"another machine's", otherMachine, "outro tipo de computador"},
        {"another word size", otherClass, "outro tipo de computador"},
        {"another loader", withOtherLoader(whole), "carregador"},
        {"a compiled object", objectFile(), "não é um programa executável"},
        {"a script", "#!/bin/sh\ntouch ran\n", "não é um programa deste sistema"},
        {"a Windows program", QByteArray("MZ") + QByteArray(4000, '\0'), "não é um programa deste sistema"},
        {"empty", {}, "não é um programa deste sistema"},
        {"not executable", whole, "permissão de execução", false},
        {"a whole program that leaves a mark when it runs", scriptedProgram(), ""},
    };
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // The scripted program would leave a mark at this path if it ran. The checks at the end prove
    // checkProgram never runs what it checks.
    qputenv("ORVAN_TEST_MARK", dir.filePath(QStringLiteral("ran")).toUtf8());
    ASSERT_FALSE(objectFile().isEmpty());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = dir.filePath(QStringLiteral("programa"));
        // All cases share one path, so the previous case's file is removed first.
        QFile::remove(path);
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(c.bytes);
        file.close();
        // Owner read and write always; owner execute unless the case clears it.
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | (c.executable ? QFile::ExeOwner : QFile::Permissions()));
        // An empty string means the file is accepted as a program; otherwise it holds the cause in
        // words.
        const QString cause = sys::checkProgram(path);
        if (*c.cause == '\0')
            EXPECT_EQ(cause, QString());
        else
            EXPECT_TRUE(cause.contains(QString::fromUtf8(c.cause))) << cause.toStdString();
    }
    qunsetenv("ORVAN_TEST_MARK");
    // Checked, never run.
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("ran"))));
    // The current folder is checked too, in case a mark was written under a relative name.
    EXPECT_FALSE(QFile::exists(QStringLiteral("ran")));
}

TEST(Programs, Names)
{
    // .exe is dropped from orvan.exe and Update.exe, and orvan gets a capital O. MSINFO32.EXE
    // comes back unchanged.
    EXPECT_EQ(sys::programFileName(QStringLiteral("orvan.exe")), QStringLiteral("Orvan"));
    EXPECT_EQ(sys::programFileName(QStringLiteral("Update.exe")), QStringLiteral("Update"));
    EXPECT_EQ(sys::programFileName(QStringLiteral("MSINFO32.EXE")), QStringLiteral("MSINFO32.EXE"));
}

// A program's word and its end may reach a busy watcher at once: what it
// said before it ended counts, whatever its status; an end without a word
// is still one.
TEST(Programs, StartWatchedTakesWhatTheProgramSaidBeforeItsEnd)
{
    const struct {
        const char* name;
        const char* does;   // what the program does (StartProgram.cpp)
        const char* cause;  // empty: it came up
    } cases[] = {
        {"says that it is up, then ends with an error", "up-error", ""},
        {"ends with an error", "error", "ele terminou ao iniciar com o código de erro 3"},
    };
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString mark = dir.filePath(QStringLiteral("marca"));
    qputenv("ORVAN_TEST_MARK", mark.toUtf8());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(mark);
        // Tells the started program which behaviour to act out, as named in the case.
        qputenv("ORVAN_TEST_START", c.does);
        // The watcher is held up, once it runs, until the program has ended.
        qint64 pid = 0;
        QObject busy;
        // Runs on the event loop while startWatched waits. It polls the mark file every 10 ms, for
        // up to 60 s, until a full line arrives. It takes the third field as the pid and blocks
        // until that process ends, so the program's word and its end are both pending when the
        // watcher resumes.
        QTimer::singleShot(0, &busy, [&] {
            QElapsedTimer guard;
            guard.start();
            QByteArray line;
            while (!line.endsWith('\n') && guard.elapsed() < 60000) {
                QThread::msleep(10);
                line = testing_support::fileBytes(mark);
            }
            // With fewer than three fields, value(2) is empty and the pid stays 0, so no waitpid
            // follows.
            pid = line.trimmed().split(' ').value(2).toLongLong();
            EXPECT_TRUE(testing_support::waitForEnd(pid)) << "the program did not end";
        });
        // 600000 ms is the time startWatched allows. The program ends long before, because the
        // blocked watcher waits for it.
        const sys::StartWatch watch = sys::startWatched(QStringLiteral(ORVAN_TEST_START), 600000);
        EXPECT_TRUE(watch.started);
        // up holds exactly when cause is empty. In "up-error" the program said it was up, so it
        // counts as up even though it then ended with an error.
        EXPECT_EQ(watch.up, *c.cause == '\0');
        EXPECT_EQ(watch.cause, QString::fromUtf8(c.cause));
        // One that came up is left to run on: it has ended.
        if (watch.up && pid > 0)
            ::waitpid(pid_t(pid), nullptr, WNOHANG);
    }
    qunsetenv("ORVAN_TEST_START");
    qunsetenv("ORVAN_TEST_MARK");
}

TEST(Files, WriteFileReplacesWhole)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Atualizacao.txt"));
    QFile old(path);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("a much longer old content\n");
    old.close();
    // Found without regard to case, kept under its own spelling.
    sys::writeFile(dir.filePath(QStringLiteral("ATUALIZACAO.TXT")), "201402\n");
    QFile now(path);
    ASSERT_TRUE(now.open(QIODevice::ReadOnly));
    EXPECT_EQ(now.readAll(), QByteArray("201402\n"));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"Atualizacao.txt"});
    // A target folder that does not exist makes writeFile throw.
    EXPECT_THROW(sys::writeFile(dir.filePath(QStringLiteral("no/such/folder.txt")), "x"), std::runtime_error);
}

// A data file's link is written through, as the user set it up; under a
// name of the writer's own, what stands there is replaced and never written
// through, and a file under another letter case is another file.
TEST(Files, WriteFileFollowsADataFilesLinkButReplacesUnderAnOwnName)
{
    // An entry as it stands, links not followed.
    const auto comoEsta = [](const QString& caminho) -> QByteArray {
        const QFileInfo info(caminho);
        // isSymLink is checked before isDir, so a link to a folder reports link, not dir.
        if (info.isSymLink())
            return "link";
        QFile arquivo(caminho);
        if (info.isDir())
            return "dir";
        return arquivo.open(QIODevice::ReadOnly) ? "file:" + arquivo.readAll() : QByteArray("none");
    };
    const struct {
        const char* nome;
        const char* estaAli;  // under the name: "link" to the user's file, "link-dir", "dangling", "CASE"
        sys::Name forma;
        const char* depoisNoNome;
        const char* depoisDoUsuario;  // the user's file (NOME.TXT for "CASE")
    } casos[] = {
        {"a data file's link", "link", sys::Name::Found, "link", "file:novo"},
        {"a data file in another case", "CASE", sys::Name::Found, "none", "file:novo"},
        {"an own name's link", "link", sys::Name::Own, "file:novo", "file:do usuário"},
        {"an own name's link to a folder", "link-dir", sys::Name::Own, "file:novo", "dir"},
        {"an own name's dangling link", "dangling", sys::Name::Own, "file:novo", "none"},
        {"an own name in another case", "CASE", sys::Name::Own, "file:novo", "file:do usuário"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        QTemporaryDir dir;
        const QByteArray estaAli = c.estaAli;
        QString usuario = dir.filePath(QStringLiteral("Documentos/notas.txt"));
        QDir(dir.path()).mkpath(QStringLiteral("Documentos/pasta"));
        // In the CASE cases, the user's file is NOME.TXT, and no link is made under nome.txt.
        if (estaAli == "CASE")
            usuario = dir.filePath(QStringLiteral("NOME.TXT"));
        // In link-dir, the link under nome.txt points to the folder Documentos/pasta.
        if (estaAli == "link-dir")
            usuario = dir.filePath(QStringLiteral("Documentos/pasta"));
        // For dangling the user's file is never created; for link-dir the target is the folder
        // made above.
        if (estaAli != "dangling" && estaAli != "link-dir") {
            QFile arquivo(usuario);
            ASSERT_TRUE(arquivo.open(QIODevice::WriteOnly));
            arquivo.write("do usuário");
        }
        const QString nome = dir.filePath(QStringLiteral("nome.txt"));
        if (estaAli != "CASE") {
            ASSERT_TRUE(QFile::link(usuario, nome));
        }
        // Name::Found finds the name in any case and writes through its link. Name::Own replaces
        // whatever stands under the exact name, a link included, with a new file.
        sys::writeFile(nome, "novo", c.forma);
        EXPECT_EQ(comoEsta(nome), QByteArray(c.depoisNoNome));
        EXPECT_EQ(comoEsta(usuario), QByteArray(c.depoisDoUsuario));
        // Documentos/pasta stays empty, so the link-dir case wrote nothing into the linked folder.
        EXPECT_EQ(QDir(dir.filePath(QStringLiteral("Documentos/pasta"))).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
                  QStringList());
    }
}

}  // namespace
