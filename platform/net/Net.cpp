/*
 * Fetches HTTP answers under limits on total time, idle time and size; reads the text of one
 * element of an HTML page; and tests whether a TCP connection can be made. fetch runs a local
 * event loop that keeps the rest of the program responsive while reply signals feed bytes into the
 * sink. Every way to end early goes through one stop lambda, which keeps only the first cause and
 * quits the loop. After the loop, leftover bytes are drained, and the recorded cause, the reply's
 * network error or a length mismatch becomes Reply::error. get is fetch into a memory buffer.
 * ConnectionTest pairs a socket with a single-shot timer and reports only the first outcome of
 * each start.
 */
#include "platform/net/Net.h"

#include "platform/sys/Sys.h"

#include <QBuffer>
#include <QEventLoop>
#include <QLocale>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTcpSocket>
#include <QTimer>

#include <libxml/HTMLparser.h>

#include <memory>

namespace net {

// Only the first call emits requested(), so a fetch connected to it is stopped once, and a
// repeated "Cancelar" is ignored.
void Cancel::request()
{
    if (m_requested)
        return;
    m_requested = true;
    emit requested();
}

namespace {

int defaultPort(const QUrl& url)
{
    return url.port(url.scheme() == QLatin1String("https") ? 443 : 80);
}

// The scheme must match exactly and the host ignoring case. A redirect from http to https on the
// same host therefore counts as another server and is not followed.
bool sameServer(const QUrl& a, const QUrl& b)
{
    return a.scheme() == b.scheme() && a.host().compare(b.host(), Qt::CaseInsensitive) == 0 &&
           defaultPort(a) == defaultPort(b);
}

// Shown with the Brazilian decimal comma: 120000 ms gives "120" and 1500 ms gives "1,5".
QString seconds(int ms)
{
    return QLocale(QLocale::Portuguese, QLocale::Brazil).toString(ms / 1000.0);
}

// Exact bytes below 1 MiB; above that, whole megabytes rounded down, so 1572864 bytes shows as "1
// MB" and the default limit shows as "512 MB".
QString amount(qint64 bytes)
{
    if (bytes < 1024 * 1024)
        return QStringLiteral("%1 bytes").arg(bytes);
    return QStringLiteral("%1 MB").arg(bytes / (1024 * 1024));
}

// Only the secure-connection case, the network-availability cases and the fallback add Qt's own
// errorString in parentheses. The other cases are fully described by their code.
QString transferError(QNetworkReply::NetworkError error, const QString& text)
{
    switch (error) {
    case QNetworkReply::ConnectionRefusedError:
        return QStringLiteral("a conexão foi recusada");
    case QNetworkReply::RemoteHostClosedError:
        return QStringLiteral("o servidor fechou a conexão antes do fim da resposta");
    case QNetworkReply::HostNotFoundError:
        return QStringLiteral("o nome do servidor não foi encontrado");
    case QNetworkReply::TimeoutError:
        return QStringLiteral("o servidor não respondeu a tempo");
    case QNetworkReply::SslHandshakeFailedError:
        return QStringLiteral("a conexão segura foi recusada (%1)").arg(text);
    case QNetworkReply::TooManyRedirectsError:
        return QStringLiteral("redirecionamentos demais");
    case QNetworkReply::NetworkSessionFailedError:
    case QNetworkReply::TemporaryNetworkFailureError:
    case QNetworkReply::UnknownNetworkError:
        return QStringLiteral("a rede não está disponível (%1)").arg(text);
    default:
        return QStringLiteral("a resposta do servidor não pôde ser lida (%1)").arg(text);
    }
}

}  // namespace

// A transfer error comes first, then 404, then any other status but 200. The result is empty only
// when error is empty and status is 200, the same condition as ok().
QString Reply::failure() const
{
    if (!error.isEmpty())
        return error;
    if (status == 404)
        return QStringLiteral("o endereço não foi encontrado no servidor (HTTP 404)");
    if (status != 200)
        return QStringLiteral("o servidor respondeu com o código HTTP %1").arg(status);
    return {};
}

Reply fetch(const QUrl& url, QIODevice& sink, const Limits& limits, Cancel* cancel)
{
    Reply reply;
    // A fetch cancelled before it starts sends no request at all, and status stays 0.
    if (cancel && cancel->isRequested()) {
        reply.cancelled = true;
        reply.error = QStringLiteral("cancelado");
        return reply;
    }
    // The manager is declared before the reply, so the reply is destroyed first when the function
    // returns.
    QNetworkAccessManager manager;
    QNetworkRequest request(url);
    // Always goes to the network, so a cached copy can never stand in for the current file.
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    // With this policy Qt announces each redirect and follows it only once redirectAllowed is
    // emitted; the redirected handler below decides. More than 5 hops ends in
    // TooManyRedirectsError.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::UserVerifiedRedirectPolicy);
    request.setMaximumRedirectsAllowed(5);
    // Asked for as it is, so what arrives is what is written: a compressed
    // body is not unpacked (nor is a compressed body cut short mistaken for a whole one).
    request.setRawHeader("Accept-Encoding", "identity");
    std::unique_ptr<QNetworkReply> answer(manager.get(request));
    // Caps what Qt holds unread at 1 MiB. Once that much is waiting, Qt stops reading the socket
    // until take drains it, so a fast server cannot fill memory faster than the sink accepts the
    // data.
    answer->setReadBufferSize(1 << 20);

    QEventLoop loop;
    QString cause;
    // The first caller wins. A timeout that fires after a size overflow does not replace the
    // overflow's message, so the user sees the earliest reason.
    const auto stop = [&](const QString& why) {
        if (!cause.isEmpty())
            return;
        cause = why;
        // The reply is dropped when the fetch returns, which ends its
        // transfer. An abort here would cross the server's own answer when
        // it is already on its way (Qt then warns of an error set twice).
        loop.quit();
    };
    QTimer deadline;
    deadline.setSingleShot(true);
    QObject::connect(&deadline, &QTimer::timeout, &loop, [&] {
        stop(QStringLiteral("o servidor não concluiu a resposta em %1 s").arg(seconds(limits.deadlineMs)));
    });
    // Restarted by take on every non-empty piece, so it fires only after idleMs pass with no data
    // at all.
    QTimer idle;
    idle.setSingleShot(true);
    QObject::connect(&idle, &QTimer::timeout, &loop, [&] {
        stop(QStringLiteral("o servidor ficou %1 s sem enviar dados").arg(seconds(limits.idleMs)));
    });
    if (cancel) {
        QObject::connect(cancel, &Cancel::requested, &loop, [&] {
            reply.cancelled = true;
            stop(QStringLiteral("cancelado"));
        });
    }
    // -1 when the server sent no Content-Length; the final completeness check is then skipped.
    qint64 total = -1;
    // Checked once for each redirect hop against the address first asked for, not against the
    // previous hop.
    QObject::connect(answer.get(), &QNetworkReply::redirected, &loop, [&](const QUrl& to) {
        if (!cause.isEmpty())
            return;
        if (sameServer(url, to))
            emit answer->redirectAllowed();
        else
            stop(QStringLiteral("o servidor mandou buscar em outro endereço (%1), que não foi seguido")
                     .arg(to.toDisplayString()));
    });
    // Runs when the headers arrive, before the body. An encoded answer or an announced length over
    // the limit is refused without reading a byte of the body: with maxBytes 512 MiB, a
    // Content-Length of 600 MiB stops at once with tooLarge set.
    QObject::connect(answer.get(), &QNetworkReply::metaDataChanged, &loop, [&] {
        if (!cause.isEmpty())
            return;
        const QByteArray encoding = answer->rawHeader("Content-Encoding").trimmed().toLower();
        if (!encoding.isEmpty() && encoding != "identity") {
            stop(QStringLiteral("o servidor enviou a resposta compactada (%1), o que não foi pedido")
                     .arg(QString::fromLatin1(encoding)));
            return;
        }
        const QVariant length = answer->header(QNetworkRequest::ContentLengthHeader);
        total = length.isValid() ? length.toLongLong() : -1;
        if (total > limits.maxBytes) {
            reply.tooLarge = true;
            stop(QStringLiteral("a resposta tem %1, mais que o limite de %2")
                     .arg(amount(total), amount(limits.maxBytes)));
        }
    });
    const auto take = [&] {
        if (!cause.isEmpty())
            return;
        // Reads at most one byte more than the room left, which is enough to tell that the limit
        // was passed. With maxBytes 100 and size 90, up to 11 bytes are read; if all 11 arrive,
        // size becomes 101 and the fetch stops.
        const QByteArray piece = answer->read(qMin<qint64>(answer->bytesAvailable(), limits.maxBytes - reply.size + 1));
        if (piece.isEmpty())
            return;
        idle.start(limits.idleMs);
        reply.size += piece.size();
        // The check comes before the write, so the sink never receives more than maxBytes, and the
        // byte over the limit is dropped.
        if (reply.size > limits.maxBytes) {
            reply.tooLarge = true;
            stop(QStringLiteral("a resposta passou do limite de %1").arg(amount(limits.maxBytes)));
            return;
        }
        // A write may take part of the piece (the disk filling up); the
        // next one then tells why it takes nothing.
        for (qint64 written = 0; written < piece.size();) {
            // write may accept fewer bytes than offered; the loop resumes from where it stopped
            // until the whole piece is in.
            const qint64 put = sink.write(piece.constData() + written, piece.size() - written);
            if (put <= 0) {
                stop(QStringLiteral("não foi possível gravar a resposta: %1").arg(sys::writeErrorText(sink)));
                return;
            }
            written += put;
        }
    };
    // Drains everything available in one signal; otherwise bytes would wait for the next
    // readyRead, which may never come.
    QObject::connect(answer.get(), &QNetworkReply::readyRead, &loop, [&] {
        while (cause.isEmpty() && answer->bytesAvailable() > 0)
            take();
    });
    QObject::connect(answer.get(), &QNetworkReply::finished, &loop, &QEventLoop::quit);
    deadline.start(limits.deadlineMs);
    idle.start(limits.idleMs);
    // A reply that is already finished will not signal finished again, so waiting in the loop
    // would last until a timer fired.
    if (!answer->isFinished())
        loop.exec();
    // Bytes can arrive together with finished, with no readyRead handled in the loop; they are
    // taken here.
    while (cause.isEmpty() && answer->bytesAvailable() > 0)
        take();

    // Read even when the fetch was stopped, so a stopped answer still tells which status the
    // server sent.
    reply.status = answer->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (!cause.isEmpty()) {
        reply.error = cause;
        return reply;
    }
    // An HTTP error status is an answer, not a failure of the transfer; a
    // connection that breaks off or times out after the status line is one
    // (the body is incomplete).
    const QNetworkReply::NetworkError error = answer->error();
    // Codes below ContentAccessDenied are connection and proxy errors, which mean a broken
    // transfer even after a status line arrived. Higher codes come with an HTTP status and are
    // left to failure(): a 404 yields ContentNotFoundError, error stays empty, and status 404
    // reports it.
    if (error != QNetworkReply::NoError && (reply.status == 0 || error < QNetworkReply::ContentAccessDenied))
        reply.error = transferError(error, answer->errorString());
    else if (total >= 0 && reply.size != total)
        reply.error = QStringLiteral("a resposta veio incompleta (%1 de %2 bytes)").arg(reply.size).arg(total);
    return reply;
}

// The buffer's contents go into body even when the fetch failed, so body holds whatever arrived
// before the stop.
Reply get(const QUrl& url, const Limits& limits, Cancel* cancel)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    Reply reply = fetch(url, buffer, limits, cancel);
    reply.body = buffer.data();
    return reply;
}

