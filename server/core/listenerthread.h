#pragma once

#include <QThread>

#include <future>

class AppServer;

// Accepts connections and gives each a session thread; on its way out it ends every session.
class ListenerThread : public QThread
{
public:
    explicit ListenerThread(AppServer &server)
        : m_server(server)
    { }

    // Resolves once listening has begun (empty) or failed (the reason).
    std::future<QString> started() { return m_started.get_future(); }

protected:
    void run() override;

private:
    AppServer &m_server;
    std::promise<QString> m_started;
};
