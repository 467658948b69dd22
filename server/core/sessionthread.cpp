#include "server/core/sessionthread.h"

#include "platform/remote/requestreader.h"
#include "platform/remote/wireprotocol.h"
#include "server/core/appserver.h"
#include "server/core/framecompressor.h"
#include "server/core/heapsettings.h"
#include "server/core/requesthandler.h"

#include <QElapsedTimer>
#include <QTcpSocket>
#include <QTimer>

#include <memory>
#include <utility>

#ifdef Q_OS_LINUX
#include <poll.h>
#endif

namespace {

// Whether the peer has closed its side, asked without reading (its next request may wait).
bool peerHasLeft(qintptr descriptor)
{
#ifdef Q_OS_LINUX
    pollfd entry { int(descriptor), POLLRDHUP, 0 };
    return ::poll(&entry, 1, 0) > 0
        && (entry.revents & (POLLRDHUP | POLLHUP | POLLERR | POLLNVAL)) != 0;
#else
    Q_UNUSED(descriptor);
    return false;
#endif
}

QString seconds(int ms)
{
    return QString::number(ms / 1000.0);
}

// A text of more UTF-8 bytes than this has more characters than any SQL text may have.
constexpr qsizetype kLongestTextBytes = 3 * wire::kMaxSqlLength;
// Inflated requests of this size or more give the heap they freed back to the system.
constexpr qsizetype kLargeRequestBytes = 4 * 1024 * 1024;

} // namespace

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
    const AppServer::Options &options = m_server.m_options;
    // A statement stops when its client has left or the server stops; the socket is asked
    // only now and then, since a statement asks many times a second.
    const qintptr descriptor = socket.socketDescriptor();
    QElapsedTimer sincePoll;
    sincePoll.start();
    bool ended = false;
    engine->setInterruption(options.statementTimeLimitMs, [&]() -> QString {
        if (m_server.stopping())
            return QStringLiteral("The server is stopping");
        if (ended)
            return QStringLiteral("The client has left");
        if (sincePoll.elapsed() < 100)
            return {};
        sincePoll.restart();
        return peerHasLeft(descriptor) ? QStringLiteral("The client has left") : QString();
    });

    engine->checkpointAfterReplies();
    RequestHandler handler(*engine, m_server.m_providers, m_server.m_methods, peer);
    wire::FrameReader reader(wire::kMaxRequestBytes, wire::kMaxRequestElements);
    FrameCompressor compressor(!socket.peerAddress().isLoopback());
    bool waitLogged = false;

    // Steps no further while the reply's unsent bytes pass the bound: a client that does not
    // read cannot make the server hold its whole result.
    auto waitForClient = [&] {
        if (socket.bytesToWrite() <= options.maxUnsentBytes)
            return;
        if (!waitLogged) {
            waitLogged = true;
            log.write(QStringLiteral("reply to %1 waits for the client to read").arg(peer));
        }
        QElapsedTimer waited;
        waited.start();
        while (socket.bytesToWrite() > options.maxUnsentBytes) {
            if (m_server.stopping())
                throw wire::FrameError(QStringLiteral("the server is stopping"));
            if (socket.state() != QAbstractSocket::ConnectedState)
                throw wire::FrameError(QStringLiteral("the client left during its reply"));
            if (waited.elapsed() > options.idleTimeoutMs)
                throw wire::FrameError(QStringLiteral("the client did not read its reply for %1 s")
                                           .arg(seconds(options.idleTimeoutMs)));
            socket.waitForBytesWritten(100);
        }
    };

    // A request's memory is taken from the server's budget before the request is inflated: one
    // that does not fit waits for others to be answered, as long as its client stays.
    auto takeMemory = [&](QByteArrayView body) {
        const qsizetype inflated = wire::inflatedSize(body, wire::kMaxRequestBytes);
        if (inflated > wire::kMaxRequestBytes)
            return std::pair(RequestBudget::Share(), inflated); // its reading refuses it
        bool waitLogged = false;
        RequestBudget::Share share = m_server.requestBudget().share(
            RequestBudget::requestCost(body.size(), inflated), [&] {
                if (!waitLogged) {
                    waitLogged = true;
                    log.write(QStringLiteral("request of %1 waits for memory").arg(peer));
                }
                return m_server.stopping() || peerHasLeft(descriptor);
            });
        if (share.bytes() == 0)
            throw wire::FrameError(m_server.stopping()
                    ? QStringLiteral("the server is stopping")
                    : QStringLiteral("the client left while its request waited for memory"));
        return std::pair(std::move(share), inflated);
    };

    QTimer idle;
    idle.setSingleShot(true);
    QTimer unfinishedFrame;
    unfinishedFrame.setSingleShot(true);
    QTimer firstRequest;
    firstRequest.setSingleShot(true);

    auto end = [&](const QString &reason) {
        if (ended)
            return;
        ended = true;
        log.write(QStringLiteral("connection from %1 ended: %2").arg(peer, reason));
        socket.abort();
        quit();
    };
    QObject::connect(&idle, &QTimer::timeout, &socket,
        [&] { end(QStringLiteral("idle for %1 s").arg(seconds(options.idleTimeoutMs))); });
    QObject::connect(&unfinishedFrame, &QTimer::timeout, &socket, [&] {
        end(QStringLiteral("a frame left unfinished for %1 s")
                .arg(seconds(options.frameTimeoutMs)));
    });
    QObject::connect(&firstRequest, &QTimer::timeout, &socket, [&] {
        end(QStringLiteral("no request within %1 s").arg(seconds(options.firstRequestTimeoutMs)));
    });
    idle.start(options.idleTimeoutMs);
    firstRequest.start(options.firstRequestTimeoutMs);
    QObject::connect(&socket, &QTcpSocket::readyRead, &socket, [&] {
        if (ended)
            return;
        idle.start(options.idleTimeoutMs);
        reader.append(socket.readAll());
        try {
            while (const std::optional<QByteArrayView> body = reader.completeFrameBody()) {
                firstRequest.stop();
                auto [memory, inflated] = takeMemory(*body);
                std::optional<QByteArray> cbor = reader.nextMessageBytes(inflated);
                // A text too long for any request is never built: the request is refused.
                const wire::RequestMessage request(*cbor, reader.textsChecked(), kLongestTextBytes);
                cbor.reset();
                QString refusal;
                // Each message of a reply goes out as soon as it is a frame: the client works on
                // the first rows of a large result while the later ones are read.
                auto write = [&](const QVector<QByteArray> &frames) {
                    for (const QByteArray &frame : frames) {
                        // A reply to a client that has left is not worth its statement.
                        if (ended || socket.state() != QAbstractSocket::ConnectedState)
                            throw wire::FrameError(
                                QStringLiteral("the client left during its reply"));
                        socket.write(frame);
                        socket.flush();
                        waitForClient();
                    }
                };
                handler.handle(
                    request, &refusal, [&](const QByteArray &cbor, const QByteArray &rows) {
                        compressor.push(cbor, rows);
                        write(compressor.take(false));
                    });
                write(compressor.take(true));
                engine->checkpointIfDue();
                if (!refusal.isEmpty())
                    log.write(QStringLiteral("request refused (%1): %2").arg(peer, refusal));
                memory.release();
                // What a large request freed stays in its thread's heap, and every thread has a
                // heap of its own: given back, it cannot add up beyond the budget.
                if (inflated >= kLargeRequestBytes)
                    releaseFreeHeap();
            }
            if (!reader.hasPartialFrame())
                unfinishedFrame.stop();
            else if (!unfinishedFrame.isActive())
                unfinishedFrame.start(options.frameTimeoutMs);
            idle.start(options.idleTimeoutMs);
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
