#include "server/core/sessionthread.h"

#include "platform/remote/wireprotocol.h"
#include "server/core/appserver.h"
#include "server/core/framecompressor.h"
#include "server/core/requesthandler.h"

#include <QTcpSocket>

#include <memory>

void SessionThread::run()
{
    QTcpSocket socket;
    if (!socket.setSocketDescriptor(m_descriptor)) {
        m_server.log().write(QStringLiteral("connection refused: %1").arg(socket.errorString()));
        return;
    }
    const QString peer
        = QStringLiteral("%1:%2").arg(socket.peerAddress().toString()).arg(socket.peerPort());
    ServerLog &log = m_server.log();
    log.write(QStringLiteral("connection from %1").arg(peer));

    std::unique_ptr<SqlEngine> engine;
    try {
        engine
            = std::make_unique<SqlEngine>(m_server.m_options.databaseFile, m_server.m_procedures);
    } catch (const std::exception &error) {
        log.write(QStringLiteral("connection from %1 ended: cannot open the database: %2")
                      .arg(peer, QString::fromUtf8(error.what())));
        return;
    }
    RequestHandler handler(*engine, m_server.m_providers, m_server.m_methods, peer);
    wire::FrameReader reader;
    FrameCompressor compressor;
    bool ended = false;

    auto end = [&](const QString &reason) {
        if (ended)
            return;
        ended = true;
        log.write(QStringLiteral("connection from %1 ended: %2").arg(peer, reason));
        socket.abort();
        quit();
    };
    QObject::connect(&socket, &QTcpSocket::readyRead, &socket, [&] {
        if (ended)
            return;
        reader.append(socket.readAll());
        try {
            while (std::optional<QCborMap> request = reader.next()) {
                QString refusal;
                // Each message of a reply goes out as soon as it is a frame: the client works on
                // the first rows of a large result while the later ones are read.
                auto write = [&](const QVector<QByteArray> &frames) {
                    for (const QByteArray &frame : frames) {
                        socket.write(frame);
                        socket.flush();
                    }
                };
                handler.handle(*request, &refusal, [&](const QByteArray &cbor) {
                    compressor.push(cbor);
                    write(compressor.take(false));
                });
                write(compressor.take(true));
                if (!refusal.isEmpty())
                    log.write(QStringLiteral("request refused (%1): %2").arg(peer, refusal));
            }
        } catch (const wire::FrameError &error) {
            end(error.reason());
        } catch (const std::exception &error) {
            end(QString::fromUtf8(error.what()));
        }
    });
    QObject::connect(&socket, &QTcpSocket::disconnected, &socket, [&] {
        if (ended)
            return;
        ended = true;
        log.write(reader.hasPartialFrame()
                ? QStringLiteral("connection from %1 ended inside a frame").arg(peer)
                : QStringLiteral("connection from %1 closed").arg(peer));
        quit();
    });

    exec();
    if (!ended)
        log.write(QStringLiteral("connection from %1 closed by the server").arg(peer));
    // A client that left in the middle of its work leaves no transaction open.
    engine->rollback();
    socket.abort();
}

SessionThread::SessionThread(AppServer &server, qintptr descriptor)
    : m_server(server)
    , m_descriptor(descriptor)
{ }
