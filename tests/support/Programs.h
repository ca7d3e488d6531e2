// Program files for the checks of a downloaded program: a whole one of this
// machine and ways of spoiling it; and the end of a program run.
#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

#include <cerrno>
#include <cstring>

#include <elf.h>
#include <link.h>
#include <poll.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace testing_support {

inline QByteArray fileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A small program of the build: whole, for this machine, with its loader.
inline QByteArray wholeProgram()
{
    return fileBytes(QStringLiteral(ORVAN_HOLD_DATABASE));
}

// A whole program of this machine that does at its start what the
// environment tells it (see StartProgram.cpp).
inline QByteArray scriptedProgram()
{
    return fileBytes(QStringLiteral(ORVAN_TEST_START));
}

// A compiled object of this machine: ELF, right machine, but no program.
inline QByteArray objectFile()
{
    return fileBytes(QStringLiteral(ORVAN_TEST_OBJECT));
}

inline ElfW(Ehdr) elfHeader(const QByteArray& program)
{
    ElfW(Ehdr) header{};
    std::memcpy(&header, program.constData(), sizeof header);
    return header;
}

// The program without its last bytes from the section table on: every
// segment is there, the file is still not whole.
inline QByteArray withoutSectionTable(const QByteArray& program)
{
    return program.left(qsizetype(elfHeader(program).e_shoff) + 8);
}

// The program naming another loader (same length, another name).
inline QByteArray withOtherLoader(QByteArray program)
{
    const ElfW(Ehdr) header = elfHeader(program);
    for (int i = 0; i < header.e_phnum; ++i) {
        ElfW(Phdr) segment{};
        std::memcpy(&segment, program.constData() + header.e_phoff + i * sizeof segment, sizeof segment);
        if (segment.p_type == PT_INTERP && segment.p_filesz > 2)
            program[qsizetype(segment.p_offset + segment.p_filesz - 2)] = 'X';
    }
    return program;
}

// Waits until the process has ended, for a minute at most: false when it
// did not. It need not be this program's child; one already ended and
// reaped has ended. A child is left to be reaped.
inline bool waitForEnd(qint64 pid)
{
    const int process = static_cast<int>(::syscall(SYS_pidfd_open, pid_t(pid), 0));
    if (process < 0)
        return pid > 0 && errno == ESRCH;
    pollfd end{process, POLLIN, 0};
    int ready = 0;
    do {
        ready = ::poll(&end, 1, 60000);
    } while (ready < 0 && errno == EINTR);
    ::close(process);
    return ready == 1;
}

}  // namespace testing_support
