// The program folder, file handling, clock and
// "end the program at once". Core only: no widgets here.
#pragma once

#include <QDate>
#include <QString>

#include <functional>
#include <optional>

class QIODevice;

namespace sys {

// The program's title, shown by message boxes that give none of their own.
inline const QString programTitle = QStringLiteral("Orvan");

// The folder of the program file (App.Path), absolute, taken from the
// executable's own path. Throws std::runtime_error when that folder's name
// cannot be used as a file name here (it is not in the system's file-name
// encoding): the program never falls back to an empty or relative folder.
// Tests may point it elsewhere.
QString programFolder();
void setProgramFolder(const QString& folder);

// Joins a folder and a file name with "/"; a folder that already ends with
// a separator is not given a second one.
QString joinPath(const QString& folder, const QString& name);

// Finds a file in its folder without regard to case; returns the real path,
// or an empty text when there is none. The folder itself is taken as given.
QString findFile(const QString& path);
bool fileExists(const QString& path);

// True when the two files can be read and hold the same bytes.
bool sameContent(const QString& a, const QString& b);

// Copies via a temporary file in the target folder and a rename, keeping the
// permissions of the source. The rename happens only once every byte was
// written and flushed to the disk; on failure the temporary file is removed,
// the target is left as it was, and std::runtime_error tells the target and
// the cause. With Existing::Keep the copy fails instead when findFile sees
// the target's name in any letter case, and the rename never takes the place
// of anything that stands under that name (a link, even a dangling one, too).
enum class Existing { Replace, Keep };
void copyFile(const QString& from, const QString& to, Existing existing = Existing::Replace);

// Gives a copy the permissions of the file it is to take the place of, or
// those of any new file when there is none, instead of its source's: a copy
// of a write-protected file (from a CD) lands writable where its target was.
// Throws std::runtime_error with the cause on failure.
void takePermissionsOf(const QString& copy, const QString& replaced);

// Puts a finished file in the place of another in one step (a rename over
// it, in the same folder), so that the target is always either the old or
// the new file. Throws std::runtime_error on failure, the target as it was.
void replaceFile(const QString& from, const QString& to);
// Writes a whole file via a temporary file in its folder and a rename, so
// that the file is always either the old or the new one. Throws
// std::runtime_error with the cause on failure, the file as it was.
// Name::Found: a data file, found as findFile finds it, and when it is a
// link the file it points to is written (the user keeps it elsewhere).
// Name::Own: the name belongs to the writer: exactly that name is written,
// whatever stands there (a link too) is replaced and never written through,
// and a file under another letter case is another file.
enum class Name { Found, Own };
void writeFile(const QString& path, const QByteArray& content, Name name = Name::Found);

// The cause of a failed file operation (an errno value), in words for the user.
QString errorText(int errnum);
// Why a write to the device failed, in words for the user: a file on a full
// disk says so; any other failure in the device's own words.
QString writeErrorText(const QIODevice& device);

// The single-instance lock: an operating-system lock on the file, which ends
// with the process, so nothing a dead copy left in the file can block a
// start. Failed: the file cannot be created or opened (cause tells why).
enum class InstanceLock { Taken, HeldByAnother, Failed };
InstanceLock takeInstanceLock(const QString& path, QString* cause = nullptr);
// Removes the lock file and drops the lock; endProgram does it too.
void releaseInstanceLock();

// Today's date; tests set it.
QDate today();
void setToday(const std::optional<QDate>& date);

// Ends the program at once, without the windows' closing steps, after the
// single-instance lock is released. Tests install a handler that throws
// instead, so the test can see the end.
[[noreturn]] void endProgram(int code = 0);
struct ProgramEnded {
    int code;
};
void setEndProgramHandler(std::function<void(int)> handler);

// A build setting, overridable by an environment variable of the same name.
QString buildSetting(const char* name);

}  // namespace sys
