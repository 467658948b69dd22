#include "platform/remote/socketconnection.h"

#include "platform/remote/packetcodec.h"
#include "platform/remote/packetstream.h"
#include "platform/remote/wireprotocol.h"

#include <QTcpSocket>
#include <QThread>

#include <exception>

namespace {

// The application-wide error handler recognises network failures by " socket" in the text.
QString socketMessage(const QString &what, const QString &address, quint16 port)
{
    if (address.isEmpty())
        return QStringLiteral("Network socket error: %1").arg(what);
    return QStringLiteral("Network socket error: %1 (%2:%3)").arg(what, address).arg(port);
}

QString describe(const QTcpSocket &socket)
{
    switch (socket.error()) {
    case QAbstractSocket::ConnectionRefusedError:
        return QStringLiteral("connection refused");
    case QAbstractSocket::RemoteHostClosedError:
        return QStringLiteral("the server closed the connection");
    case QAbstractSocket::HostNotFoundError:
        return QStringLiteral("host not found");
    case QAbstractSocket::SocketTimeoutError:
        return QStringLiteral("timed out");
    default:
        return socket.errorString();
    }
}

} // namespace

SocketConnection::SocketConnection() = default;
SocketConnection::~SocketConnection() = default;

std::unique_ptr<QTcpSocket> SocketConnection::tryConnect(
    const QString &address, quint16 port, QString *error)
{
    auto socket = std::make_unique<QTcpSocket>();
    // Unbuffered: a reply is read from the system straight into the frame's buffer, not first
    // into the socket's own and copied from there.
    socket->connectToHost(address, port, QIODevice::ReadWrite | QIODevice::Unbuffered);
    if (!socket->waitForConnected(m_connectTimeoutMs)) {
        *error = socketMessage(socket->error() == QAbstractSocket::SocketTimeoutError
                ? QStringLiteral("no connect within %1 ms").arg(m_connectTimeoutMs)
                : describe(*socket),
            address, port);
        return nullptr;
    }
    socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
    return socket;
}

void SocketConnection::becomeConnected(std::unique_ptr<QTcpSocket> socket, quint16 port)
{
    m_socket = std::move(socket);
    m_connectedPort = port;
    if (m_afterConnect)
        m_afterConnect(*this);
}

void SocketConnection::connectToServer()
{
    if (connected())
        return;
    close();
    if (m_beforeConnect)
        m_beforeConnect(*this);

    QString error;
    if (!m_address.isEmpty()) {
        const quint16 port = m_connectedPort != 0 ? m_connectedPort : m_port;
        if (auto socket = tryConnect(m_address, port, &error)) {
            becomeConnected(std::move(socket), port);
            return;
        }
        // A plain connection to one address, with no server selection: its own socket error.
        if (m_broker.servers().isEmpty() && !m_beforeConnect)
            throw NetworkError(error.toStdString());
        // The broker need not offer the same server again in this connect.
        for (int i = 0; i < m_broker.servers().size(); ++i) {
            const ObjectBroker::Server &server = m_broker.servers()[i];
            if (server.address == m_address && (server.port != 0 ? server.port : m_port) == port)
                m_broker.markFailed(i);
        }
        m_address.clear();
    }
    while (const std::optional<int> index = m_broker.nextServer()) {
        const ObjectBroker::Server server = m_broker.servers()[*index];
        const quint16 port = server.port != 0 ? server.port : m_port;
        m_address = server.address;
        if (auto socket = tryConnect(server.address, port, &error)) {
            becomeConnected(std::move(socket), port);
            return;
        }
        m_broker.markFailed(*index);
        m_address.clear();
    }
    throw NoServerError();
}

bool SocketConnection::connected() const
{
    return m_socket && m_socket->state() == QAbstractSocket::ConnectedState;
}

void SocketConnection::close()
{
    if (!m_socket)
        return;
    m_socket->abort();
    m_socket.reset();
}

void SocketConnection::fail(const QString &what)
{
    const QString message = socketMessage(what, m_address, m_connectedPort);
    close();
    throw NetworkError(message.toStdString());
}

void SocketConnection::readExactly(char *out, qsizetype count)
{
    qsizetype got = 0;
    while (got < count) {
        if (m_socket->bytesAvailable() == 0 && !m_socket->waitForReadyRead(m_readTimeoutMs)) {
            if (m_socket->error() == QAbstractSocket::SocketTimeoutError)
                fail(QStringLiteral("no reply within %1 ms").arg(m_readTimeoutMs));
            fail(describe(*m_socket));
        }
        const qint64 read = m_socket->read(out + got, count - got);
        if (read < 0)
            fail(describe(*m_socket));
        got += qsizetype(read);
    }
}

qint64 SocketConnection::sendRequest(QCborMap request)
{
    return sendFrame([&](qint64 id) {
        request.insert(wire::key::id, id);
        return wire::encodeFrame(request);
    });
}

