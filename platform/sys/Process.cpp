/*
 * Starts and checks other programs. startProgram starts one detached through QProcess, unless a
 * handler set by setStartProgramHandler takes the start instead. startWatched spawns a program in
 * a session of its own and hands it one end of a socket pair, named in its environment. It then
 * runs a local event loop until the child writes a byte through announceUp, ends, or upMs pass.
 * runBounded runs a child under a data-memory limit and a parent-death signal, and kills it at a
 * deadline or on a stop request. checkProgram compares an ELF file with the running executable's
 * own headers, then has the shared loader trace its libraries without running it.
 */
#include "platform/sys/Process.h"

#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSocketNotifier>
#include <QTimer>

#include <array>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <optional>
#include <vector>

#include <elf.h>
#include <fcntl.h>
#include <link.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

// The process environment, whose entries startWatched copies into the spawned child's environment.
extern char** environ;

namespace sys {

namespace {
// When set, startProgram and startWatched call it instead of starting anything.
std::function<bool(const QString&, const QStringList&)> g_startHandler;

// What the ELF headers of a file say, read with the running program's own
// word size and byte order (a file of another kind is refused before).
struct ElfFacts {
    QString defect;        // why it is not a whole program; empty when it is one
    // Compared byte for byte with the running program's, so class, byte order and version must all
    // match.
    QByteArray ident;      // class, byte order, version
    quint16 machine = 0;
    QByteArray interpreter;  // the program interpreter named, empty for none
};

QByteArray readAt(QFile& file, qint64 offset, qint64 size)
{
    if (!file.seek(offset))
        return {};
    // Gives fewer bytes than asked when the file ends sooner; readElf checks the bounds before
    // each read it relies on.
    return file.read(size);
}

bool outside(quint64 offset, quint64 length, quint64 fileSize)
{
    // Compares the length with the room left after the offset, so no sum can overflow: offset 90
    // and length 20 in a 100-byte file give 20 > 10, outside.
    return offset > fileSize || length > fileSize - offset;
}

ElfFacts readElf(const QString& path, const ElfFacts* own)
{
    ElfFacts facts;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        facts.defect = QStringLiteral("não foi possível ler o arquivo: %1").arg(file.errorString());
        return facts;
    }
    const quint64 size = quint64(file.size());
    const QByteArray start = file.read(EI_NIDENT);
    if (start.size() < EI_NIDENT || !start.startsWith(ELFMAG)) {
        facts.defect = QStringLiteral("não é um programa deste sistema");
        return facts;
    }
    // The magic, class, data (byte order) and version fields, up to and including EI_VERSION.
    facts.ident = start.left(EI_VERSION + 1);
    // With own null, as when the running program reads itself, the comparisons are skipped.
    if (own && facts.ident != own->ident) {
        facts.defect = QStringLiteral("é um programa para outro tipo de computador");
        return facts;
    }
    ElfW(Ehdr) header{};
    // Read at this program's word size; the ident match above makes the file's class the same, so
    // the ElfW layout fits.
    const QByteArray headerBytes = readAt(file, 0, sizeof header);
    if (headerBytes.size() != qsizetype(sizeof header)) {
        facts.defect = QStringLiteral("o arquivo está incompleto: termina no cabeçalho");
        return facts;
    }
    std::memcpy(&header, headerBytes.constData(), sizeof header);
    facts.machine = header.e_machine;
    if (own && facts.machine != own->machine) {
        facts.defect = QStringLiteral("é um programa para outro tipo de computador");
        return facts;
    }
    if (header.e_type != ET_EXEC && header.e_type != ET_DYN) {
        facts.defect = QStringLiteral("não é um programa executável (é um arquivo ELF do tipo %1)").arg(header.e_type);
        return facts;
    }
    const quint64 tableSize = quint64(header.e_phnum) * header.e_phentsize;
    // An entry size other than this program's Phdr would make the copies below read the wrong
    // fields, and the bounds check keeps them within the bytes read.
    if (header.e_phnum == 0 || header.e_phentsize != sizeof(ElfW(Phdr)) || outside(header.e_phoff, tableSize, size)) {
        facts.defect = QStringLiteral("o arquivo está incompleto: a tabela de segmentos não está no arquivo");
        return facts;
    }
    const QByteArray table = readAt(file, qint64(header.e_phoff), qint64(tableSize));
    for (int i = 0; i < header.e_phnum; ++i) {
        ElfW(Phdr) segment{};
        std::memcpy(&segment, table.constData() + i * sizeof segment, sizeof segment);
        if (outside(segment.p_offset, segment.p_filesz, size)) {
            facts.defect = QStringLiteral("o arquivo está incompleto: o segmento %1 vai até o byte %2, mas o arquivo tem %3")
                               .arg(i)
                               .arg(quint64(segment.p_offset) + segment.p_filesz)
                               .arg(size);
            return facts;
        }
        if (segment.p_type == PT_INTERP) {
            // The stored path ends in a NUL; the text is cut at the first one.
            facts.interpreter = readAt(file, qint64(segment.p_offset), qint64(segment.p_filesz));
            const qsizetype end = facts.interpreter.indexOf('\0');
            if (end >= 0)
                facts.interpreter.truncate(end);
        }
    }
    // Checked only when there are sections, so a file with e_shnum 0 passes.
    if (header.e_shnum > 0 && outside(header.e_shoff, quint64(header.e_shnum) * header.e_shentsize, size)) {
        facts.defect = QStringLiteral("o arquivo está incompleto: a tabela de seções não está no arquivo");
        return facts;
    }
    return facts;
}

// The loader's trace lists the libraries and ends: the program is not run.
// Its interpreter was checked to be the running program's loader, so the
// trace is what happens.
QString loaderDefect(const QString& path)
{
    if (!QFileInfo(path).isExecutable())
        return QStringLiteral("o arquivo não tem permissão de execução");
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // With this variable set, the glibc loader lists the libraries it resolves and exits before
    // the program's own code runs.
    environment.insert(QStringLiteral("LD_TRACE_LOADED_OBJECTS"), QStringLiteral("1"));
    process.setProcessEnvironment(environment);
    // Merged so that a "not found" line is seen whichever stream it comes on.
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(path, {});
    // A failed start reports the system's error text; otherwise the loader is still running after
    // 10 s and is killed and reaped.
    if (!process.waitForFinished(10000)) {
        const QString cause = process.error() == QProcess::FailedToStart
                                  ? process.errorString()
                                  : QStringLiteral("o carregador não terminou em 10 segundos");
        process.kill();
        process.waitForFinished();
        return QStringLiteral("o sistema não carrega o programa: %1").arg(cause);
    }
    const QByteArray output = process.readAll();
    for (const QByteArray& line : output.split('\n')) {
        // The first line that reports a library as not found is given back as the cause.
        if (line.contains("not found"))
            return QStringLiteral("falta uma biblioteca: %1").arg(QString::fromLocal8Bit(line.trimmed()));
    }
    // Other load failures show only as an abnormal end or a nonzero code; the first 200 characters
    // of the output go with the cause.
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return QStringLiteral("o sistema não carrega o programa: %1")
            .arg(QString::fromLocal8Bit(output.trimmed().left(200)));
    return {};
}
}  // namespace