namespace {

// Lets a unique_ptr release a libxml document with xmlFreeDoc on every return path.
struct DocumentDeleter {
    void operator()(xmlDoc* doc) const { xmlFreeDoc(doc); }
};

// Depth-first in document order: each element is checked before its children, and its children
// before its next sibling, so the first match in reading order is returned. The id is compared
// byte for byte, so case matters. xmlGetProp returns a copy, which is freed before the node is
// returned.
xmlNode* findById(xmlNode* node, const QByteArray& id)
{
    for (; node; node = node->next) {
        if (node->type == XML_ELEMENT_NODE) {
            if (xmlChar* value = xmlGetProp(node, reinterpret_cast<const xmlChar*>("id"))) {
                const bool same = id == reinterpret_cast<const char*>(value);
                xmlFree(value);
                if (same)
                    return node;
            }
            if (xmlNode* found = findById(node->children, id))
                return found;
        }
    }
    return nullptr;
}

// Text and CDATA content is appended as libxml's UTF-8 bytes. Comments and other node kinds add
// nothing, and block elements add no separator, so "<p>a</p><p>b</p>" gives "ab". Scripts and
// styles are skipped whole, with their children.
void appendText(const xmlNode* node, QByteArray& text)
{
    for (; node; node = node->next) {
        if (node->type == XML_TEXT_NODE || node->type == XML_CDATA_SECTION_NODE) {
            text += reinterpret_cast<const char*>(node->content);
        } else if (node->type == XML_ELEMENT_NODE) {
            const QByteArray name = QByteArray(reinterpret_cast<const char*>(node->name)).toLower();
            if (name == "br")
                text += '\n';
            else if (name != "script" && name != "style")
                appendText(node->children, text);
        }
    }
}

}  // namespace

