// The network services of the online update: a connection test, a page or
// file fetched over HTTP, and the text of a page element found by its id.
#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QUrl>

class QIODevice;
class QTcpSocket;
class QTimer;

namespace net {

// Stops a fetch under way from outside: the window's "Cancelar" or its
// closing. Once requested it stays requested.
class Cancel : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;
    void request();
    bool isRequested() const { return m_requested; }

signals:
    void requested();

private:
    bool m_requested = false;
};

// The bounds of one fetch.
struct Limits {
    int deadlineMs = 120000;                // the whole fetch, from the request to the last byte
    int idleMs = 30000;                     // without a byte arriving
    qint64 maxBytes = 512LL * 1024 * 1024;  // the most an answer may hold
};

// What a fetch brought back. status is the HTTP status (0 when no answer
// came); error tells why the transfer failed, empty when the server answered
// in full; cancelled when it was stopped through a Cancel.
struct Reply {
    int status = 0;
    QByteArray body;  // get() only
    qint64 size = 0;  // bytes of the answer received
    QString error;
    bool cancelled = false;
    bool tooLarge = false;  // the answer passed maxBytes
    bool ok() const { return error.isEmpty() && status == 200; }
    // Why the answer is not the page asked for, in words for the user; empty when ok().
    QString failure() const;
};

// Fetches an address, writing the answer into sink as it arrives. Meanwhile
// every event goes on, the user's input too, so a window stays usable and
// its Cancel can stop the fetch. The fetch fails at the deadline, after
// idleMs without a byte, when the answer passes maxBytes (announced or
// received), on a redirect to another scheme, host or port, on an answer
// that comes encoded (compression is not asked for), on a write that fails,
// and when cancelled. Certificates are checked (https).
Reply fetch(const QUrl& url, QIODevice& sink, const Limits& limits = {}, Cancel* cancel = nullptr);

// The same, into memory (body).
Reply get(const QUrl& url, const Limits& limits = {}, Cancel* cancel = nullptr);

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
