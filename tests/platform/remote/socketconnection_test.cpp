#include "platform/remote/socketconnection.h"

#include "platform/remote/packetcodec.h"
#include "platform/remote/packetstream.h"
#include "tests/platform/remote/fakeserver.h"

#include <QSet>
#include <gtest/gtest.h>

#include <memory>

namespace {

const QString kLoopback = QStringLiteral("127.0.0.1");

// Answers every call with its method name and the arguments reversed, and refuses the
// method "refuse" with a server message.
QCborMap echo(const QCborMap &request)
{
    QCborMap reply;
    const QString method = request.value(wire::key::method).toString();
    if (method == QStringLiteral("refuse")) {
        reply.insert(wire::key::error, QStringLiteral("拒绝: 没有权限"));
        return reply;
    }
    QCborArray args = request.value(wire::key::args).toArray();
    QCborArray reversed;
    for (qsizetype i = args.size() - 1; i >= 0; --i)
        reversed.append(args.at(i));
    reply.insert(wire::key::result, method);
    reply.insert(wire::key::args, reversed);
    return reply;
}

bool mentionsSocket(const NetworkError &error)
{
    return error.message().contains(QStringLiteral(" socket"));
}

} // namespace

TEST(SocketConnection, CallsTravelAndServerErrorsCarryTheServersMessage)
{
    FakeServer server(FakeServer::Mode::Answer, echo);
    SocketConnection connection;
    connection.broker().addServer(kLoopback, server.port());
    connection.connectToServer();
    ASSERT_TRUE(connection.connected());

    const CallResult result = connection.call(
        QStringLiteral("getdatetime"), { QStringLiteral("a"), QVariant::fromValue(Decimal(5, 1)) });
    EXPECT_EQ(result.result.toString(), QStringLiteral("getdatetime"));
    ASSERT_EQ(result.arguments.size(), 2);
    EXPECT_EQ(result.arguments[0].value<Decimal>(), Decimal(5, 1));
    EXPECT_EQ(result.arguments[1].toString(), QStringLiteral("a"));

    try {
        connection.call(QStringLiteral("refuse"), {});
        ADD_FAILURE() << "no error";
    } catch (const ServerError &error) {
        EXPECT_EQ(error.message(), QStringLiteral("拒绝: 没有权限"));
    }
    // A refusal leaves the connection usable.
    EXPECT_TRUE(connection.connected());
    EXPECT_NO_THROW(connection.call(QStringLiteral("again"), {}));
}

TEST(SocketConnection, HooksRunAroundEveryConnect)
{
    FakeServer server(FakeServer::Mode::Answer, echo);
    SocketConnection connection;
    QStringList events;
    connection.setBeforeConnect([&](SocketConnection &c) {
        events.append(QStringLiteral("before"));
        c.broker().clear();
        c.broker().addServer(kLoopback, server.port());
    });
    connection.setAfterConnect(
        [&](SocketConnection &c) { events.append(QStringLiteral("after ") + c.address()); });
    connection.connectToServer();
    connection.connectToServer(); // already connected: nothing
    connection.close();
    EXPECT_FALSE(connection.connected());
    connection.connectToServer();
    EXPECT_EQ(events,
        (QStringList { QStringLiteral("before"), QStringLiteral("after 127.0.0.1"),
            QStringLiteral("before"), QStringLiteral("after 127.0.0.1") }));
}

TEST(SocketConnection, BrokerSpreadsConnectsOverTheListedServers)
{
    std::vector<std::unique_ptr<FakeServer>> servers;
    for (int i = 0; i < 3; ++i)
        servers.push_back(std::make_unique<FakeServer>(FakeServer::Mode::Answer, echo));
    QSet<quint16> used;
    for (int attempt = 0; attempt < 60 && used.size() < 3; ++attempt) {
        SocketConnection connection;
        for (const auto &server : servers)
            connection.broker().addServer(kLoopback, server->port());
        connection.connectToServer();
        used.insert(connection.connectedPort());
    }
    EXPECT_EQ(used.size(), 3);
}