void SocketConnection::moveToThread(QThread *thread)
{
    const std::lock_guard lock(m_threadMutex);
    if (!m_thread)
        m_home = QThread::currentThread(); // the connection is handed away from here
    if (m_socket)
        m_socket->moveToThread(thread);
    // Back home, calls may come from anywhere again.
    m_thread = thread == m_home ? nullptr : thread;
    m_threadChanged.notify_all();
}

void SocketConnection::awaitCallingThread()
{
    std::unique_lock lock(m_threadMutex);
    m_threadChanged.wait(lock, [this] {
        return !m_thread || m_thread == QThread::currentThread();
    });
}

qint64 SocketConnection::sendFrame(const std::function<QByteArray(qint64 id)> &encode)
{
    awaitCallingThread();
    if (!connected()) {
        close();
        throw NetworkError(socketMessage(QStringLiteral("not connected"), {}, 0).toStdString());
    }
    const qint64 id = ++m_nextRequestId;

    // An unencodable request is the caller's fault; the connection stays as it is.
    const QByteArray frame = encode(id);
    if (m_socket->write(frame) != frame.size())
        fail(describe(*m_socket));
    while (m_socket->bytesToWrite() > 0)
        if (!m_socket->waitForBytesWritten(m_readTimeoutMs))
            fail(m_socket->error() == QAbstractSocket::SocketTimeoutError
                    ? QStringLiteral("request not sent within %1 ms").arg(m_readTimeoutMs)
                    : describe(*m_socket));
    return id;
}

// The rows of a large reply come in many messages: a few buffers serve them all instead of fresh
// memory per message. A buffer is free again once no block of rows holds its message; an
// exceptional message larger than a few megabytes is not held on to.
constexpr qsizetype kKeptMessageBytes = 16 * 1024 * 1024;
// As many as the blocks a loading dataset holds at once, waiting and being packed, and one.
constexpr size_t kKeptMessages = 12;

QByteArray &SocketConnection::freeMessageBuffer()
{
    QByteArray *free = nullptr;
    for (QByteArray &buffer : m_messages)
        if (buffer.isNull() || buffer.isDetached()) {
            free = &buffer;
            break;
        }
    if (!free) {
        if (m_messages.size() >= kKeptMessages)
            m_messages.erase(m_messages.begin()); // its holder keeps it alive; it is not reused
        free = &m_messages.emplace_back();
    }
    if (free->capacity() > kKeptMessageBytes)
        *free = QByteArray();
    return *free;
}

const QByteArray &SocketConnection::readMessage()
{
    if (m_frame.capacity() > kKeptMessageBytes)
        m_frame = QByteArray();
    try {
        char prefix[wire::kLengthBytes];
        readExactly(prefix, wire::kLengthBytes);
        const qsizetype length = wire::frameLength(prefix);
        // Read straight into the frame's buffer: no chunk of a large reply is copied twice.
        m_frame.resize(length);
        readExactly(m_frame.data(), length);
        QByteArray &message = freeMessageBuffer();
        wire::inflateFrameBody(m_frame, message);
        return message;
    } catch (const wire::FrameError &error) {
        fail(QStringLiteral("bad reply: %1").arg(error.reason()));
    }
}

void SocketConnection::checkReply(const QCborMap &entries, qint64 id)
{
    const QCborValue replyId = entries.value(wire::key::id);
    if (!replyId.isInteger() || replyId.toInteger() != id)
        fail(QStringLiteral("reply to another request"));
    const QCborValue error = entries.value(wire::key::error);
    if (error.isString())
        throw ServerError(error.toString().toStdString());
}

wire::MessageWithPacket SocketConnection::roundTrip(QCborMap request)
{
    return awaitReply(sendRequest(std::move(request)));
}

wire::MessageWithPacket SocketConnection::awaitReply(qint64 id)
{
    wire::MessageWithPacket reply;
    const QByteArray &message = readMessage();
    try {
        reply = wire::readMessageWithPacket(message);
    } catch (const wire::FrameError &error) {
        fail(QStringLiteral("bad reply: %1").arg(error.reason()));
    }
    checkReply(reply.entries, id);
    return reply;
}

