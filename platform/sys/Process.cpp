#include "platform/sys/Process.h"

#include <QFile>
#include <QProcess>

#include <array>

namespace sys {

namespace {
std::function<bool(const QString&, const QStringList&)> g_startHandler;

// The ELF identification and the machine field: bytes 0..6 and 18..19.
constexpr int elfHeaderSize = 64;

bool sameElfKind(const QByteArray& a, const QByteArray& b)
{
    if (a.size() < 20 || b.size() < 20 || !a.startsWith("\x7f" "ELF"))
        return false;
    return a.left(7) == b.left(7) && a.mid(18, 2) == b.mid(18, 2);
}
}  // namespace

QString programFileName(const QString& windowsName)
{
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
    if (pid)
        *pid = 0;
    if (g_startHandler)
        return g_startHandler(program, arguments);
    QProcess process;
    process.setProgram(program);
    process.setArguments(arguments);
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

bool isProgramForThisMachine(const QByteArray& bytes)
{
    if (bytes.size() <= elfHeaderSize)
        return false;
    static const QByteArray own = [] {
        QFile self(QStringLiteral("/proc/self/exe"));
        return self.open(QIODevice::ReadOnly) ? self.read(elfHeaderSize) : QByteArray();
    }();
    return sameElfKind(bytes, own);
}

}  // namespace sys
