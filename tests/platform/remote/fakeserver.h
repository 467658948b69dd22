#pragma once

#include <QByteArray>
#include <QCborMap>
#include <QThread>

#include <atomic>
#include <functional>
#include <future>

// A loopback listener on a thread of its own that plays a server for the connection tests:
// it answers each request through a handler, or misbehaves in one chosen way.
class FakeServer : public QThread
{
public:
    enum class Mode {
        Answer, // each request gets the handler's reply, with the request's id
        Silent, // accepts and reads, never answers
        CloseOnRequest, // drops the connection when a request arrives
        RawReply, // answers every request with the given bytes
    };
    using Handler = std::function<QCborMap(const QCborMap &request)>;

    explicit FakeServer(Mode mode, Handler handler = {}, QByteArray rawReply = {});
    ~FakeServer() override;

    quint16 port() const { return m_port; }
    int accepted() const { return m_accepted.load(); }

    // A loopback port that nothing listens on.
    static quint16 closedPort();

protected:
    void run() override;

private:
    Mode m_mode;
    Handler m_handler;
    QByteArray m_rawReply;
    std::promise<quint16> m_listening;
    quint16 m_port = 0;
    std::atomic<int> m_accepted { 0 };
};