namespace {

// Passes fields and rows on until the receiver throws; after that it only keeps the exception,
// so that the rest of the reply is still read and the connection stays in step.
class GuardedReceiver : public wire::RawRowReceiver
{
public:
    explicit GuardedReceiver(PacketReceiver &receiver)
        : m_receiver(receiver)
        , m_raw(dynamic_cast<wire::RawRowReceiver *>(&receiver))
    { }
    bool takesRawRows() const override { return m_raw && m_raw->takesRawRows(); }
    void rawRow(RowState state, const wire::RawCell *cells, qsizetype count) override
    {
        pass([&] { m_raw->rawRow(state, cells, count); });
    }
    bool takesRowBlocks() const override { return m_raw && m_raw->takesRowBlocks(); }
    void rowBlock(wire::RowBlock block) override
    {
        pass([&] { m_raw->rowBlock(std::move(block)); });
    }
    void endOfReply() override
    {
        if (m_raw)
            pass([&] { m_raw->endOfReply(); });
    }
    void fields(const QVector<FieldDesc> &fields) override
    {
        pass([&] { m_receiver.fields(fields); });
    }
    void row(PacketRow &row) override
    {
        pass([&] { m_receiver.row(row); });
    }
    void rethrow() const
    {
        if (m_failure)
            std::rethrow_exception(m_failure);
    }

private:
    template <typename Step> void pass(Step step)
    {
        if (m_failure)
            return;
        try {
            step();
        } catch (...) {
            m_failure = std::current_exception();
        }
    }

    PacketReceiver &m_receiver;
    wire::RawRowReceiver *m_raw; // the receiver, when it takes raw rows
    std::exception_ptr m_failure;
};

} // namespace

void SocketConnection::openInto(const QString &provider, const QString &commandText,
    const Params &params, PacketReceiver &receiver)
{
    QCborMap request;
    request.insert(wire::key::op, wire::op::open);
    request.insert(wire::key::provider, provider);
    request.insert(wire::key::sql, commandText);
    request.insert(wire::key::params, wire::encodeParams(params));
    const qint64 id = sendRequest(std::move(request));

    GuardedReceiver guarded(receiver);
    wire::ReplyReader reader(guarded);
    for (;;) {
        const QByteArray &message = readMessage();
        QCborMap entries;
        try {
            entries = reader.read(message);
        } catch (const wire::FrameError &error) {
            fail(QStringLiteral("bad reply: %1").arg(error.reason()));
        }
        // A server error ends the reply, whatever came before it.
        checkReply(entries, id);
        if (!entries.value(wire::key::more).isTrue())
            break;
    }
    if (!reader.hasPacket())
        fail(QStringLiteral("bad reply: no data packet"));
    guarded.endOfReply();
    try {
        guarded.rethrow();
    } catch (const wire::FrameError &error) {
        // Rows the receiver read after they came (a block of them) were not of the shape.
        fail(QStringLiteral("bad reply: %1").arg(error.reason()));
    }
}

DataPacket SocketConnection::open(
    const QString &provider, const QString &commandText, const Params &params)
{
    PacketCollector collector;
    openInto(provider, commandText, params, collector);
    return std::move(collector.packet);
}

qint64 SocketConnection::execute(
    const QString &provider, const QString &commandText, const Params &params)
{
    QCborMap request;
    request.insert(wire::key::op, wire::op::execute);
    request.insert(wire::key::provider, provider);
    request.insert(wire::key::sql, commandText);
    request.insert(wire::key::params, wire::encodeParams(params));
    const QCborMap reply = roundTrip(std::move(request)).entries;
    try {
        return wire::integerOf(reply, wire::key::rowsAffected);
    } catch (const wire::FrameError &error) {
        fail(QStringLiteral("bad reply: %1").arg(error.reason()));
    }
}

ApplyResult SocketConnection::apply(const QVector<ApplyRequest> &requests, int maxErrors)
{
    // The deltas go straight from the packets into the message: a large change log built as a
    // tree first would cost a value and an allocation for every cell.
    QCborMap before;
    before.insert(wire::key::op, wire::op::apply);
    const qint64 id = sendFrame([&](qint64 requestId) {
        QCborMap after;
        after.insert(wire::key::maxErrors, maxErrors);
        after.insert(wire::key::id, requestId);
        return wire::encodeFrameFromCbor(wire::encodeApplyMessage(before, requests, after));
    });
    const QCborMap reply = awaitReply(id).entries;
    try {
        ApplyResult result;
        result.errorCount = int(wire::integerOf(reply, wire::key::errorCount));
        result.errors = wire::decodeRowErrors(reply.value(wire::key::errors));
        result.stored = wire::decodeStoredValues(reply.value(wire::key::stored));
        return result;
    } catch (const wire::FrameError &error) {
        fail(QStringLiteral("bad reply: %1").arg(error.reason()));
    }
}

CallResult SocketConnection::call(const QString &method, const QVariantList &arguments)
{
    QCborMap request;
    request.insert(wire::key::op, wire::op::call);
    request.insert(wire::key::method, method);
    request.insert(wire::key::args, wire::encodeValues(arguments));
    const QCborMap reply = roundTrip(std::move(request)).entries;
    try {
        CallResult result;
        result.result = wire::decodeValue(reply.value(wire::key::result));
        result.arguments = wire::decodeValues(reply.value(wire::key::args));
        return result;
    } catch (const wire::FrameError &error) {
        fail(QStringLiteral("bad reply: %1").arg(error.reason()));
    }
}
