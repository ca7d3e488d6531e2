// Another workstation that has a database open, as a second process.
#pragma once

#include <QProcess>
#include <QString>

#include <stdexcept>

namespace testing_support {

class OtherWorkstation {
public:
    explicit OtherWorkstation(const QString& database)
    {
        m_process.start(QStringLiteral(ORVAN_HOLD_DATABASE), {database});
        if (!m_process.waitForStarted() || !m_process.waitForReadyRead(10000)
            || !m_process.readLine().startsWith("open")) {
            stop();
            throw std::runtime_error(("the other workstation could not open " + database).toStdString());
        }
    }
    ~OtherWorkstation() { stop(); }

private:
    void stop()
    {
        m_process.closeWriteChannel();
        if (!m_process.waitForFinished(10000))
            m_process.kill();
        m_process.waitForFinished();
    }

    QProcess m_process;
};

}  // namespace testing_support
