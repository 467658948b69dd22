// The server's limits: connections, time-outs, statements that run too long, and clients that
// do not read their replies.
#include "platform/remote/wireprotocol.h"
#include "tests/support/testfolders.h"
#include "tests/support/testserver.h"

#include <QCborArray>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTcpSocket>
#include <QThread>
#include <gtest/gtest.h>

#include <vector>

namespace {

const char *const kEndless
    = "with recursive c(x) as (select 1 union all select x + 1 from c) select count(*) from c";

QByteArray openFrame(qint64 id, const QString &sql)
{
    QCborMap request;
    request.insert(wire::key::id, id);
    request.insert(wire::key::op, wire::op::open);
    request.insert(wire::key::provider, QStringLiteral("DSP_tmp"));
    request.insert(wire::key::sql, sql);
    request.insert(wire::key::params, QCborArray());
    return wire::encodeFrame(request);
}

std::unique_ptr<QTcpSocket> rawConnection(quint16 port)
{
    auto socket = std::make_unique<QTcpSocket>();
    socket->connectToHost(QStringLiteral("127.0.0.1"), port);
    if (!socket->waitForConnected(5000))
        return nullptr;
    return socket;
}

// The resident memory of this process in kB, from the system's own account.
qint64 residentKb()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    const QRegularExpression line(QStringLiteral("VmRSS:\\s+(\\d+) kB"));
    const auto match = line.match(QString::fromLatin1(status.readAll()));
    return match.hasMatch() ? match.captured(1).toLongLong() : -1;
}

bool callWorks(const TestServer &server)
{
    try {
        const std::unique_ptr<SocketConnection> connection = server.connect();
        return connection->call(QStringLiteral("getdate"), { QVariant(), QVariant() })
                   .arguments.value(0)
                   .toString()
                   .size()
            == 8;
    } catch (const std::exception &) {
        return false;
    }
}

TEST(ServerLimits, IdleConnectionsPastTheCapLeaveTheServerServing)
{
    TestServer server(false, [](AppServer::Options &options) {
        options.maxConnections = 4;
        options.idleTimeoutMs = 1500;
    });
    const std::unique_ptr<SocketConnection> serving = server.connect();
    std::vector<std::unique_ptr<QTcpSocket>> idle;
    for (int i = 0; i < 8; ++i)
        idle.push_back(rawConnection(server.port()));
    EXPECT_TRUE(server.waitForLog(QStringLiteral("connection refused: 4 connections")));
    // The connections within the cap are served.
    EXPECT_EQ(serving->call(QStringLiteral("getdate"), { QVariant(), QVariant() })
                  .arguments.value(0)
                  .toString()
                  .size(),
        8);
    // Idle ones are closed in time, and new clients come in again.
    EXPECT_TRUE(server.waitForLog(QStringLiteral("ended: idle for 1.5 s")));
    QDeadlineTimer deadline(10000);
    while (server.server().connectionCount() > 0 && !deadline.hasExpired())
        QThread::msleep(10);
    EXPECT_TRUE(callWorks(server));
}

TEST(ServerLimits, AFrameLeftUnfinishedEndsItsConnection)
{
    TestServer server(false, [](AppServer::Options &options) { options.frameTimeoutMs = 300; });
    const std::unique_ptr<QTcpSocket> socket = rawConnection(server.port());
    ASSERT_TRUE(socket);
    const QByteArray frame = openFrame(1, QStringLiteral("select 1"));
    socket->write(frame.left(frame.size() / 2));
    socket->flush();
    EXPECT_TRUE(server.waitForLog(QStringLiteral("ended: a frame left unfinished for 0.3 s")));
    EXPECT_TRUE(callWorks(server));
}

TEST(ServerLimits, StatementsStopAtTheTimeLimit)
{
    TestServer server(
        false, [](AppServer::Options &options) { options.statementTimeLimitMs = 300; });
    const std::unique_ptr<SocketConnection> connection = server.connect();
    try {
        connection->open(QStringLiteral("DSP_tmp"), QString::fromLatin1(kEndless), {});
        ADD_FAILURE() << "the endless statement answered";
    } catch (const ServerError &error) {
        EXPECT_STREQ(error.what(), "The statement ran longer than 0.3 seconds and was stopped");
    }
    // The connection goes on.
    EXPECT_EQ(connection->call(QStringLiteral("getdate"), { QVariant(), QVariant() })
                  .arguments.value(0)
                  .toString()
                  .size(),
        8);
}

TEST(ServerLimits, AStatementStopsWhenItsClientLeaves)
{
    TestServer server;
    {
        const std::unique_ptr<QTcpSocket> socket = rawConnection(server.port());
        ASSERT_TRUE(socket);
        socket->write(openFrame(1, QString::fromLatin1(kEndless)));
        socket->waitForBytesWritten(5000);
        ASSERT_TRUE(server.waitForLog(QStringLiteral("connection from")));
    }
    EXPECT_TRUE(server.waitForLog(QStringLiteral("The client has left")));
    QDeadlineTimer deadline(10000);
    while (server.server().connectionCount() > 0 && !deadline.hasExpired())
        QThread::msleep(10);
    EXPECT_EQ(server.server().connectionCount(), 0);
}

