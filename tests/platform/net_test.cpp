// Page elements, fetches and the connection test.
#include "platform/net/Net.h"
#include "tests/support/HttpServer.h"
#include "tests/support/RawHttpServer.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QFile>
#include <QThread>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

TEST(Net, ElementText)
{
    const struct {
        const char* name;
        const char* html;
        const char* id;
        const char* text;
    } cases[] = {
        {"plain", "<html><body><div id=\"Dados\">01!2014@02!2014</div></body></html>", "Dados", "01!2014@02!2014"},
        {"nested and entities", "<p id=\"Cabecalho\"><b>OK</b> &amp; <i>mais</i></p>", "Cabecalho", "OK & mais"},
        {"line breaks", "<div id=\"Hashes\">a 1<br>b 2</div>", "Hashes", "a 1\nb 2"},
        {"broken markup", "<table><tr><td id=\"Dados\">NADA<td>x</table", "Dados", "NADA"},
        {"missing element", "<div id=\"Outro\">x</div>", "Dados", ""},
        {"id differs in case", "<div id=\"dados\">x</div>", "Dados", ""},
        {"not HTML at all", "\x01\x02 garbage", "Dados", ""},
        {"empty", "", "Dados", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(net::elementText(QByteArray(c.html), QString::fromLatin1(c.id)), QString::fromUtf8(c.text));
    }
}

TEST(Net, GetTellsStatusFromFailure)
{
    testing_support::HttpServer server;
    server.answer("/a", "conteúdo");
    const net::Reply found = net::get(QUrl(server.root() + "/a"));
    EXPECT_TRUE(found.ok());
    EXPECT_EQ(found.body, QByteArray("conteúdo"));

    const net::Reply missing = net::get(QUrl(server.root() + "/b"));
    EXPECT_FALSE(missing.ok());
    EXPECT_EQ(missing.status, 404);
    EXPECT_TRUE(missing.error.isEmpty());

    // A body that breaks off is no answer, whatever the status said.
    server.answerCut("/cortado", QByteArray(4096, 'x'));
    const net::Reply cut = net::get(QUrl(server.root() + "/cortado"));
    EXPECT_FALSE(cut.ok());
    EXPECT_FALSE(cut.error.isEmpty());

    const int port = server.port();
    const net::Reply refused = net::get(QUrl(QStringLiteral("http://127.0.0.1:%1/a").arg(port == 1 ? 2 : 1)));
    EXPECT_FALSE(refused.ok());
    EXPECT_EQ(refused.status, 0);
    EXPECT_FALSE(refused.error.isEmpty());
}

// Answers that misbehave as servers and networks do: each ends the fetch
// with the cause in words, within the bounds given.
TEST(Net, FetchBoundsAndRefusals)
{
    using testing_support::RawHttpServer;
    RawHttpServer server;
    testing_support::HttpServer other;
    other.answer("/f", "de outro servidor");
    const QByteArray body(3000, 'a');
    const auto once = [](const QByteArray& bytes) { return RawHttpServer::Answer{{{bytes, 0}}, false}; };
    RawHttpServer::Answer trickle{{{"HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\n", 0}}, false};
    for (int i = 0; i < 100; ++i)
        trickle.pieces.push_back({"x", 60});
    const struct {
        const char* name;
        RawHttpServer::Answer answer;
        const char* error;  // empty: a whole answer
        int status;
    } cases[] = {
        {"whole", once(RawHttpServer::whole(200, body)), "", 200},
        {"not found", once(RawHttpServer::whole(404, "nada")), "", 404},
        {"more announced than sent", once("HTTP/1.1 200 OK\r\nContent-Length: 4000\r\n\r\n" + body), "fechou a conexão", 200},
        {"compressed though not asked", once("HTTP/1.1 200 OK\r\nContent-Encoding: gzip\r\nContent-Length: 12\r\n\r\n"
                                             "\x1f\x8b\x08\x00\x00\x00\x00\x00\x00\x03\x4b\x4c"),
         "compactada (gzip)", 200},
        {"a stall", RawHttpServer::Answer{{}, true}, "sem enviar dados", 0},
        {"a trickle", trickle, "não concluiu a resposta", 200},
        {"over the cap, announced", once(RawHttpServer::whole(200, QByteArray(5000, 'b'))), "mais que o limite", 200},
        {"over the cap, not announced",
         once("HTTP/1.0 200 OK\r\n\r\n" + QByteArray(5000, 'b')), "passou do limite", 200},
        {"redirect to another port",
         once("HTTP/1.1 302 Found\r\nLocation: " + other.root().toUtf8() + "/f\r\nContent-Length: 0\r\n\r\n"),
         "outro endereço", 302},
    };
    const net::Limits limits{1500, 400, 4096};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        server.answer("/f", c.answer);
        const net::Reply reply = net::get(QUrl(server.root() + "/f"), limits);
        if (*c.error) {
            EXPECT_TRUE(reply.error.contains(QString::fromUtf8(c.error))) << reply.error.toStdString();
            EXPECT_FALSE(reply.ok());
        } else {
            EXPECT_EQ(reply.error, QString());
            EXPECT_EQ(reply.status, c.status);
        }
        EXPECT_LE(reply.body.size(), limits.maxBytes);
    }
    EXPECT_TRUE(other.requests().empty());

    // Within the same server a redirect is followed.
    server.answer("/g", once("HTTP/1.1 301 Moved\r\nLocation: /h\r\nContent-Length: 0\r\n\r\n"));
    server.answer("/h", body);
    const net::Reply moved = net::get(QUrl(server.root() + "/g"), limits);
    EXPECT_TRUE(moved.ok()) << moved.failure().toStdString();
    EXPECT_EQ(moved.body, body);
    EXPECT_EQ(net::get(QUrl(server.root() + "/nada"), limits).failure(),
              QStringLiteral("o endereço não foi encontrado no servidor (HTTP 404)"));
}

