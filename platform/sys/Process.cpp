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

// An unsigned field of an ELF file in its byte order; 0 past the end.
quint64 elfField(const QByteArray& bytes, qint64 offset, int size)
{
    if (offset < 0 || offset > bytes.size() - size)
        return 0;
    const bool bigEndian = bytes.at(5) == 2;
    quint64 value = 0;
    for (int i = 0; i < size; ++i) {
        const auto byte = quint64(quint8(bytes.at(offset + (bigEndian ? i : size - 1 - i))));
        value = (value << 8) | byte;
    }
    return value;
}

// The interpreter (PT_INTERP) an ELF file names; empty when none.
QByteArray elfInterpreter(const QByteArray& bytes)
{
    if (bytes.size() < elfHeaderSize || !bytes.startsWith("\x7f" "ELF"))
        return {};
    const bool wide = bytes.at(4) == 2;
    const quint64 table = elfField(bytes, wide ? 32 : 28, wide ? 8 : 4);
    const quint64 entrySize = elfField(bytes, wide ? 54 : 42, 2);
    const quint64 entries = elfField(bytes, wide ? 56 : 44, 2);
    constexpr quint64 interpreterType = 3;
    for (quint64 i = 0; i < entries; ++i) {
        const qint64 entry = qint64(table + i * entrySize);
        if (elfField(bytes, entry, 4) != interpreterType)
            continue;
        const quint64 offset = elfField(bytes, entry + (wide ? 8 : 4), wide ? 8 : 4);
        const quint64 size = elfField(bytes, entry + (wide ? 32 : 16), wide ? 8 : 4);
        if (size == 0 || offset > quint64(bytes.size()) || size > quint64(bytes.size()) - offset)
            return {};
        const QByteArray name = bytes.mid(qint64(offset), qint64(size));
        const qsizetype end = name.indexOf('\0');
        return end < 0 ? name : name.left(end);
    }
    return {};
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

bool isLinkedLikeThisProgram(const QByteArray& bytes)
{
    static const QByteArray ownInterpreter = [] {
        QFile self(QStringLiteral("/proc/self/exe"));
        return self.open(QIODevice::ReadOnly) ? elfInterpreter(self.read(1 << 16)) : QByteArray();
    }();
    return isProgramForThisMachine(bytes) && !ownInterpreter.isEmpty() && elfInterpreter(bytes) == ownInterpreter;
}

}  // namespace sys