TEST(SocketConnection, FailedServerIsMarkedAndTheNextOneTried)
{
    FakeServer live(FakeServer::Mode::Answer, echo);
    const quint16 dead = FakeServer::closedPort();
    SocketConnection connection;
    connection.setConnectTimeout(3000);
    connection.broker().addServer(kLoopback, dead);
    connection.broker().addServer(kLoopback, live.port());
    connection.broker().setChooser([](int) { return 0; }); // the first server still open

    connection.connectToServer();
    EXPECT_TRUE(connection.broker().hasFailed(0));
    EXPECT_FALSE(connection.broker().hasFailed(1));
    EXPECT_EQ(connection.connectedPort(), live.port());
    EXPECT_EQ(connection.address(), kLoopback);
}

TEST(SocketConnection, NoServerAvailableWhenEveryServerFails)
{
    SocketConnection connection;
    connection.setConnectTimeout(3000);
    connection.broker().addServer(kLoopback, FakeServer::closedPort());
    connection.broker().addServer(kLoopback, FakeServer::closedPort());
    try {
        connection.connectToServer();
        ADD_FAILURE() << "connected";
    } catch (const NoServerError &error) {
        EXPECT_EQ(error.message(), QStringLiteral("No server available"));
    }
    EXPECT_TRUE(connection.address().isEmpty());
    EXPECT_FALSE(connection.connected());

    SocketConnection empty;
    EXPECT_THROW(empty.connectToServer(), NoServerError);

    // A reconnect whose last server is gone while server selection found none.
    SocketConnection reconnecting;
    reconnecting.setAddress(kLoopback);
    reconnecting.setPort(FakeServer::closedPort());
    reconnecting.setBeforeConnect([](SocketConnection &c) { c.broker().clear(); });
    EXPECT_THROW(reconnecting.connectToServer(), NoServerError);
    EXPECT_TRUE(reconnecting.address().isEmpty());
}

TEST(SocketConnection, ReconnectTriesTheLastServerFirst)
{
    auto first = std::make_unique<FakeServer>(FakeServer::Mode::Answer, echo);
    FakeServer second(FakeServer::Mode::Answer, echo);
    const quint16 firstPort = first->port();
    SocketConnection connection;
    connection.setConnectTimeout(3000);
    // Server selection lists the first server only at the first connect.
    int connects = 0;
    connection.setBeforeConnect([&](SocketConnection &c) {
        c.broker().clear();
        c.broker().addServer(kLoopback, connects++ == 0 ? firstPort : second.port());
    });
    connection.connectToServer();
    ASSERT_EQ(connection.connectedPort(), firstPort);

    connection.close();
    connection.connectToServer();
    EXPECT_EQ(connection.connectedPort(), firstPort); // not listed now, but tried first
    connection.call(QStringLiteral("ping"), {}); // answered only once the server counted it
    EXPECT_EQ(first->accepted(), 2);
    EXPECT_EQ(second.accepted(), 0);

    connection.close();
    first.reset();
    connection.connectToServer();
    EXPECT_EQ(connection.connectedPort(), second.port());
}

TEST(SocketConnection, AnAddressGivenWithoutBrokerFailsWithTheSocketError)
{
    SocketConnection connection;
    connection.setAddress(kLoopback);
    connection.setPort(FakeServer::closedPort());
    try {
        connection.connectToServer();
        ADD_FAILURE() << "connected";
    } catch (const NetworkError &error) {
        EXPECT_TRUE(mentionsSocket(error)) << error.what();
        EXPECT_TRUE(error.message().contains(QStringLiteral("connection refused")));
    }
}

