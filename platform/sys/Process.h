// The programs of the system and how one starts another: without a shell,
// the arguments as a list, not waited for.
#pragma once

#include <QByteArray>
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

// True when the bytes are a program this machine can run: an ELF file of the
// same class, byte order and machine as the running program, and more than
// a header.
bool isProgramForThisMachine(const QByteArray& bytes);
// True when the bytes are such a program that the running program's own
// loader starts (the same interpreter named in its header): the loader's
// trace variable then lists its libraries without running any of it. A
// script, a static program or one naming another loader is not.
bool isLinkedLikeThisProgram(const QByteArray& bytes);

}  // namespace sys
