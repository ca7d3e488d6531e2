// A small web server on 127.0.0.1 for the tests of the online update: it
// serves fixed answers by path, in a thread of its own, and keeps the
// requests it saw.
#pragma once

#include <httplib.h>

#include <QByteArray>
#include <QMap>
#include <QString>

#include <chrono>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace testing_support {

class HttpServer {
public:
    struct Answer {
        int status = 200;
        QByteArray body;
        bool cut = false;  // more bytes announced than sent: the transfer breaks off
    };
    struct Request {
        std::string path;
        httplib::Params params;
    };

    HttpServer()
    {
        m_server.Get(".*", [this](const httplib::Request& request, httplib::Response& response) {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_requests.push_back({request.path, request.params});
            const auto found = m_answers.find(QString::fromStdString(request.path));
            // As a static server: anything else is not there.
            const Answer answer = found != m_answers.end() ? *found : Answer{404, "<html>404 Not Found</html>"};
            response.status = answer.status;
            if (!answer.cut) {
                response.set_content(answer.body.toStdString(), "text/html");
                return;
            }
            const std::string sent = answer.body.toStdString();
            response.set_content_provider(sent.size() * 2 + 1, "application/octet-stream",
                                          [sent](size_t offset, size_t, httplib::DataSink& sink) {
                                              if (offset != 0)
                                                  return false;
                                              sink.write(sent.data(), sent.size());
                                              return true;
                                          });
        });
        m_port = m_server.bind_to_any_port("127.0.0.1");
        m_thread = std::thread([this] { m_server.listen_after_bind(); });
        while (!m_server.is_running())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ~HttpServer()
    {
        m_server.stop();
        m_thread.join();
    }
    HttpServer(const HttpServer&) = delete;
    HttpServer& operator=(const HttpServer&) = delete;

    int port() const { return m_port; }
    QString root() const { return QStringLiteral("http://127.0.0.1:%1").arg(m_port); }

    void answer(const QString& path, const QByteArray& body, int status = 200)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_answers[path] = {status, body, false};
    }
    // Status 200 with a length the body never reaches: the connection closes
    // after the body.
    void answerCut(const QString& path, const QByteArray& body)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_answers[path] = {200, body, true};
    }
    std::vector<Request> requests() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_requests;
    }

private:
    httplib::Server m_server;
    int m_port = 0;
    std::thread m_thread;
    mutable std::mutex m_mutex;
    QMap<QString, Answer> m_answers;
    std::vector<Request> m_requests;
};

}  // namespace testing_support
