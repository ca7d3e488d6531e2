#include "platform/sys/Sys.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QUuid>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>
#include <stdexcept>

namespace sys {

namespace {
QString g_programFolder;
std::optional<QDate> g_today;
std::function<void(int)> g_endHandler;
}  // namespace

QString programFolder()
{
    if (g_programFolder.isEmpty())
        return QCoreApplication::applicationDirPath();
    return g_programFolder;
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

void copyFile(const QString& from, const QString& to)
{
    const QString source = findFile(from);
    if (source.isEmpty())
        throw std::runtime_error(QStringLiteral("Arquivo não encontrado: %1").arg(from).toStdString());
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly))
        throw std::runtime_error(in.errorString().toStdString());
    // An existing target keeps its spelling; otherwise take the name as given.
    QString target = findFile(to);
    if (target.isEmpty())
        target = to;
    QSaveFile out(target);
    if (!out.open(QIODevice::WriteOnly))
        throw std::runtime_error(
            QStringLiteral("Não foi possível gravar %1: %2").arg(to, out.errorString()).toStdString());
    while (!in.atEnd()) {
        const QByteArray chunk = in.read(1 << 20);
        if (out.write(chunk) != chunk.size())
            throw std::runtime_error(out.errorString().toStdString());
    }
    out.setPermissions(in.permissions());
    if (!out.commit())
        throw std::runtime_error(
            QStringLiteral("Não foi possível gravar %1: %2").arg(to, out.errorString()).toStdString());
}

void replaceFile(const QString& from, const QString& to)
{
    // An existing target keeps its spelling.
    QString target = findFile(to);
    if (target.isEmpty())
        target = to;
    if (std::rename(QFile::encodeName(from).constData(), QFile::encodeName(target).constData()) != 0)
        throw std::runtime_error(QStringLiteral("Não foi possível renomear %1 para %2: %3")
                                     .arg(from, target, QString::fromLocal8Bit(std::strerror(errno)))
                                     .toStdString());
    // The new name is on the disk only once the folder is.
    const int folder = ::open(QFile::encodeName(QFileInfo(target).absolutePath()).constData(),
                              O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder != -1) {
        ::fsync(folder);
        ::close(folder);
    }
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
    std::_Exit(code);
}

void setEndProgramHandler(std::function<void(int)> handler)
{
    g_endHandler = std::move(handler);
}

}  // namespace sys