QString programFileName(const QString& windowsName)
{
    // Adding a pair means raising the count of 7 as well.
    static const std::array<std::pair<const char*, const char*>, 7> names{{
        {"ORVAN.EXE", "Orvan"},
        {"UPDATE.EXE", "Update"},
        {"VEKINSTALL.EXE", "VekInstall"},
        {"REINICIA.EXE", "Reinicia"},
        {"PEDE.EXE", "Pede"},
        {"DESINSTALADOR.EXE", "Desinstalador"},
        {"CONCLUIDO.EXE", "Concluido"},
    }};
    for (const auto& [windows, here] : names) {
        if (windowsName.compare(QLatin1String(windows), Qt::CaseInsensitive) == 0)
            return QString::fromLatin1(here);
    }
    return windowsName;
}

bool startProgram(const QString& program, const QStringList& arguments, QString* cause, qint64* pid)
{
    // Cleared first, so a handled or failed start leaves 0.
    if (pid)
        *pid = 0;
    // The handler decides success, and cause is left untouched.
    if (g_startHandler)
        return g_startHandler(program, arguments);
    QProcess process;
    process.setProgram(program);
    process.setArguments(arguments);
    // startDetached fills pid on success, and the child outlives this QProcess object.
    if (process.startDetached(pid))
        return true;
    if (cause)
        *cause = process.errorString();
    return false;
}

