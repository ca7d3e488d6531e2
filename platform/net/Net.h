// The network services of the online update: a connection test, a page or
// file fetched over HTTP, and the text of a page element found by its id.
#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QUrl>

class QTcpSocket;
class QTimer;

namespace net {

// What a fetch brought back. status is the HTTP status (0 when no answer
// came); error tells why a fetch failed, empty when the server answered in
// full.
struct Reply {
    int status = 0;
    QByteArray body;
    QString error;
    bool ok() const { return error.isEmpty() && status == 200; }
};

// Fetches an address and returns when it is done or the time limit is over.
// Meanwhile timers and painting go on, but no input of the user is handled.
// Certificates are checked (https).
Reply get(const QUrl& url, int timeoutMs = 60000);

// The inner text of the element whose id is given, read with an HTML parser
// that mends broken markup and never loads anything; a <br> becomes a line
// break. Empty when there is no such element.
QString elementText(const QByteArray& html, const QString& id);

// Connects to "host" (port 80) or "host:port" and reports the outcome once:
// connected(), or failed() when the connection is refused, the host is
// unknown or the time limit passes. The connection is closed right after.
class ConnectionTest : public QObject {
    Q_OBJECT

public:
    explicit ConnectionTest(QObject* parent = nullptr);

    void start(const QString& hostAndPort, int timeoutMs = 15000);
    void close();

signals:
    void connected();
    void failed(const QString& cause);

private:
    void finish(bool success, const QString& cause);

    QTcpSocket* m_socket;
    QTimer* m_limit;
    bool m_done = true;
};

}  // namespace net
