// Another workstation that has a database open, as a second process.
#pragma once

#include <QProcess>
#include <QString>

#include <stdexcept>

namespace testing_support {

class OtherWorkstation {
public:
    // mode: empty (open, shared), "alone" (exclusive), "writing" (halfway
    // through a write) or "wal" (an outside program's write-ahead log; see
    // HoldDatabase.cpp).
    explicit OtherWorkstation(const QString& database, const QString& mode = QString())
    {
        QStringList arguments{database};
        if (!mode.isEmpty())
            arguments << mode;
        m_process.start(QStringLiteral(ORVAN_HOLD_DATABASE), arguments);
        if (!m_process.waitForStarted() || !m_process.waitForReadyRead(10000)
            || !m_process.readLine().startsWith("open")) {
            stop();
            throw std::runtime_error(("the other workstation could not open " + database).toStdString());
        }
    }
    ~OtherWorkstation() { stop(); }

    // Dies where it stands, as a crash or a power cut would end it.
    void crash()
    {
        m_process.kill();
        m_process.waitForFinished();
    }

private:
    void stop()
    {
        if (m_process.state() == QProcess::NotRunning)
            return;
        m_process.closeWriteChannel();
        if (!m_process.waitForFinished(10000))
            m_process.kill();
        m_process.waitForFinished();
    }

    QProcess m_process;
};

}  // namespace testing_support
