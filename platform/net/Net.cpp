#include "platform/net/Net.h"

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTcpSocket>
#include <QTimer>

#include <libxml/HTMLparser.h>

#include <memory>

namespace net {

Reply get(const QUrl& url, int timeoutMs)
{
    QNetworkAccessManager manager;
    QNetworkRequest request(url);
    request.setTransferTimeout(timeoutMs);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    std::unique_ptr<QNetworkReply> answer(manager.get(request));
    QEventLoop loop;
    QObject::connect(answer.get(), &QNetworkReply::finished, &loop, &QEventLoop::quit);
    if (!answer->isFinished())
        loop.exec(QEventLoop::ExcludeUserInputEvents);

    Reply reply;
    reply.status = answer->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    reply.body = answer->readAll();
    // An HTTP error status is an answer, not a failure of the transfer; a
    // connection that breaks off or times out after the status line is one
    // (the body is incomplete).
    const QNetworkReply::NetworkError error = answer->error();
    if (error != QNetworkReply::NoError && (reply.status == 0 || error < QNetworkReply::ContentAccessDenied))
        reply.error = answer->errorString();
    return reply;
}

namespace {

struct DocumentDeleter {
    void operator()(xmlDoc* doc) const { xmlFreeDoc(doc); }
};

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
    if (html.isEmpty())
        return {};
    const std::unique_ptr<xmlDoc, DocumentDeleter> doc(
        htmlReadMemory(html.constData(), int(html.size()), nullptr, nullptr,
                       HTML_PARSE_RECOVER | HTML_PARSE_NONET | HTML_PARSE_NOERROR | HTML_PARSE_NOWARNING));
    if (!doc)
        return {};
    const xmlNode* element = findById(xmlDocGetRootElement(doc.get()), id.toUtf8());
    if (!element)
        return {};
    QByteArray text;
    appendText(element->children, text);
    return QString::fromUtf8(text);
}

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
    m_done = false;
    m_limit->start(timeoutMs);
    m_socket->connectToHost(host, port);
}

void ConnectionTest::close()
{
    m_limit->stop();
    m_socket->abort();
}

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
