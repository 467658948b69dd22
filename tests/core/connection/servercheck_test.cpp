/*
 * Checks one server check. echoStatus gives a text for each echo result. ServerCheckRecord ignores
 * publishes made after take() and never lets a failure overwrite a status. runServerCheck combines
 * a TCP connect to the server's port with four scripted echoes. LoopbackServers supplies one
 * listening and one refusing address, and FakeEchoProbe supplies the replies and records each
 * request.
 */
#include "core/connection/servercheck.h"
#include "tests/core/connection/loopbackservers.h"
#include "tests/core/connection/selectionfixture.h"

// The text shows the round trip in ms and the loss as a whole percent (0.5 gives 50%), and adds
// the poor-quality suffix exactly when the last field is false. The last case has a true first
// field but 0 in the second and loss 1.0, and it still gives the failure text.
TEST(EchoStatus, TextsOfEveryEchoResult)
{
    const struct
    {
        net::EchoResult result;
        const char *status;
    } cases[] {
        { { false, 0, -1, 1.0, false }, "Ping失败(可能被禁止)" },
        { { true, 4, 12, 0.0, true }, "Ping: 12ms, Loss: 0%" },
        { { true, 2, 500, 0.5, true }, "Ping: 500ms, Loss: 50%" },
        { { true, 2, 600, 0.5, false }, "Ping: 600ms, Loss: 50% (质量不佳)" },
        { { true, 1, 5, 0.75, false }, "Ping: 5ms, Loss: 75% (质量不佳)" },
        { { true, 4, 501, 0.0, false }, "Ping: 501ms, Loss: 0% (质量不佳)" },
        { { true, 0, 1000, 1.0, false }, "Ping失败(可能被禁止)" },
    };
    for (const auto &c : cases)
        EXPECT_EQ(echoStatus(c.result), QString::fromUtf8(c.status)) << c.status;
}

// take() hands out the record as it stood: reachable, Intranet, empty status. The later publishes
// change neither that copy nor current().
TEST(ServerCheckRecord, WhatIsPublishedAfterTheSelectionTookTheResultIsDiscarded)
{
    ServerCheckRecord record({ "10.0.0.1", 211, NetworkType::Unknown, false, {} });
    record.publishReachable(true);
    record.publishNetworkType(NetworkType::Intranet);
    const ServerInfo taken = record.take();
    record.publishResult(false, "Ping: 3ms, Loss: 0%");
    record.publishNetworkType(NetworkType::Telecom);
    record.publishFailure("线程异常[late]");

    for (const ServerInfo &info : { taken, record.current() }) {
        EXPECT_TRUE(info.reachable);
        EXPECT_EQ(info.networkType, NetworkType::Intranet);
        EXPECT_EQ(info.status, "");
    }
}

// The status from publishResult stays after publishFailure.
TEST(ServerCheckRecord, AFailureNeverReplacesAPublishedStatus)
{
    ServerCheckRecord record({ "10.0.0.1", 211, NetworkType::Intranet, false, {} });
    record.publishResult(true, "Ping: 3ms, Loss: 0%");
    record.publishFailure("线程异常[x]");
    EXPECT_EQ(record.current().status, "Ping: 3ms, Loss: 0%");
}

using ServerCheck = SelectionTest;

// Each case gets a fresh probe so that one case's script cannot reach the next. Every record
// starts as Telecom, and the check must leave the type alone.
TEST_F(ServerCheck, PortAndEchoDecideTogether)
{
    LoopbackServers servers({ { 41, true }, { 42, false } });
    ASSERT_TRUE(servers.ok());
    const QString open = LoopbackServers::address(41);
    const QString closed = LoopbackServers::address(42);
    using Script = FakeEchoProbe::Script;
    // Reachable needs an accepting port and an acceptable echo. Two 600 ms replies, or one reply
    // at 75% loss, make the server unreachable even with the port open. Lost echoes, a channel
    // that does not open or a failing echo service leave the port alone to decide. Round trips 3,
    // 4, 5 and 6 are shown as 4ms.
    const struct
    {
        const char *name;
        QString address;
        Script script;
        bool reachable;
        const char *status;
    } cases[] {
        { "good", open, { { 3, 4, 5, 6 } }, true, "Ping: 4ms, Loss: 0%" },
        { "two slow replies", open, { { 600, -1, 600, -1 } }, false,
            "Ping: 600ms, Loss: 50% (质量不佳)" },
        { "one fast reply", open, { { -1, 5, -1, -1 } }, false, "Ping: 5ms, Loss: 75% (质量不佳)" },
        { "no reply", open, { { -1, -1, -1, -1 } }, true, "Ping失败(可能被禁止)" },
        { "service closed", open, { {}, false }, true, "Ping失败(可能被禁止)" },
        { "service fails", open, { {}, true, true }, true, "Ping检测异常" },
        { "port closed", closed, { { 1, 1, 1, 1 } }, false, "Ping: 1ms, Loss: 0%" },
        { "host name", "localhost", { { 1, 1, 1, 1 } }, false, "Ping失败(可能被禁止)" },
    };
    for (const auto &c : cases) {
        auto probe = std::make_shared<FakeEchoProbe>();
        probe->script(c.address, c.script);
        ServerCheckRecord record({ c.address, servers.port(), NetworkType::Telecom, false, {} });
        runServerCheck(record, {}, *probe);
        const ServerInfo result = record.current();
        EXPECT_EQ(result.reachable, c.reachable) << c.name;
        EXPECT_EQ(result.status, QString::fromUtf8(c.status)) << c.name;
        EXPECT_EQ(result.networkType, NetworkType::Telecom) << c.name;
    }
}

// The port is closed, yet four echoes of 1024 letters A, each with a 1000 ms timeout, are still
// sent.
TEST_F(ServerCheck, SendsFourEchoesOfAThousandAndTwentyFourLettersA)
{
    ServerCheckRecord record({ "127.0.0.1", 1, NetworkType::Telecom, false, {} });
    runServerCheck(record, {}, *m_probe);
    const auto requests = m_probe->requests();
    ASSERT_EQ(requests.size(), 4u);
    for (const auto &request : requests) {
        EXPECT_EQ(request.address, "127.0.0.1");
        EXPECT_EQ(request.payloadBytes, 1024);
        EXPECT_TRUE(request.payloadIsLetterA);
        EXPECT_EQ(request.timeoutMs, 1000);
    }
}

TEST_F(ServerCheck, APrivateAddressIsIntranetWithoutALookUp)
{
    EXPECT_EQ(lookupServerType("10.1.2.3", { "127.0.0.1", 1 }, 3000), NetworkType::Intranet);
    EXPECT_EQ(lookupServerType("172.20.0.1", { "127.0.0.1", 1 }, 3000), NetworkType::Intranet);
    EXPECT_TRUE(logTexts().isEmpty());
}

// server.example is not private, so it is looked up. The log write's exception text becomes the
// thread-failure status in brackets, and the server counts as unreachable.
TEST_F(ServerCheck, AFailureBeforeTheStatusBecomesTheThreadFailureText)
{
    // The look-up's log line cannot be written: a file stands where the folder belongs.
    QFile blocker(m_folder + "/Logs");
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    ServerCheckRecord record({ "server.example", 1, NetworkType::Unknown, false, {} });
    runServerCheck(record, {}, *m_probe);
    const ServerInfo result = record.current();
    EXPECT_TRUE(result.status.startsWith("线程异常[cannot create the log folder"))
        << result.status.toStdString();
    EXPECT_TRUE(result.status.endsWith("]"));
    EXPECT_FALSE(result.reachable);
}
