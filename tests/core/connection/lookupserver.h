#pragma once

#include <QByteArray>
#include <QString>
#include <QUrlQuery>

#include <atomic>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

// A loopback HTTP server on a thread of its own that stands in for the public look-up
// services, so that it answers while the test's own thread waits in server selection.
// Each request gets the answer the handler gives for it; requests are recorded.
class LookupServer
{
public:
    struct Request
    {
        QByteArray method;
        QString path;
        QUrlQuery query;
        QByteArray headers; // the header lines as sent
    };

    struct Answer
    {
        int status = 200;
        QByteArray body;
        bool closeWithoutAnswer = false;
        bool neverAnswer = false; // keeps the connection open without a byte
    };

    using Handler = std::function<Answer(const Request &)>;

    explicit LookupServer(Handler handler);
    ~LookupServer();
    LookupServer(const LookupServer &) = delete;
    LookupServer &operator=(const LookupServer &) = delete;

    quint16 port() const { return m_port; }
    std::vector<Request> requests() const;
    int requestCount(const QString &path) const;

private:
    void serve();

    Handler m_handler;
    std::atomic<quint16> m_port { 0 };
    std::atomic<bool> m_stop { false };
    mutable std::mutex m_mutex;
    std::vector<Request> m_requests;
    std::thread m_thread;
};
