#include "server/core/listenerthread.h"

#include "server/core/appserver.h"
#include "server/core/sessionthread.h"

#include <QHostAddress>
#include <QSet>
#include <QTcpServer>

#include <unistd.h>

// Lives on the listener thread; the session threads it starts are its own.
class AppServerListener : public QTcpServer
{
public:
    explicit AppServerListener(AppServer &server)
        : m_server(server)
    { }

    ~AppServerListener() override
    {
        close();
        const QSet<SessionThread *> sessions = m_sessions;
        for (SessionThread *session : sessions)
            session->quit();
        for (SessionThread *session : sessions) {
            session->wait();
            delete session;
        }
    }

protected:
    void incomingConnection(qintptr descriptor) override
    {
        if (m_sessions.size() >= m_server.m_connectionCap) {
            ::close(int(descriptor));
            m_server.log().write(
                QStringLiteral("connection refused: %1 connections are served already")
                    .arg(m_sessions.size()));
            return;
        }
        auto *session = new SessionThread(m_server, descriptor);
        m_sessions.insert(session);
        ++m_server.m_connections;
        QObject::connect(session, &QThread::finished, this, [this, session] {
            if (!m_sessions.remove(session))
                return;
            session->wait();
            delete session;
            --m_server.m_connections;
        });
        session->start();
    }

private:
    AppServer &m_server;
    QSet<SessionThread *> m_sessions;
};

void ListenerThread::run()
{
    AppServerListener listener(m_server);
    QHostAddress address;
    if (!address.setAddress(m_server.address())) {
        m_started.set_value(QStringLiteral("not an address: %1").arg(m_server.address()));
        return;
    }
    if (!listener.listen(address, m_server.m_options.port)) {
        m_started.set_value(QStringLiteral("cannot listen on %1:%2: %3")
                                .arg(m_server.address())
                                .arg(m_server.m_options.port)
                                .arg(listener.errorString()));
        return;
    }
    m_server.m_port = listener.serverPort();
    m_started.set_value(QString());
    exec();
}