TEST(SocketConnection, NetworkFailuresCloseTheConnection)
{
    QCborMap wrongId;
    wrongId.insert(wire::key::id, 999);
    const struct
    {
        const char *name;
        FakeServer::Mode mode;
        QByteArray raw;
        const char *expected;
    } cases[] = {
        { "silent server", FakeServer::Mode::Silent, {}, "no reply within" },
        { "server gone mid-call", FakeServer::Mode::CloseOnRequest, {}, "closed the connection" },
        { "garbage reply", FakeServer::Mode::RawReply, QByteArray("\x00\x00\x00\x05hello", 9),
            "bad reply" },
        { "oversized reply", FakeServer::Mode::RawReply, QByteArray("\x7f\xff\xff\xff", 4),
            "bad reply" },
        { "reply to another request", FakeServer::Mode::RawReply, wire::encodeFrame(wrongId),
            "another request" },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        FakeServer server(c.mode, echo, c.raw);
        SocketConnection connection;
        connection.setReadTimeout(300);
        connection.broker().addServer(kLoopback, server.port());
        connection.connectToServer();
        try {
            connection.call(QStringLiteral("getdate"), {});
            ADD_FAILURE() << "no error";
        } catch (const NetworkError &error) {
            EXPECT_TRUE(mentionsSocket(error)) << error.what();
            EXPECT_TRUE(error.message().contains(QString::fromLatin1(c.expected))) << error.what();
        }
        EXPECT_FALSE(connection.connected());
        // The next request cannot take a late reply: it finds the connection closed.
        try {
            connection.call(QStringLiteral("getdate"), {});
            ADD_FAILURE() << "no error";
        } catch (const NetworkError &error) {
            EXPECT_TRUE(error.message().contains(QStringLiteral("not connected"))) << error.what();
        }
    }
}

namespace {

QByteArray openReplyFrame(qint64 id, const DataPacket &batch, bool first, bool more)
{
    QCborMap entries;
    entries.insert(wire::key::id, id);
    if (more)
        entries.insert(wire::key::more, true);
    return wire::encodeFrameFromCbor(first ? wire::encodeMessageWithPacket(entries, batch)
                                           : wire::encodeMessageWithRows(entries, batch));
}

DataPacket codeRows(std::initializer_list<const char *> codes)
{
    DataPacket batch;
    batch.fields = { FieldDesc { QStringLiteral("dm") } };
    for (const char *code : codes)
        batch.rows.append(PacketRow { RowState::Unchanged, { QString::fromLatin1(code) }, {} });
    return batch;
}

} // namespace

TEST(SocketConnection, AnOpenReplyInSeveralMessagesIsOnePacket)
{
    const QByteArray reply = openReplyFrame(1, codeRows({ "A", "B" }), true, true)
        + openReplyFrame(1, codeRows({ "C" }), false, true)
        + openReplyFrame(1, codeRows({}), false, false);
    FakeServer server(FakeServer::Mode::RawReply, {}, reply);
    SocketConnection connection;
    connection.broker().addServer(kLoopback, server.port());
    connection.connectToServer();
    const DataPacket packet = connection.open(QStringLiteral("p"), QStringLiteral("select"), {});
    ASSERT_EQ(packet.rows.size(), 3);
    EXPECT_EQ(packet.rows[2].values[0].toString(), QStringLiteral("C"));
    EXPECT_TRUE(connection.connected());
}

TEST(SocketConnection, AnOpenReplyThatBreaksOffClosesTheConnection)
{
    QCborMap refused;
    refused.insert(wire::key::id, 1);
    refused.insert(wire::key::error, QStringLiteral("integer overflow"));
    const struct
    {
        const char *name;
        QByteArray raw;
        const char *expected; // empty: the server's error
    } cases[] = {
        { "later message of another request",
            openReplyFrame(1, codeRows({ "A" }), true, true)
                + openReplyFrame(2, codeRows({ "B" }), false, false),
            "another request" },
        { "rows without a packet", openReplyFrame(1, codeRows({ "A" }), false, false),
            "rows before their data packet" },
        { "no packet at all", wire::encodeFrame(QCborMap { { wire::key::id, 1 } }),
            "no data packet" },
        { "error after the first rows",
            openReplyFrame(1, codeRows({ "A" }), true, true) + wire::encodeFrame(refused), "" },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        FakeServer server(FakeServer::Mode::RawReply, {}, c.raw);
        SocketConnection connection;
        connection.setReadTimeout(2000);
        connection.broker().addServer(kLoopback, server.port());
        connection.connectToServer();
        try {
            connection.open(QStringLiteral("p"), QStringLiteral("select"), {});
            ADD_FAILURE() << "no error";
        } catch (const NetworkError &error) {
            EXPECT_TRUE(*c.expected) << error.what();
            EXPECT_TRUE(error.message().contains(QString::fromLatin1(c.expected))) << error.what();
            EXPECT_FALSE(connection.connected());
        } catch (const ServerError &error) {
            EXPECT_FALSE(*c.expected) << error.what();
            EXPECT_EQ(error.message(), QStringLiteral("integer overflow"));
            EXPECT_TRUE(connection.connected());
        }
    }
}

