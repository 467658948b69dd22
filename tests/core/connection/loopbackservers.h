#pragma once

#include <QHostAddress>
#include <QString>
#include <QTcpServer>
#include <QTcpSocket>

#include <map>
#include <memory>

// Application servers on several loopback addresses (127.0.0.n) that share one port, as
// the servers of config.ini do: some listen, the others refuse connections. A refusing
// address holds a socket bound to the port without listening, so no other program can
// take it while the test runs. Nobody accepts: the system completes the handshakes.
class LoopbackServers
{
public:
    // lastOctets maps n of 127.0.0.n to whether that server listens.
    explicit LoopbackServers(const std::map<int, bool> &lastOctets)
    {
        for (int attempt = 0; attempt < 20 && m_port == 0; ++attempt)
            tryPort(lastOctets);
    }

    bool ok() const { return m_port != 0; }
    quint16 port() const { return m_port; }
    static QString address(int lastOctet) { return QStringLiteral("127.0.0.%1").arg(lastOctet); }

private:
    void tryPort(const std::map<int, bool> &lastOctets)
    {
        // The port is taken from the first address, then claimed on all the others.
        std::map<int, std::unique_ptr<QTcpServer>> listeners;
        std::map<int, std::unique_ptr<QTcpSocket>> closed;
        quint16 port = 0;
        for (const auto &[octet, listening] : lastOctets) {
            const QHostAddress host(address(octet));
            bool claimed = false;
            if (listening) {
                auto server = std::make_unique<QTcpServer>();
                claimed = server->listen(host, port);
                if (claimed && port == 0)
                    port = server->serverPort();
                listeners[octet] = std::move(server);
            } else {
                auto socket = std::make_unique<QTcpSocket>();
                claimed = socket->bind(host, port);
                if (claimed && port == 0)
                    port = socket->localPort();
                closed[octet] = std::move(socket);
            }
            if (!claimed)
                return;
        }
        m_listeners = std::move(listeners);
        m_closed = std::move(closed);
        m_port = port;
    }

    std::map<int, std::unique_ptr<QTcpServer>> m_listeners;
    std::map<int, std::unique_ptr<QTcpSocket>> m_closed;
    quint16 m_port = 0;
};