QString elementText(const QByteArray& html, const QString& id)
{
    // An empty page returns before libxml is called at all.
    if (html.isEmpty())
        return {};
    // The encoding argument is null, so libxml works out the page's encoding itself. The text it
    // returns is UTF-8, which is why fromUtf8 decodes it.
    const std::unique_ptr<xmlDoc, DocumentDeleter> doc(
        htmlReadMemory(html.constData(), int(html.size()), nullptr, nullptr,
                       HTML_PARSE_RECOVER | HTML_PARSE_NONET | HTML_PARSE_NOERROR | HTML_PARSE_NOWARNING));
    if (!doc)
        return {};
    // The search starts at the root element, so the root itself can be the match.
    const xmlNode* element = findById(xmlDocGetRootElement(doc.get()), id.toUtf8());
    if (!element)
        return {};
    QByteArray text;
    appendText(element->children, text);
    return QString::fromUtf8(text);
}

// The socket and the timer are children of this object and are deleted with it. All three outcomes
// go through finish, which lets only the first one through.
ConnectionTest::ConnectionTest(QObject* parent)
    : QObject(parent)
    , m_socket(new QTcpSocket(this))
    , m_limit(new QTimer(this))
{
    m_limit->setSingleShot(true);
    connect(m_socket, &QTcpSocket::connected, this, [this] { finish(true, {}); });
    connect(m_socket, &QTcpSocket::errorOccurred, this, [this] { finish(false, m_socket->errorString()); });
    connect(m_limit, &QTimer::timeout, this,
            [this] { finish(false, QStringLiteral("tempo esgotado")); });
}

