#include "platform/sys/Sys.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <stdexcept>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace sys {

namespace {
QString g_programFolder;
std::optional<QDate> g_today;
std::function<void(int)> g_endHandler;
int g_lockFd = -1;
QByteArray g_lockPath;

[[noreturn]] void fail(const QString& text)
{
    throw std::runtime_error(text.toStdString());
}

// The executable's folder as the system names it, in bytes.
QString executableFolder()
{
    QByteArray path(4096, Qt::Uninitialized);
    const ssize_t size = ::readlink("/proc/self/exe", path.data(), path.size());
    if (size <= 0 || size >= path.size())
        fail(QStringLiteral("Não foi possível determinar a pasta do programa: %1.").arg(errorText(errno)));
    path.truncate(size);
    const qsizetype slash = path.lastIndexOf('/');
    const QByteArray folder = slash <= 0 ? QByteArray("/") : path.left(slash);
    const QString name = QFile::decodeName(folder);
    // A name that does not come back to the same bytes would lead every file
    // of the program to some other place.
    if (!folder.startsWith('/') || QFile::encodeName(name) != folder)
        fail(QStringLiteral("O nome da pasta do programa não está na codificação de nomes de arquivos do "
                            "sistema (UTF-8): \"%1\". Renomeie a pasta ou instale o programa em outra.")
                 .arg(name));
    return name;
}
}  // namespace

QString programFolder()
{
    if (!g_programFolder.isEmpty())
        return g_programFolder;
    static const QString folder = executableFolder();
    return folder;
}

void setProgramFolder(const QString& folder)
{
    g_programFolder = folder;
}

QString joinPath(const QString& folder, const QString& name)
{
    if (folder.endsWith('/') || folder.endsWith('\\'))
        return folder + name;
    return folder + '/' + name;
}

QString findFile(const QString& path)
{
    QFileInfo info(path);
    if (info.exists() && info.isFile())
        return info.filePath();
    QDir dir = info.dir();
    if (!dir.exists())
        return {};
    const QString wanted = info.fileName();
    const auto entries = dir.entryList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QString& entry : entries) {
        if (entry.compare(wanted, Qt::CaseInsensitive) == 0)
            return dir.filePath(entry);
    }
    return {};
}

bool fileExists(const QString& path)
{
    return !findFile(path).isEmpty();
}

bool sameContent(const QString& a, const QString& b)
{
    QFile first(a);
    QFile second(b);
    if (!first.open(QIODevice::ReadOnly) || !second.open(QIODevice::ReadOnly) || first.size() != second.size())
        return false;
    for (;;) {
        const QByteArray piece = first.read(1 << 20);
        if (piece != second.read(1 << 20))
            return false;
        if (piece.isEmpty())
            return true;
    }
}

QString errorText(int errnum)
{
    switch (errnum) {
    case ENOSPC:
    case EDQUOT:
        return QStringLiteral("o disco está cheio");
    case EACCES:
    case EPERM:
        return QStringLiteral("não há permissão para gravar na pasta");
    case EROFS:
        return QStringLiteral("o disco da pasta é somente de leitura");
    case EFBIG:
        return QStringLiteral("o arquivo excede o tamanho permitido");
    case EEXIST:
        return QStringLiteral("já existe um arquivo com esse nome");
    case EISDIR:
        return QStringLiteral("existe uma pasta com esse nome");
    case ENOTDIR:
        return QStringLiteral("uma parte do caminho não é uma pasta");
    case ENOENT:
        return QStringLiteral("a pasta ou o arquivo não existe");
    default:
        return QString::fromLocal8Bit(std::strerror(errnum));
    }
}

QString writeErrorText(const QIODevice& device)
{
    // The toolkit keeps this error for a write that found no room on the disk.
    const auto* file = qobject_cast<const QFileDevice*>(&device);
    if (file && file->error() == QFileDevice::ResourceError)
        return errorText(ENOSPC);
    return device.errorString();
}

