#pragma once

#include <QThread>

class AppServer;

// One client connection: reads its frames, answers each request in turn on the connection's
// own database, and ends the connection on a frame that breaks the protocol.
class SessionThread : public QThread
{
public:
    SessionThread(AppServer &server, qintptr descriptor);

protected:
    void run() override;

private:
    AppServer &m_server;
    qintptr m_descriptor;
};
