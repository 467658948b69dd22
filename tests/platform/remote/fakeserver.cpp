#include "tests/platform/remote/fakeserver.h"

#include "platform/remote/wireprotocol.h"

#include <QTcpServer>
#include <QTcpSocket>

#include <map>

FakeServer::FakeServer(Mode mode, Handler handler, QByteArray rawReply)
    : m_mode(mode)
    , m_handler(std::move(handler))
    , m_rawReply(std::move(rawReply))
{
    std::future<quint16> listening = m_listening.get_future();
    start();
    m_port = listening.get();
}

FakeServer::~FakeServer()
{
    quit();
    wait();
}

quint16 FakeServer::closedPort()
{
    QTcpServer server;
    server.listen(QHostAddress::LocalHost, 0);
    const quint16 port = server.serverPort();
    server.close();
    return port;
}

void FakeServer::run()
{
    QTcpServer server;
    server.listen(QHostAddress::LocalHost, 0);
    std::map<QTcpSocket *, wire::FrameReader> readers;
    QObject::connect(&server, &QTcpServer::newConnection, &server, [&] {
        while (QTcpSocket *socket = server.nextPendingConnection()) {
            ++m_accepted;
            readers[socket];
            QObject::connect(socket, &QTcpSocket::readyRead, socket, [&, socket] {
                wire::FrameReader &reader = readers[socket];
                reader.append(socket->readAll());
                while (std::optional<QCborMap> request = reader.next()) {
                    switch (m_mode) {
                    case Mode::Silent:
                        break;
                    case Mode::CloseOnRequest:
                        socket->abort();
                        return;
                    case Mode::RawReply:
                        socket->write(m_rawReply);
                        break;
                    case Mode::Answer: {
                        QCborMap reply = m_handler(*request);
                        if (!reply.contains(wire::key::id))
                            reply.insert(wire::key::id, request->value(wire::key::id));
                        socket->write(wire::encodeFrame(reply));
                        break;
                    }
                    }
                }
            });
        }
    });
    m_listening.set_value(server.serverPort());
    exec();
}
