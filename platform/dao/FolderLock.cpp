#include "platform/dao/Dao.h"

#include "platform/sys/Sys.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace dao {

const QString FolderLock::fileName = QStringLiteral("ORVAN.LDB");

namespace {

// Record locks belong to the process: one descriptor per lock file, or
// closing a second one would drop the lock. The counts say who in this
// process holds it.
struct Holding {
    int fd = -1;  // -1: the folder cannot hold a lock file (read-only)
    int shared = 0;
    int exclusive = 0;
};

QHash<QString, Holding>& holdings()
{
    // Never destroyed: a database still open when exit() runs the static
    // destructors (the display went away) releases its lock through it.
    static auto* table = new QHash<QString, Holding>;
    return *table;
}

// 0, or the errno of the refusal (EAGAIN or EACCES: another process holds
// a lock that conflicts).
int setLock(int fd, short type) noexcept
{
    struct flock lock {};
    lock.l_type = type;
    lock.l_whence = SEEK_SET;
    lock.l_start = 0;
    lock.l_len = 0;
    while (fcntl(fd, F_SETLK, &lock) == -1) {
        if (errno != EINTR)
            return errno;
    }
    return 0;
}

// One entry per folder however it is spelt.
QString keyOf(const QString& folder)
{
    const QFileInfo info(folder);
    const QString key = info.canonicalFilePath();
    return key.isEmpty() ? info.absoluteFilePath() : key;
}

QString inUse(const QString& folder)
{
    return QStringLiteral("Os arquivos da pasta %1 estão em uso por outro usuário.").arg(QDir::toNativeSeparators(folder));
}

}  // namespace

struct FolderLock::Impl {
    QString key;
    Mode mode = Mode::Shared;
};

FolderLock::FolderLock(const QString& folder, Mode mode)
{
    const QString key = keyOf(folder);
    auto& table = holdings();
    auto it = table.find(key);

    if (it == table.end()) {
        const QByteArray path = QFile::encodeName(QDir(key).filePath(fileName));
        const int fd = ::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
        if (fd == -1 && mode == Mode::Exclusive) {
            const int error = errno;
            throw DaoError(QStringLiteral("Não foi possível criar o arquivo de bloqueio %1: %2")
                               .arg(QFile::decodeName(path), sys::errorText(error)));
        }
        if (fd != -1) {
            const int refused = setLock(fd, mode == Mode::Exclusive ? F_WRLCK : F_RDLCK);
            if (refused) {
                ::close(fd);
                if (refused == EAGAIN || refused == EACCES)
                    throw DaoInUse(inUse(key));
                throw DaoError(QStringLiteral("Não foi possível bloquear o arquivo %1: %2")
                                   .arg(QFile::decodeName(path), sys::errorText(refused)));
            }
        }
        it = table.insert(key, Holding{fd, 0, 0});
    } else if (mode == Mode::Exclusive && it->exclusive == 0) {
        // This process has a database of the folder open itself.
        throw DaoInUse(inUse(key));
    }

    (mode == Mode::Exclusive ? it->exclusive : it->shared) += 1;
    d = std::make_unique<Impl>();
    d->key = key;
    d->mode = mode;
}

bool FolderLock::heldAloneElsewhere(const QString& folder)
{
    const QString key = keyOf(folder);
    // Holding it ourselves, no one else holds it alone; and closing a second
    // descriptor of the file would drop our lock.
    if (holdings().contains(key))
        return false;
    const QByteArray path = QFile::encodeName(QDir(key).filePath(fileName));
    const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
    if (fd == -1)
        return false;
    struct flock lock {};
    lock.l_type = F_RDLCK;
    lock.l_whence = SEEK_SET;
    const bool held = fcntl(fd, F_GETLK, &lock) == 0 && lock.l_type == F_WRLCK;
    ::close(fd);
    return held;
}

FolderLock::~FolderLock()
{
    release();
}

FolderLock::FolderLock(FolderLock&&) noexcept = default;

FolderLock& FolderLock::operator=(FolderLock&& other) noexcept
{
    if (this != &other) {
        release();
        d = std::move(other.d);
    }
    return *this;
}

void FolderLock::release()
{
    if (!d)
        return;
    auto& table = holdings();
    const auto it = table.find(d->key);
    if (it != table.end()) {
        (d->mode == Mode::Exclusive ? it->exclusive : it->shared) -= 1;
        if (it->shared == 0 && it->exclusive == 0) {
            if (it->fd != -1)
                ::close(it->fd);  // drops the lock
            table.erase(it);
        } else if (it->exclusive == 0 && it->fd != -1) {
            // Back to shared for the databases still open; a downgrade is never refused.
            setLock(it->fd, F_RDLCK);
        }
    }
    d.reset();
}

}  // namespace dao