// A Cancel ends a fetch that would otherwise wait out its bounds.
TEST(Net, CancelStopsAStalledFetch)
{
    testing_support::RawHttpServer server;
    server.answer("/f", testing_support::RawHttpServer::Answer{{{"HTTP/1.1 200 OK\r\nContent-Length: 10\r\n\r\nab", 0}}, true});
    net::Cancel cancel;
    // Once the server has the request.
    server.whenAsked([&](const QString&) { cancel.request(); });
    const net::Reply reply = net::get(QUrl(server.root() + "/f"), net::Limits{600000, 600000, 100}, &cancel);
    EXPECT_TRUE(reply.cancelled);
    EXPECT_FALSE(reply.ok());
    // Once requested, the next fetch does not start.
    EXPECT_TRUE(net::get(QUrl(server.root() + "/f"), {}, &cancel).cancelled);
    EXPECT_EQ(server.paths().size(), 1);
}

// A write that finds the disk full says so.
TEST(Net, AFullDiskIsSaid)
{
    testing_support::HttpServer server;
    server.answer("/f", QByteArray(256 * 1024, 'x'));
    QFile full(QStringLiteral("/dev/full"));
    ASSERT_TRUE(full.open(QIODevice::WriteOnly));
    const net::Reply reply = net::fetch(QUrl(server.root() + "/f"), full);
    EXPECT_FALSE(reply.ok());
    EXPECT_EQ(reply.error, QStringLiteral("não foi possível gravar a resposta: o disco está cheio"));
}

// A fetch stopped while the server's whole refusal is already on its way
// (a not-found page longer than the cap) ends quietly: Qt says nothing of an
// error reported twice. The test's thread is kept busy for a moment, so that
// the whole answer is waiting when the fetch looks at it.
TEST(Net, StopWithTheAnswerAlreadyInIsQuiet)
{
    testing_support::HttpServer server;
    server.answer("/f", QByteArray(2000, 'n'), 404);
    static QStringList warnings;
    warnings.clear();
    const QtMessageHandler previous = qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& text) {
        if (type != QtDebugMsg && type != QtInfoMsg)
            warnings << text;
    });
    for (int i = 0; i < 5; ++i) {
        QTimer::singleShot(0, [] { QThread::msleep(200); });
        const net::Reply reply = net::get(QUrl(server.root() + "/f"), net::Limits{5000, 5000, 100});
        EXPECT_TRUE(reply.tooLarge);
        EXPECT_FALSE(reply.ok());
    }
    qInstallMessageHandler(previous);
    EXPECT_EQ(warnings, QStringList());
}

// Runs a connection test to its end: true when it connected.
bool connects(const QString& host)
{
    net::ConnectionTest test;
    QEventLoop loop;
    bool connected = false;
    int outcomes = 0;
    QObject::connect(&test, &net::ConnectionTest::connected, [&] { connected = true; ++outcomes; loop.quit(); });
    QObject::connect(&test, &net::ConnectionTest::failed, [&] { ++outcomes; loop.quit(); });
    test.start(host, 5000);
    loop.exec();
    // Only one outcome, also when the connection closes afterwards.
    QTimer::singleShot(100, &loop, &QEventLoop::quit);
    loop.exec();
    EXPECT_EQ(outcomes, 1) << host.toStdString();
    return connected;
}

TEST(Net, ConnectionTest)
{
    testing_support::HttpServer server;
    EXPECT_TRUE(connects(QStringLiteral("127.0.0.1:%1").arg(server.port())));
    EXPECT_FALSE(connects(QStringLiteral("127.0.0.1:1")));
    EXPECT_FALSE(connects(QStringLiteral("host.invalid")));
}

}  // namespace