// Any earlier attempt is aborted first. The port is split off at the last colon only when a valid
// number 1–65535 follows it: "srv:8080" gives host "srv", port 8080, while "srv:0" or "srv:x" is
// kept whole as the host, with port 80. A text ending in ']' is taken as a bracketed address with
// no port.
void ConnectionTest::start(const QString& hostAndPort, int timeoutMs)
{
    close();
    QString host = hostAndPort.trimmed();
    quint16 port = 80;
    const qsizetype colon = host.lastIndexOf(QLatin1Char(':'));
    if (colon > 0 && !host.endsWith(QLatin1Char(']'))) {
        bool number = false;
        const uint given = host.mid(colon + 1).toUInt(&number);
        if (number && given > 0 && given < 65536) {
            port = quint16(given);
            host.truncate(colon);
        }
    }
    // Re-arms finish for this attempt; it stays true between attempts.
    m_done = false;
    m_limit->start(timeoutMs);
    m_socket->connectToHost(host, port);
}

// abort drops the connection at once, without waiting for a graceful close.
void ConnectionTest::close()
{
    m_limit->stop();
    m_socket->abort();
}

// A timeout and a socket error may both arrive; only the first is reported. The socket is closed
// before the signal is emitted, so a handler can call start again right away.
void ConnectionTest::finish(bool success, const QString& cause)
{
    if (m_done)
        return;
    m_done = true;
    close();
    if (success)
        emit connected();
    else
        emit failed(cause);
}

}  // namespace net