void setStartProgramHandler(std::function<bool(const QString&, const QStringList&)> handler)
{
    g_startHandler = std::move(handler);
}

namespace {

// Names the end of the socket on which a program started by startWatched
// says that it is up.
constexpr char upVariable[] = "ORVAN_AVISO_INICIO";

QString signalName(int signal)
{
    // glibc gives the name without "SIG", such as "SEGV"; a number it does not know gives null and
    // is shown as digits.
    const char* abbreviation = ::sigabbrev_np(signal);
    return abbreviation ? QStringLiteral("SIG") + QString::fromLatin1(abbreviation) : QString::number(signal);
}

// Closes a descriptor when it goes.
struct Descriptor {
    // -1 means nothing is owned; copying is deleted so that one object owns the descriptor and
    // closes it once.
    int fd = -1;
    Descriptor() = default;
    explicit Descriptor(int fd) : fd(fd) {}
    ~Descriptor()
    {
        if (fd >= 0)
            ::close(fd);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
};

}  // namespace

StartWatch startWatched(const QString& program, int upMs)
{
    StartWatch watch;
    if (g_startHandler) {
        // A handled start counts as up at once, with no socket or event loop.
        watch.started = watch.up = g_startHandler(program, {});
        if (!watch.started)
            watch.cause = QStringLiteral("o início foi recusado");
        return watch;
    }
    // The program inherits one end of a socket pair, named in its
    // environment, and writes a byte there once it is up.
    int ends[2];
    // Both ends close on exec; below, the child's end loses that flag so that it alone is
    // inherited.
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0) {
        watch.cause = QString::fromLocal8Bit(std::strerror(errno));
        return watch;
    }
    // Our end keeps close-on-exec and is made nonblocking, so a read in the notifier never stalls
    // the event loop.
    const Descriptor ours(ends[0]);
    // The child's end, with close-on-exec removed, is inherited under the same number.
    Descriptor theirs(ends[1]);
    ::fcntl(theirs.fd, F_SETFD, 0);
    ::fcntl(ours.fd, F_SETFL, O_NONBLOCK);

    // The value is the descriptor's number, which stays the same in the spawned program.
    QByteArray variable = QByteArray(upVariable) + '=' + QByteArray::number(theirs.fd);
    std::vector<char*> environment;
    for (char** entry = environ; *entry; ++entry) {
        // An inherited entry of the same name is dropped; the name must be followed by '=', so
        // longer names that only begin with it are kept.
        if (std::strncmp(*entry, upVariable, sizeof upVariable - 1) != 0 || (*entry)[sizeof upVariable - 1] != '=')
            environment.push_back(*entry);
    }
    // The vector holds pointers only, so variable and the environ strings must live until
    // posix_spawn returns.
    environment.push_back(variable.data());
    environment.push_back(nullptr);
    QByteArray path = QFile::encodeName(program);
    // argv[0] is the path itself; no other arguments are passed.
    char* arguments[] = {path.data(), nullptr};

    // In a session of its own and with the signals as a new program has
    // them, so that it runs on when this one ends.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t mask;
    sigemptyset(&mask);
    // An empty mask unblocks every signal in the child, and the full set resets every signal to
    // its default action, so signals ignored here are not ignored there.
    posix_spawnattr_setsigmask(&attributes, &mask);
    sigfillset(&mask);
    posix_spawnattr_setsigdefault(&attributes, &mask);
    // SETSID puts the child in a new session, apart from this process's group and controlling
    // terminal.
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    pid_t pid = 0;
    // posix_spawn takes a path, so there is no search of PATH.
    const int error = ::posix_spawn(&pid, path.constData(), nullptr, &attributes, arguments, environment.data());
    posix_spawnattr_destroy(&attributes);
    ::close(theirs.fd);
    // Our copy of the child's end is closed at once, so a read of ours gets 0 once every copy held
    // by the child and its descendants is gone; -1 stops the destructor from closing it again.
    theirs.fd = -1;
    if (error != 0) {
        watch.cause = QString::fromLocal8Bit(std::strerror(error));
        return watch;
    }
    watch.started = true;