namespace {

// Keeps the blocks of rows as they come and reads them only once the reply is in, as a loader
// that packs them on threads of its own may: each block must still hold its message then.
class LateBlockReader : public wire::RawRowReceiver
{
public:
    QStringList codes;

    void fields(const QVector<FieldDesc> &) override { }
    void row(PacketRow &row) override { codes.append(row.values.value(0).toString()); }
    void rawRow(RowState, const wire::RawCell *cells, qsizetype) override
    {
        codes.append(QString::fromUtf8(cells[0].text, cells[0].length));
    }
    bool takesRowBlocks() const override { return true; }
    void rowBlock(wire::RowBlock block) override { m_blocks.append(std::move(block)); }
    void endOfReply() override
    {
        for (const wire::RowBlock &block : std::as_const(m_blocks))
            wire::readRowBlock(block, *this);
        m_blocks.clear();
    }

private:
    QVector<wire::RowBlock> m_blocks;
};

// A later message of one row of `values` texts, for a packet of one field.
QByteArray rowsFrame(qint64 id, int values, bool more)
{
    QByteArray items;
    {
        wire::RowWriter writer(items);
        writer.beginRow(values);
        for (int i = 0; i < values; ++i)
            writer.text("X", 1);
    }
    QCborMap entries;
    entries.insert(wire::key::id, id);
    if (more)
        entries.insert(wire::key::more, true);
    return wire::encodeFrameFromCbor(wire::encodeMessageWithRowItems(entries, nullptr, 1, items));
}

} // namespace

TEST(SocketConnection, BlocksOfRowsAreReadAfterTheirReplyIsIn)
{
    // More messages than the connection keeps buffers for, none of them read until the end.
    QByteArray reply = openReplyFrame(1, codeRows({ "A0", "B0" }), true, true);
    QStringList expected { QStringLiteral("A0"), QStringLiteral("B0") };
    for (int i = 1; i <= 30; ++i) {
        const QByteArray a = "A" + QByteArray::number(i);
        const QByteArray b = "B" + QByteArray::number(i);
        reply += openReplyFrame(1, codeRows({ a.constData(), b.constData() }), false, i < 30);
        expected << QString::fromLatin1(a) << QString::fromLatin1(b);
    }
    FakeServer server(FakeServer::Mode::RawReply, {}, reply);
    SocketConnection connection;
    connection.broker().addServer(kLoopback, server.port());
    connection.connectToServer();
    LateBlockReader reader;
    connection.openInto(QStringLiteral("p"), QStringLiteral("select"), {}, reader);
    EXPECT_EQ(reader.codes, expected);
    EXPECT_TRUE(connection.connected());
}

TEST(SocketConnection, AMalformedBlockReadLateIsABadReply)
{
    const QByteArray reply = openReplyFrame(1, codeRows({ "A" }), true, true)
        + rowsFrame(1, 2, true) + rowsFrame(1, 1, false);
    FakeServer server(FakeServer::Mode::RawReply, {}, reply);
    SocketConnection connection;
    connection.broker().addServer(kLoopback, server.port());
    connection.connectToServer();
    LateBlockReader reader;
    try {
        connection.openInto(QStringLiteral("p"), QStringLiteral("select"), {}, reader);
        ADD_FAILURE() << "no error";
    } catch (const NetworkError &error) {
        EXPECT_TRUE(error.message().contains(QStringLiteral("bad reply"))) << error.what();
        EXPECT_TRUE(error.message().contains(QStringLiteral("2 values for 1 fields")))
            << error.what();
    }
    EXPECT_FALSE(connection.connected());
}