TEST(ServerLimits, AClientThatNeverReadsDoesNotGrowTheServer)
{
    constexpr qsizetype kBound = 1024 * 1024;
    TestServer server(false, [](AppServer::Options &options) { options.maxUnsentBytes = kBound; });
    const qint64 before = residentKb();
    // About 400 MB of rows that hardly compress.
    const std::unique_ptr<QTcpSocket> socket = rawConnection(server.port());
    ASSERT_TRUE(socket);
    socket->setReadBufferSize(64 * 1024);
    socket->write(openFrame(1,
        QStringLiteral("with recursive c(x) as (select 1 union all select x + 1 from c where x < "
                       "4000000) select x, hex(randomblob(50)) from c")));
    socket->waitForBytesWritten(5000);
    ASSERT_TRUE(server.waitForLog(QStringLiteral("waits for the client to read"), 60000));
    // The server serves others meanwhile, and has not taken the whole result.
    EXPECT_TRUE(callWorks(server));
    const qint64 after = residentKb();
    ASSERT_GT(before, 0);
    EXPECT_LT(after - before, 96 * 1024) << "grew by " << (after - before) << " kB";
    // Once the client leaves, so does its statement.
    socket->abort();
    QDeadlineTimer deadline(10000);
    while (server.server().connectionCount() > 0 && !deadline.hasExpired())
        QThread::msleep(10);
    EXPECT_EQ(server.server().connectionCount(), 0);
}

// appserver as a child process, its log read as it writes it. The log goes to a file, never to a
// pipe: a pipe that the test does not drain while it waits for a reply fills up, and the server
// then blocks in its log.
class ServerProcess
{
public:
    ~ServerProcess()
    {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            m_process.waitForFinished(5000);
        }
    }

    // Starts it through the shell with a descriptor limit; the port it listens on, 0 when it
    // did not come up.
    quint16 start(int descriptorLimit)
    {
        const QString folder = testfolders::freshFolder(QStringLiteral("server-process"));
        const QString database = QDir(folder).filePath(QStringLiteral("server.db"));
        m_logPath = QDir(folder).filePath(QStringLiteral("server.log"));
        m_process.setProcessChannelMode(QProcess::MergedChannels);
        m_process.setStandardOutputFile(m_logPath);
        m_process.start(QStringLiteral("/bin/sh"),
            { QStringLiteral("-c"),
                QStringLiteral("ulimit -n %1 && exec \"$0\" \"$@\"").arg(descriptorLimit),
                QStringLiteral(APPSERVER_PROGRAM), QStringLiteral("--init"), QStringLiteral("--db"),
                database, QStringLiteral("--port"), QStringLiteral("0") });
        if (!m_process.waitForStarted(5000))
            return 0;
        const QString listening = waitFor(QStringLiteral("listening on 127.0.0.1:"));
        const auto match
            = QRegularExpression(QStringLiteral("listening on 127.0.0.1:(\\d+)")).match(listening);
        return match.hasMatch() ? quint16(match.captured(1).toUInt()) : 0;
    }

    // The log so far once it holds the text, or empty after the time-out.
    QString waitFor(const QString &text, int timeoutMs = 20000)
    {
        QDeadlineTimer deadline(timeoutMs);
        QString output;
        while (!(output = readLog()).contains(text)) {
            if (deadline.hasExpired() || !isRunning())
                return {};
        }
        return output;
    }

    // Whether it still runs; waits a moment for an exit so that one is noticed.
    bool isRunning()
    {
        m_process.waitForFinished(20);
        return m_process.state() == QProcess::Running;
    }

    QProcess &process() { return m_process; }

private:
    QString readLog() const
    {
        QFile log(m_logPath);
        return log.open(QIODevice::ReadOnly) ? QString::fromUtf8(log.readAll()) : QString();
    }

    QProcess m_process;
    QString m_logPath;
};

bool callWorks(quint16 port)
{
    try {
        SocketConnection connection;
        connection.broker().addServer(QStringLiteral("127.0.0.1"), port);
        connection.connectToServer();
        return connection.call(QStringLiteral("getdate"), { QVariant(), QVariant() })
                   .arguments.value(0)
                   .toString()
                   .size()
            == 8;
    } catch (const std::exception &) {
        return false;
    }
}

TEST(ServerLimits, SigtermStopsAServerBusyInAnEndlessStatement)
{
    ServerProcess server;
    const quint16 port = server.start(1024);
    ASSERT_NE(port, 0);
    const std::unique_ptr<QTcpSocket> socket = rawConnection(port);
    ASSERT_TRUE(socket);
    socket->write(openFrame(1, QString::fromLatin1(kEndless)));
    socket->waitForBytesWritten(5000);
    ASSERT_FALSE(server.waitFor(QStringLiteral("connection from")).isEmpty());
    server.process().terminate();
    ASSERT_TRUE(server.process().waitForFinished(5000));
    EXPECT_EQ(server.process().exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(server.process().exitCode(), 0);
}

TEST(ServerLimits, ConnectionsPastTheDescriptorLimitAreRefusedNotFatal)
{
    ServerProcess server;
    const quint16 port = server.start(128);
    ASSERT_NE(port, 0);
    std::vector<std::unique_ptr<QTcpSocket>> idle;
    for (int i = 0; i < 60; ++i)
        if (auto socket = rawConnection(port))
            idle.push_back(std::move(socket));
    EXPECT_FALSE(server.waitFor(QStringLiteral("connection refused")).isEmpty());
    EXPECT_TRUE(server.isRunning());
    idle.clear();
    QDeadlineTimer deadline(10000);
    bool served = false;
    while (!served && !deadline.hasExpired())
        served = callWorks(port);
    EXPECT_TRUE(served);
}

} // namespace
