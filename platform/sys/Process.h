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

// Why the file is not a whole program that this machine runs; empty when it
// is one. It must be an ELF executable (or position-independent executable)
// of the running program's class, byte order and machine, with its program
// headers, every segment and its section table inside the file and the
// running program's loader as its interpreter; and that loader must load it
// with every library it needs. The loader only traces it: the program itself
// is never run. The file must be executable.
QString checkProgram(const QString& path);

}  // namespace sys
