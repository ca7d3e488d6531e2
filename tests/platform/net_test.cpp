// Page elements, fetches and the connection test.
#include "platform/net/Net.h"
#include "tests/support/HttpServer.h"

#include <QCoreApplication>
#include <QEventLoop>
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