    // Its end, seen through a descriptor of the process; without one (an
    // old system), through its end of the socket, which closes with it.
    const Descriptor process(static_cast<int>(::syscall(SYS_pidfd_open, pid, 0)));
    enum class Seen { Nothing, Up, End } seen = Seen::Nothing;
    // Reads at most one byte without blocking: one byte means the child announced itself, 0 means
    // every copy of its end is closed, and an error such as EAGAIN means nothing yet.
    const auto said = [&] {
        char byte = 0;
        const ssize_t got = ::recv(ours.fd, &byte, 1, 0);
        if (got == 1)
            return Seen::Up;
        return got == 0 ? Seen::End : Seen::Nothing;
    };
    QEventLoop loop;
    QSocketNotifier upNotifier(ours.fd, QSocketNotifier::Read);
    QObject::connect(&upNotifier, &QSocketNotifier::activated, &loop, [&] {
        const Seen now = said();
        // Without a pidfd, end of stream is taken as the child's end. With one, it only disables
        // this notifier, which would otherwise fire on every round, and the pidfd decides.
        if (now == Seen::Up || (now == Seen::End && process.fd < 0)) {
            seen = now;
            loop.quit();
        } else if (now == Seen::End) {
            upNotifier.setEnabled(false);
        }
    });
    std::optional<QSocketNotifier> endNotifier;
    if (process.fd >= 0) {
        endNotifier.emplace(process.fd, QSocketNotifier::Read);
        QObject::connect(&*endNotifier, &QSocketNotifier::activated, &loop, [&] {
            // What it said before it ended counts, also when read just now
            // in the same round of events.
            if (seen != Seen::Up)
                seen = said() == Seen::Up ? Seen::Up : Seen::End;
            loop.quit();
        });
    }
    QTimer limit;
    limit.setSingleShot(true);
    QObject::connect(&limit, &QTimer::timeout, &loop, &QEventLoop::quit);
    // On timeout seen stays Nothing, which reads as up: the child ran upMs without ending.
    limit.start(upMs);
    loop.exec();

    // Up and Nothing both count as up; only a seen end leads to reaping the child and asking how
    // it ended.
    if (seen != Seen::End) {
        watch.up = true;
        return watch;
    }
    int status = 0;
    pid_t waited = 0;
    do {
        // Waits for this child and retries when a signal interrupts the wait.
        waited = ::waitpid(pid, &status, 0);
    } while (waited < 0 && errno == EINTR);
    // An exit with status 0 counts as up even though the program has ended.
    if (waited == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0) {
        watch.up = true;
    } else if (waited == pid && WIFSIGNALED(status)) {
        watch.cause = QStringLiteral("ele foi interrompido ao iniciar pelo sinal %1").arg(signalName(WTERMSIG(status)));
    } else if (waited == pid && WIFEXITED(status)) {
        watch.cause = QStringLiteral("ele terminou ao iniciar com o código de erro %1").arg(WEXITSTATUS(status));
    } else {
        // Reached when waitpid did not give back this child.
        watch.cause = QStringLiteral("ele terminou ao iniciar");
    }
    return watch;
}

void announceUp()
{
    // Unsetting the variable below makes every later call find it empty and return here.
    const QByteArray text = qgetenv(upVariable);
    if (text.isEmpty())
        return;
    // Not passed on to the programs this one starts.
    qunsetenv(upVariable);
    bool number = false;
    const int fd = text.toInt(&number);
    struct stat info {};
    // Refuses a non-number, standard input, output and error, and any descriptor that is not a
    // socket.
    if (!number || fd <= STDERR_FILENO || ::fstat(fd, &info) != 0 || !S_ISSOCK(info.st_mode))
        return;
    const char byte = '1';
    // Nobody may be listening any more: no signal for that.
    (void)::send(fd, &byte, 1, MSG_NOSIGNAL);
    ::close(fd);
}