namespace {

// Writes a new file into the folder of `target` under a temporary name:
// `fill` writes the content into the descriptor and gives 0 or an errno;
// the file gets `mode`, goes to the disk and is renamed to `target`: over it,
// or (Existing::Keep) only while nothing has that name. On failure the
// temporary file is removed and the errno is given back.
int writeBeside(const QString& target, mode_t mode, const std::function<int(int)>& fill,
                Existing existing = Existing::Replace)
{
    const QFileInfo targetInfo(target);
    QByteArray temporary =
        QFile::encodeName(targetInfo.absolutePath() + QStringLiteral("/.") + targetInfo.fileName() + ".XXXXXX");
    const int out = ::mkostemp(temporary.data(), O_CLOEXEC);
    if (out < 0)
        return errno;
    int error = fill(out);
    if (!error && ::fchmod(out, mode) != 0)
        error = errno;
    // A full disk may show only when the data reach it.
    if (!error && ::fsync(out) != 0)
        error = errno;
    if (::close(out) != 0 && !error)
        error = errno;
    if (!error) {
        const QByteArray name = QFile::encodeName(target);
        if (existing == Existing::Replace) {
            if (::rename(temporary.constData(), name.constData()) != 0)
                error = errno;
        } else if (::renameat2(AT_FDCWD, temporary.constData(), AT_FDCWD, name.constData(), RENAME_NOREPLACE) != 0) {
            error = errno;
            // A file system without that rename: a link takes no existing name either.
            if (error == EINVAL && ::link(temporary.constData(), name.constData()) == 0) {
                error = 0;
                ::unlink(temporary.constData());
            }
        }
    }
    if (error)
        ::unlink(temporary.constData());
    return error;
}

// 0 or the errno of the write that failed.
int writeAll(int out, const char* data, size_t size)
{
    for (size_t done = 0; done < size;) {
        const ssize_t put = ::write(out, data + done, size - done);
        if (put < 0 && errno == EINTR)
            continue;
        if (put <= 0)
            return put < 0 ? errno : ENOSPC;
        done += size_t(put);
    }
    return 0;
}

}  // namespace

void copyFile(const QString& from, const QString& to, Existing existing)
{
    const QString source = findFile(from);
    if (source.isEmpty())
        fail(QStringLiteral("Arquivo não encontrado: %1").arg(from));
    // An existing target keeps its spelling; otherwise take the name as given.
    QString target = findFile(to);
    if (!target.isEmpty() && existing == Existing::Keep)
        fail(QStringLiteral("Não foi possível copiar %1 para %2: %3.").arg(source, target, errorText(EEXIST)));
    if (target.isEmpty())
        target = to;
    const auto failed = [&](int errnum) {
        fail(QStringLiteral("Não foi possível copiar %1 para %2: %3.").arg(source, target, errorText(errnum)));
    };

    const int in = ::open(QFile::encodeName(source).constData(), O_RDONLY | O_CLOEXEC);
    if (in < 0)
        failed(errno);
    struct stat sourceInfo {};
    if (::fstat(in, &sourceInfo) != 0) {
        const int error = errno;
        ::close(in);
        failed(error);
    }

    const int error = writeBeside(target, sourceInfo.st_mode & 07777, [&](int out) {
        off_t copied = 0;
        char buffer[1 << 16];
        for (;;) {
            const ssize_t got = ::read(in, buffer, sizeof buffer);
            if (got < 0 && errno == EINTR)
                continue;
            if (got < 0)
                return errno;
            if (got == 0)
                break;
            if (const int put = writeAll(out, buffer, size_t(got)))
                return put;
            copied += got;
        }
        return copied == sourceInfo.st_size ? 0 : EIO;
    }, existing);
    ::close(in);
    if (error)
        failed(error);
}

