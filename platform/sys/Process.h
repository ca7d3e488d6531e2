// The programs of the system and how one starts another: without a shell,
// the arguments as a list, not waited for.
#pragma once

#include <QString>
#include <QStringList>

#include <functional>

namespace sys {

// The file names of the system's programs here, by the names the installer's
// lists and the update server use: "ORVAN.EXE" -> "Orvan", "Update.exe" ->
// "Update" and so on (without regard to case). Any other name comes back as
// given.
QString programFileName(const QString& windowsName);

// Starts a program with its arguments and does not wait for it. False, with
// the cause, when it could not be started; pid gets the new process's id (0
// when a test intercepted the start). Tests can intercept the starts.
bool startProgram(const QString& program, const QStringList& arguments = {}, QString* cause = nullptr,
                  qint64* pid = nullptr);
void setStartProgramHandler(std::function<bool(const QString& program, const QStringList& arguments)> handler);

// How a program that startWatched started fared.
struct StartWatch {
    bool started = false;  // it began to run
    bool up = false;       // it came up
    QString cause;         // why it did not come up, in words for the user; empty when it did
};

// Starts a program without arguments, as startProgram does, and follows it
// until it has come up: it said so (announceUp, once its main window is
// shown), or it ran upMs without ending, or it ended by itself with status
// 0. It did not come up when it could not be started, or ended before with
// an error status or by a signal (a crash). Meanwhile the events go on, and
// the caller must not let the application quit (a quit ends the wait, which
// then reads as up). Once up it runs on its own, also after this program
// has ended. A test's start handler stands for the start, and a program it
// starts counts as up.
StartWatch startWatched(const QString& program, int upMs);

// Tells the program that started this one with startWatched, if any, that
// this one is up. Only the first call tells; harmless when nobody waits.
void announceUp();

// How a program that runBounded ran ended.
struct BoundedRun {
    enum class End { NotStarted, Exited, Crashed, TimedOut, Stopped };
    End end = End::NotStarted;
    int status = 0;     // the exit status when it exited, the signal when it crashed
    QByteArray output;  // what it wrote on its standard output
    QString cause;      // why it did not run to its end, in words for the user
};

// Runs a program apart, without a shell, and waits for its end while the
// events go on. It is killed when ms have passed or stop() turns true
// (asked every 50 ms), and when this program ends; its data memory (the
// heap and private mappings) is bounded by memoryBytes, past which its
// allocations fail. Its standard error goes to this program's.
BoundedRun runBounded(const QString& program, const QStringList& arguments, int ms, qint64 memoryBytes,
                      const std::function<bool()>& stop);

// Why the file is not a whole program that this machine runs; empty when it
// is one. It must be an ELF executable (or position-independent executable)
// of the running program's class, byte order and machine, with its program
// headers, every segment and its section table inside the file and the
// running program's loader as its interpreter; and that loader must load it
// with every library it needs. The loader only traces it: the program itself
// is never run. The file must be executable.
QString checkProgram(const QString& path);

}  // namespace sys
