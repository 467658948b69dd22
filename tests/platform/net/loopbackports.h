#pragma once

#include <QTcpServer>
#include <QTcpSocket>

// Loopback ports in a known state for the connect tests.

// A port that refuses connections: a socket is bound to it without listening, so no other
// program can take it while the test runs.
class ClosedPort
{
public:
    ClosedPort() { m_socket.bind(QHostAddress::LocalHost, 0); }
    quint16 port() const { return m_socket.localPort(); }

private:
    QTcpSocket m_socket;
};

// A port that accepts connections and then says nothing: the system completes the
// handshake, and nobody ever reads or writes (no event loop runs for the server).
class SilentPort
{
public:
    SilentPort() { m_server.listen(QHostAddress::LocalHost, 0); }
    quint16 port() const { return m_server.serverPort(); }

private:
    QTcpServer m_server;
};
