// A web server on 127.0.0.1 that answers with bytes given as they stand,
// so a test can misbehave as real servers and networks do: a status line
// and nothing else, a broken chunk, a stall, a trickle. It runs on the
// test's own thread: the fetch under test keeps the events going.
#pragma once

#include <QByteArray>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#include <functional>
#include <memory>
#include <vector>

namespace testing_support {

class RawHttpServer : public QObject {
public:
    // Bytes sent after a pause.
    struct Piece {
        QByteArray bytes;
        int pauseMs = 0;
    };
    // The pieces in turn; then the connection closes, or stays open (hold)
    // until the client goes.
    struct Answer {
        std::vector<Piece> pieces;
        bool hold = false;
    };

    RawHttpServer()
    {
        m_server.listen(QHostAddress::LocalHost);
        QObject::connect(&m_server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* socket = m_server.nextPendingConnection())
                serve(socket);
        });
    }

    int port() const { return m_server.serverPort(); }
    QString root() const { return QStringLiteral("http://127.0.0.1:%1").arg(port()); }

    void answer(const QString& path, const Answer& answer) { m_answers[path] = answer; }
    // A plain answer with its length, closed after it.
    void answer(const QString& path, const QByteArray& body, int status = 200)
    {
        answer(path, Answer{{{whole(status, body), 0}}, false});
    }
    // The paths asked for, in order.
    QStringList paths() const { return m_paths; }
    // Called with the path of each request as it arrives, before it is answered.
    void whenAsked(std::function<void(const QString& path)> asked) { m_asked = std::move(asked); }

    static QByteArray whole(int status, const QByteArray& body)
    {
        return "HTTP/1.1 " + QByteArray::number(status) + " X\r\nContent-Length: " + QByteArray::number(body.size()) +
               "\r\nConnection: close\r\n\r\n" + body;
    }

private:
    void serve(QTcpSocket* socket)
    {
        auto request = std::make_shared<QByteArray>();
        QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket, request] {
            if (request->contains("\r\n\r\n"))
                return;
            *request += socket->readAll();
            if (!request->contains("\r\n\r\n"))
                return;
            QByteArray path = request->split(' ').value(1);
            path = path.left(path.indexOf('?') < 0 ? path.size() : path.indexOf('?'));
            m_paths << QString::fromUtf8(path);
            if (m_asked)
                m_asked(QString::fromUtf8(path));
            const auto found = m_answers.constFind(QString::fromUtf8(path));
            const Answer answer = found != m_answers.constEnd()
                                      ? *found
                                      : Answer{{{whole(404, "<html>404 Not Found</html>"), 0}}, false};
            send(socket, std::make_shared<Answer>(answer), 0);
        });
    }

    void send(QPointer<QTcpSocket> socket, std::shared_ptr<Answer> answer, size_t next)
    {
        if (!socket || socket->state() != QAbstractSocket::ConnectedState)
            return;
        if (next == answer->pieces.size()) {
            if (!answer->hold)
                socket->disconnectFromHost();
            return;
        }
        QTimer::singleShot(answer->pieces[next].pauseMs, socket, [this, socket, answer, next] {
            if (!socket || socket->state() != QAbstractSocket::ConnectedState)
                return;
            socket->write(answer->pieces[next].bytes);
            send(socket, answer, next + 1);
        });
    }

    QTcpServer m_server;
    QHash<QString, Answer> m_answers;
    QStringList m_paths;
    std::function<void(const QString&)> m_asked;
};

}  // namespace testing_support
