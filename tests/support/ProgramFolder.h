// A temporary program folder laid out like the build's, for tests that run
// the program's start-up and windows.
#pragma once

#include "platform/sys/Sys.h"

#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <stdexcept>

namespace testing_support {

// A fresh temporary folder that serves as the program folder while a test lives. The constructor
// copies the given fixture files from ORVAN_FIXTURE_DIR into it, registers it with
// sys::setProgramFolder, and installs an end-program handler that throws sys::ProgramEnded with
// the code. A test can then catch the program's end as an exception. The destructor clears both
// settings before the QTemporaryDir member deletes the folder.
class ProgramFolder {
public:
    // files: the program folder's files to copy from the build's program folder.
    explicit ProgramFolder(const QStringList& files = {QStringLiteral("LOGON32.MDB"), QStringLiteral("DADOS32.MDB"),
                                                       QStringLiteral("TEMPO32.MDB")})
    {
        if (!m_dir.isValid())
            throw std::runtime_error("no temporary folder");
        for (const QString& file : files)
            copyFromBuild(file, m_dir.path());
        sys::setProgramFolder(m_dir.path());
        sys::setEndProgramHandler([](int code) { throw sys::ProgramEnded{code}; });
    }
    ~ProgramFolder()
    {
        sys::setEndProgramHandler({});
        sys::setProgramFolder(QString());
    }

    QString path() const { return m_dir.path(); }
    QString file(const QString& name) const { return QDir(m_dir.path()).filePath(name); }

    // A sub-folder, created when missing.
    QString folder(const QString& name) const
    {
        // mkpath also creates missing parent folders and leaves an existing folder as it is.
        QDir(m_dir.path()).mkpath(name);
        return file(name);
    }

    static void copyFromBuild(const QString& name, const QString& toFolder, const QString& asName = QString())
    {
        const QString target = QDir(toFolder).filePath(asName.isEmpty() ? name : asName);
        // QFile::copy refuses to overwrite, so a target left by an earlier copy is removed first.
        QFile::remove(target);
        if (!QFile::copy(QStringLiteral(ORVAN_FIXTURE_DIR "/") + name, target))
            throw std::runtime_error(("cannot copy " + name).toStdString());
        // Owner read and write, so the test can change or delete the copy whatever the fixture's
        // own permissions.
        QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner);
    }

    static void writeFile(const QString& path, const QByteArray& content)
    {
        QFile out(path);
        // A short write fails just as a failed open does.
        if (!out.open(QIODevice::WriteOnly) || out.write(content) != content.size())
            throw std::runtime_error(("cannot write " + path).toStdString());
    }

private:
    QTemporaryDir m_dir;
};

}  // namespace testing_support