BoundedRun runBounded(const QString& program, const QStringList& arguments, int ms, qint64 memoryBytes,
                      const std::function<bool()>& stop)
{
    BoundedRun run;
    QProcess process;
    process.setProgram(program);
    process.setArguments(arguments);
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // Standard input reads from the null device, so the child never waits for input from this
    // program.
    process.setStandardInputFile(QProcess::nullDevice());
    // Set between the fork and the program's start, so that the bounds hold
    // from its first instruction.
    process.setChildProcessModifier([memoryBytes] {
        const rlimit memory{rlim_t(memoryBytes), rlim_t(memoryBytes)};
        ::setrlimit(RLIMIT_DATA, &memory);
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    });

    QEventLoop loop;
    QObject::connect(&process, &QProcess::finished, &loop, &QEventLoop::quit);
    // Only a failed start ends the wait here; after other errors the loop keeps waiting for
    // finished.
    QObject::connect(&process, &QProcess::errorOccurred, &loop, [&](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart)
            loop.quit();
    });
    QTimer deadline;
    deadline.setSingleShot(true);
    // run.end records why the loop ended before finished came.
    QObject::connect(&deadline, &QTimer::timeout, &loop, [&] {
        run.end = BoundedRun::End::TimedOut;
        loop.quit();
    });
    QTimer asking;
    QObject::connect(&asking, &QTimer::timeout, &loop, [&] {
        // stop may be empty; it is asked on each 50 ms tick of the loop.
        if (stop && stop()) {
            run.end = BoundedRun::End::Stopped;
            loop.quit();
        }
    });
    process.start();
    deadline.start(ms);
    asking.start(50);
    // When the process is already not running after start, the loop is skipped, since no signal
    // might come to end it.
    if (process.state() != QProcess::NotRunning)
        loop.exec();

    // Killed and waited for, so the child does not outlive the call; its output is not collected
    // in these cases.
    if (run.end == BoundedRun::End::TimedOut || run.end == BoundedRun::End::Stopped) {
        process.kill();
        process.waitForFinished(-1);
        return run;
    }
    if (process.error() == QProcess::FailedToStart) {
        run.cause = process.errorString();
        return run;
    }
    // Only standard output was captured, and it is read after the end; standard error was
    // forwarded.
    run.output = process.readAllStandardOutput();
    if (process.exitStatus() == QProcess::CrashExit) {
        run.end = BoundedRun::End::Crashed;
        run.status = process.exitCode();
        run.cause = QStringLiteral("ele foi interrompido pelo sinal %1").arg(signalName(run.status));
    } else {
        run.end = BoundedRun::End::Exited;
        run.status = process.exitCode();
    }
    return run;
}

QString checkProgram(const QString& path)
{
    // Read once from the running executable with no reference; a defect found there is reported on
    // every call.
    static const ElfFacts own = readElf(QStringLiteral("/proc/self/exe"), nullptr);
    if (!own.defect.isEmpty())
        return QStringLiteral("não foi possível ler o programa em execução: %1").arg(own.defect);
    // Without a loader of its own there is no way to load a program without running it.
    if (own.interpreter.isEmpty())
        return QStringLiteral("o programa em execução não usa carregador; não há como verificar outro programa");
    // Checked against own: ident, machine, type and bounds.
    const ElfFacts facts = readElf(path, &own);
    if (!facts.defect.isEmpty())
        return facts.defect;
    // The interpreter paths must match byte for byte; a program with no interpreter is refused
    // here.
    if (facts.interpreter != own.interpreter)
        return QStringLiteral("o programa não usa o carregador deste sistema (%1)")
            .arg(facts.interpreter.isEmpty() ? QStringLiteral("nenhum") : QString::fromLocal8Bit(facts.interpreter));
    // Reached only when the headers pass, so the loader traces a file already known to suit this
    // machine.
    return loaderDefect(path);
}

}  // namespace sys
