#pragma once

#include "platform/remote/objectbroker.h"
#include "platform/remote/packetstream.h"
#include "platform/remote/remoteconnection.h"

#include <QCborMap>
#include <QString>

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

class QTcpSocket;

// The client's connection to the application server over the wire protocol (wireprotocol.h).
//
// Connecting runs the before-connect hook (server selection fills the broker), then tries the
// address of the last successful connect, if any, and after that the broker's servers in random
// order, marking each one that fails; when none is left it throws NoServerError. The
// after-connect hook runs after every successful connect.
//
// Every call blocks on the socket itself and never runs an event loop, so no timer or paint
// event of the caller's thread can run in between. A time-out, a broken connection or a reply
// that breaks the framing closes the connection before NetworkError is thrown, so that a late
// reply can never be taken for the answer of a later request.
class SocketConnection : public RemoteConnection
{
public:
    using Hook = std::function<void(SocketConnection &)>;

    static constexpr quint16 kDefaultPort = 211;
    static constexpr int kDefaultConnectTimeoutMs = 5000;
    static constexpr int kDefaultReadTimeoutMs = 120000;

    SocketConnection();
    ~SocketConnection() override;
    SocketConnection(const SocketConnection &) = delete;
    SocketConnection &operator=(const SocketConnection &) = delete;

    void setBeforeConnect(Hook hook) { m_beforeConnect = std::move(hook); }
    void setAfterConnect(Hook hook) { m_afterConnect = std::move(hook); }
    ObjectBroker &broker() { return m_broker; }

    // The server connected or last connected; empty before the first connect and after a
    // failed one. Setting it makes the next connect try it first.
    QString address() const { return m_address; }
    void setAddress(const QString &address) { m_address = address; }
    // The port of broker entries that name none, and of an address set directly.
    quint16 port() const { return m_port; }
    void setPort(quint16 port) { m_port = port; }
    // The port of the last successful connect.
    quint16 connectedPort() const { return m_connectedPort; }

    void setConnectTimeout(int milliseconds) { m_connectTimeoutMs = milliseconds; }
    // The longest wait for the next bytes of a reply.
    void setReadTimeout(int milliseconds) { m_readTimeoutMs = milliseconds; }

    // Does nothing when connected. Throws NoServerError; or NetworkError with the socket's
    // error when only an address was given (no broker entries, no before-connect hook).
    void connectToServer();
    bool connected() const;
    void close();

    DataPacket open(
        const QString &provider, const QString &commandText, const Params &params) override;
    void openInto(const QString &provider, const QString &commandText, const Params &params,
        PacketReceiver &receiver) override;
    qint64 execute(
        const QString &provider, const QString &commandText, const Params &params) override;
    ApplyResult apply(const QVector<ApplyRequest> &requests, int maxErrors) override;
    CallResult call(const QString &method, const QVariantList &arguments) override;
    // A call of another thread while the connection is handed to a thread waits until it is
    // handed back, so that two threads never share the socket.
    void moveToThread(QThread *thread) override;

private:
    std::unique_ptr<QTcpSocket> tryConnect(const QString &address, quint16 port, QString *error);
    void becomeConnected(std::unique_ptr<QTcpSocket> socket, quint16 port);
    wire::MessageWithPacket roundTrip(QCborMap request);
    wire::MessageWithPacket awaitReply(qint64 id);
    qint64 sendRequest(QCborMap request);
    // Sends the frame that encode makes for the request's id; answers the id.
    qint64 sendFrame(const std::function<QByteArray(qint64 id)> &encode);
    // The next message of a reply, inflated; valid until the next call. A receiver may keep a
    // copy of it (the rows of a block) as long as it likes.
    const QByteArray &readMessage();
    QByteArray &freeMessageBuffer();
    void checkReply(const QCborMap &entries, qint64 id);
    void readExactly(char *out, qsizetype count);
    void awaitCallingThread();
    [[noreturn]] void fail(const QString &what);

    ObjectBroker m_broker;
    Hook m_beforeConnect;
    Hook m_afterConnect;
    QString m_address;
    quint16 m_port = kDefaultPort;
    quint16 m_connectedPort = 0;
    int m_connectTimeoutMs = kDefaultConnectTimeoutMs;
    int m_readTimeoutMs = kDefaultReadTimeoutMs;
    qint64 m_nextRequestId = 0;
    std::unique_ptr<QTcpSocket> m_socket;
    // The thread the calls come from while the connection is handed to one (null: any), and
    // the thread it was handed away from.
    QThread *m_thread = nullptr;
    QThread *m_home = nullptr;
    std::mutex m_threadMutex;
    std::condition_variable m_threadChanged;
    // The last frame read, and the buffers messages are inflated into, their memory reused
    // for the next ones.
    QByteArray m_frame;
    std::vector<QByteArray> m_messages;
};