namespace {

// The permissions of a file written in the place of another: the other's,
// or those of any new file when no file stands there (a link lends none).
mode_t modeReplacing(const QString& replaced)
{
    struct stat existing {};
    if (::lstat(QFile::encodeName(replaced).constData(), &existing) == 0 && S_ISREG(existing.st_mode))
        return existing.st_mode & 07777;
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

}  // namespace

void takePermissionsOf(const QString& copy, const QString& replaced)
{
    if (::chmod(QFile::encodeName(copy).constData(), modeReplacing(replaced)) != 0)
        fail(QStringLiteral("Não foi possível mudar as permissões de %1: %2.").arg(copy, errorText(errno)));
}

InstanceLock takeInstanceLock(const QString& path, QString* cause)
{
    const QByteArray name = QFile::encodeName(path);
    const auto failed = [&](int errnum) {
        if (cause)
            *cause = errorText(errnum);
        return InstanceLock::Failed;
    };
    // A copy that ends removes the file while it still holds it: the lock must
    // be on the file that is there after the lock was taken.
    for (int attempt = 0; attempt < 20; ++attempt) {
        int fd = ::open(name.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
        if (fd < 0) {
            const int error = errno;
            if (error == EACCES)
                fd = ::open(name.constData(), O_RDONLY | O_CLOEXEC);  // a file left by another user
            if (fd < 0)
                return failed(error);
        }
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            const int error = errno;
            ::close(fd);
            if (error == EWOULDBLOCK)
                return InstanceLock::HeldByAnother;
            return failed(error);
        }
        struct stat held {}, there {};
        if (::fstat(fd, &held) == 0 && ::stat(name.constData(), &there) == 0 && held.st_dev == there.st_dev &&
            held.st_ino == there.st_ino) {
            releaseInstanceLock();
            g_lockFd = fd;
            g_lockPath = name;
            // An end through exit() (the display went away) removes the file too.
            static const bool releasedAtExit = std::atexit(releaseInstanceLock) == 0;
            (void)releasedAtExit;
            return InstanceLock::Taken;
        }
        ::close(fd);
    }
    return InstanceLock::HeldByAnother;
}

void releaseInstanceLock()
{
    if (g_lockFd < 0)
        return;
    ::unlink(g_lockPath.constData());
    ::close(g_lockFd);
    g_lockFd = -1;
    g_lockPath.clear();
}

void replaceFile(const QString& from, const QString& to)
{
    // An existing target keeps its spelling.
    QString target = findFile(to);
    if (target.isEmpty())
        target = to;
    if (std::rename(QFile::encodeName(from).constData(), QFile::encodeName(target).constData()) != 0)
        fail(QStringLiteral("Não foi possível renomear %1 para %2: %3.").arg(from, target, errorText(errno)));
    // The new name is on the disk only once the folder is.
    const int folder = ::open(QFile::encodeName(QFileInfo(target).absolutePath()).constData(),
                              O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder != -1) {
        ::fsync(folder);
        ::close(folder);
    }
}

void writeFile(const QString& path, const QByteArray& content, Name name)
{
    // An existing file keeps its spelling and its permissions; a new one
    // gets those of any new file.
    QString target = name == Name::Found ? findFile(path) : QString();
    if (target.isEmpty())
        target = path;
    // A data file's link stays a link: the file it points to is written.
    const QFileInfo link(target);
    if (name == Name::Found && link.isSymLink() && !link.canonicalFilePath().isEmpty())
        target = link.canonicalFilePath();
    const int error = writeBeside(target, modeReplacing(target), [&](int out) {
        return writeAll(out, content.constData(), size_t(content.size()));
    });
    if (error)
        fail(QStringLiteral("Não foi possível gravar %1: %2.").arg(target, errorText(error)));
}

QDate today()
{
    return g_today ? *g_today : QDate::currentDate();
}

void setToday(const std::optional<QDate>& date)
{
    g_today = date;
}

void endProgram(int code)
{
    if (g_endHandler)
        g_endHandler(code);
    releaseInstanceLock();
    std::_Exit(code);
}

void setEndProgramHandler(std::function<void(int)> handler)
{
    g_endHandler = std::move(handler);
}

}  // namespace sys
