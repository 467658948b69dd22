/*
 * Checks the whole server selection. config.ini lists the servers under [IP], and each one is
 * checked in parallel against loopback servers and the fake probe. It is then typed from the
 * [NetworkTypes] cache or the look-up service, and the client's own type is found. One group of
 * servers is chosen, then returned by SelectServers or added to a connection's broker by
 * fillBrokerBeforeConnect. The tests compare log lines, broker entries, look-up requests and what
 * is written back to config.ini.
 */
#include "core/connection/clientconfig.h"
#include "core/connection/serverselection.h"
#include "tests/core/connection/lookupserver.h"
#include "tests/core/connection/loopbackservers.h"
#include "tests/core/connection/selectionfixture.h"

#include "platform/dialogs/dialogscript.h"
#include "platform/remote/socketconnection.h"

#include <QSet>

namespace {

QString u(const char *utf8)
{
    return QString::fromUtf8(utf8);
}

QStringList lines(std::initializer_list<const char *> utf8)
{
    QStringList result;
    for (const char *line : utf8)
        result << u(line);
    return result;
}

// The look-up lines of the check threads come in any order; they are compared apart.
QStringList withoutLookUpLines(const QStringList &texts, QSet<QString> *lookUps = nullptr)
{
    // Look-up lines begin with the looked-up address and a colon, here 127.0.0.x or
    // server.example. They go to lookUps when it is given and are dropped otherwise; all other
    // lines keep their order.
    QStringList rest;
    for (const QString &text : texts) {
        if (text.startsWith("127.0.0.") || text.startsWith("server.example:")) {
            if (lookUps)
                lookUps->insert(text);
        } else {
            rest << text;
        }
    }
    return rest;
}

QStringList brokerEntries(SocketConnection &connection)
{
    QStringList entries;
    // Each server as address:port, in the broker's order.
    for (const ObjectBroker::Server &server : connection.broker().servers())
        entries << server.address + ":" + QString::number(server.port);
    return entries;
}

// The look-up services: the operator of each address in GBK, the client's in UTF-8.
LookupServer::Handler operatorsByAddress(std::map<QString, QString> operators, QString client)
{
    // Path / is the client look-up, answered with client. /ipJson.jsp answers with the operator of
    // the ip query value. Any other path, or an address with no operator, gets 404.
    return [operators = std::move(operators), client = std::move(client)](
               const LookupServer::Request &request) {
        if (request.path == "/")
            return LookupServer::Answer { 200, client.toUtf8() };
        const auto found = operators.find(request.query.queryItemValue("ip"));
        if (request.path != "/ipJson.jsp" || found == operators.end())
            return LookupServer::Answer { 404, "not found" };
        return LookupServer::Answer { 200, text::toGbk(found->second) };
    };
}

} // namespace

using ServerSelection = SelectionTest;

TEST_F(ServerSelection, IntranetServersWinAndFillTheBrokerInConfigurationOrder)
{
    LoopbackServers servers({ { 11, false }, { 12, true }, { 13, true }, { 14, true } });
    ASSERT_TRUE(servers.ok());
    writeConfig(QStringLiteral("[IP]\r\nport=%1\r\ncomputerserver1=127.0.0.11\r\n"
                               "computerserver2=127.0.0.14\r\ncomputerserver4=127.0.0.12\r\n"
                               "computerserver7=127.0.0.13\r\n[NetworkTypes]\r\n"
                               "127.0.0.11=Intranet\r\n127.0.0.12=intranet\r\n"
                               "127.0.0.13=Intranet\r\n127.0.0.14=Intranet\r\n")
                    .arg(servers.port())
                    .toUtf8());
    // 11 loses every echo and has a closed port, so it is unreachable. 13's port is open, but two
    // 600 ms replies at 50% loss get it rejected.
    m_probe->script("127.0.0.11", { { -1, -1, -1, -1 } });
    m_probe->script("127.0.0.13", { { 600, -1, 600, -1 } });

    SocketConnection connection;
    // A stale entry, which filling must remove.
    connection.broker().addServer("127.0.0.99", 1); // left from the last connect
    DialogScript dialogs; // no box at all
    fillBrokerBeforeConnect(connection, m_settings);

    const QString port = QString::number(servers.port());
    // Broker order follows configuration order (computerserver2 before computerserver4), not
    // address order, and the unreachable and rejected servers are left out.
    EXPECT_EQ(
        brokerEntries(connection), QStringList({ "127.0.0.14:" + port, "127.0.0.12:" + port }));
    // One line per server, in configuration order. Because an intranet server is available, the
    // client is taken as Intranet with no look-up.
    EXPECT_EQ(logTexts(),
        lines({ "开始初始化智能连接池...", "开始并行检测服务器状态及质量...",
            "等待 4 个服务器检测任务完成...", "所有服务器检测完成。",
            "× 服务器 [127.0.0.11] 不可达。状态: [Ping失败(可能被禁止), 且端口不通]",
            "√ 服务器 [127.0.0.14] 可用。质量: [Ping: 3ms, Loss: 0%], 类型: Intranet",
            "√ 服务器 [127.0.0.12] 可用。质量: [Ping: 3ms, Loss: 0%], 类型: Intranet",
            "× 服务器 [127.0.0.13] 被拒绝。原因: [Ping: 600ms, Loss: 50% (质量不佳)]",
            "正在检测客户端网络环境...",
            "有可用的内网服务器，则优先将客户端判断为内网环境，并记录客户端类型为内网环境。",
            "客户端网络类型: Intranet", "根据客户端网络类型智能选择服务器...",
            "内网用户优选内网服务器。", "正在将 2 个最优服务器加入连接池...",
            " -> 已添加: 127.0.0.14", " -> 已添加: 127.0.0.12", "连接池准备完毕。" }));

    const IniFile config(configPath());
    EXPECT_EQ(clientconfig::clientNetworkType(config), "Intranet");
    EXPECT_EQ(config.keys("NetworkTypes"),
        QStringList({ "127.0.0.11", "127.0.0.14", "127.0.0.12", "127.0.0.13" }));
    EXPECT_EQ(config.readString("NetworkTypes", "127.0.0.12"), "Intranet");
}

TEST_F(ServerSelection, PublicServersAreTypedByTheLookUpWhichIsCachedAndReused)
{
    LoopbackServers servers({ { 21, true }, { 22, true }, { 23, false }, { 24, true } });
    ASSERT_TRUE(servers.ok());
    // 21 and 22 answer with JSON, and 23 with plain text wrapped in blanks and CRLF. The client's
    // answer names Unicom.
    LookupServer lookUp(
        operatorsByAddress({ { "127.0.0.21", u(R"({"ip":"127.0.0.21","addr":"北京市 电信"})") },
                               { "127.0.0.22", u(R"({"ip":"127.0.0.22","addr":"北京市 联通"})") },
                               { "127.0.0.23", u(" 山东省 网通\r\n") } },
            u("当前 IP：127.0.0.1  来自于：中国 北京 北京 联通")));
    // Both services point at one loopback server: the client look-up goes to path /, the server
    // look-ups to /ipJson.jsp.
    m_settings.serverTypeService = { "127.0.0.1", lookUp.port() };
    m_settings.clientIpService = { "127.0.0.1", lookUp.port() };
    writeConfig(QStringLiteral("[IP]\r\nport=%1\r\ncomputerserver1=127.0.0.21\r\n"
                               "computerserver2=127.0.0.22\r\ncomputerserver3=127.0.0.23\r\n"
                               "computerserver4=127.0.0.24\r\n")
                    .arg(servers.port())
                    .toUtf8());

    IniFile config(configPath());
    // The client is Unicom, so only 22 is chosen; 23 is also Unicom but refuses connections.
    EXPECT_EQ(SelectServers(config, m_settings), QStringList { "127.0.0.22" });

    QSet<QString> lookUps;
    // Look-up lines are compared as a set, since the check threads write them in any order.
    EXPECT_EQ(withoutLookUpLines(logTexts(), &lookUps),
        lines({ "开始初始化智能连接池...", "开始并行检测服务器状态及质量...",
            "等待 4 个服务器检测任务完成...", "所有服务器检测完成。",
            "√ 服务器 [127.0.0.21] 可用。质量: [Ping: 3ms, Loss: 0%], 类型: Telecom",
            "√ 服务器 [127.0.0.22] 可用。质量: [Ping: 3ms, Loss: 0%], 类型: Unicom",
            "× 服务器 [127.0.0.23] 不可达。状态: [Ping: 3ms, Loss: 0%, 且端口不通]",
            "√ 服务器 [127.0.0.24] 可用。质量: [Ping: 3ms, Loss: 0%], 类型: Unknown",
            "正在检测客户端网络环境...",
            "获取客户端IP信息:当前 IP：127.0.0.1  来自于：中国 北京 北京 联通",
            "客户端网络类型: Unicom", "根据客户端网络类型智能选择服务器...",
            "网通/联通用户优选网通/联通服务器。" }));
    // Each look-up line is the address, a colon and the decoded answer: 23's trimmed and 24's
    // empty after the 404.
    EXPECT_EQ(lookUps,
        QSet<QString>({ u(R"(127.0.0.21:{"ip":"127.0.0.21","addr":"北京市 电信"})"),
            u(R"(127.0.0.22:{"ip":"127.0.0.22","addr":"北京市 联通"})"),
            u("127.0.0.23:山东省 网通"), u("127.0.0.24:") }));

    // The requests as the services expect them.
    const auto requests = lookUp.requests();
    // Four server look-ups, one for each server with no cached type including the refusing 23,
    // plus one client look-up.
    ASSERT_EQ(requests.size(), 5u);
    for (const LookupServer::Request &request : requests) {
        EXPECT_EQ(request.method, "GET");
        EXPECT_TRUE(request.headers.contains(
            "User-Agent: Mozilla/5.0 (Windows NT 10.0; Win64; x64) AppleWebKit/537.36 (KHTML, "
            "like Gecko) Chrome/138.0.0.0 Safari/537.36\r\n"));
        // Server look-ups ask for GBK and send json=true, with the address in ip.
        if (request.path == "/ipJson.jsp") {
            EXPECT_TRUE(request.headers.contains("Accept-Charset: gbk, *;q=0.5\r\n"));
            EXPECT_EQ(request.query.queryItemValue("json"), "true");
            EXPECT_TRUE(request.query.queryItemValue("ip").startsWith("127.0.0.2"));
        }
    }
    EXPECT_EQ(lookUp.requestCount("/"), 1);

    // 21, 22 and the refusing 23 are cached; 24's Unknown is not.
    EXPECT_EQ(
        config.keys("NetworkTypes"), QStringList({ "127.0.0.21", "127.0.0.22", "127.0.0.23" }));
    EXPECT_EQ(config.readString("NetworkTypes", "127.0.0.23"), "Unicom");
    EXPECT_EQ(clientconfig::clientNetworkType(config), "Unicom");

    // The next connect asks only for the type still unknown, and not for the client's.
    EXPECT_EQ(SelectServers(config, m_settings), QStringList { "127.0.0.22" });
    EXPECT_EQ(lookUp.requestCount("/ipJson.jsp"), 5);
    EXPECT_EQ(lookUp.requests().back().query.queryItemValue("ip"), "127.0.0.24");
    EXPECT_EQ(lookUp.requestCount("/"), 1);
}

// An Intranet client gets the intranet list. A Unicom client falls back to telecom and then to
// unknown. Telecom and Unknown clients get telecom, then unicom, then unknown, and an empty list
// when all are empty. The intranet list is passed every time but is chosen only for an Intranet
// client.
TEST(ServerGroupChoice, TheClientsGroupFirstThenTheFallBacks)
{
    const QStringList intranet { "i" }, telecom { "t1", "t2" }, unicom { "u" }, unknown { "x" };
    const QStringList none;
    const struct
    {
        NetworkType client;
        const QStringList &telecom;
        const QStringList &unicom;
        const QStringList &unknown;
        QStringList chosen;
        const char *line;
    } cases[] {
        { NetworkType::Intranet, telecom, unicom, unknown, intranet, "内网用户优选内网服务器。" },
        { NetworkType::Unicom, telecom, unicom, unknown, unicom,
            "网通/联通用户优选网通/联通服务器。" },
        { NetworkType::Unicom, telecom, none, unknown, telecom,
            "无可用网通/联通服务器, 备用选择电信服务器。" },
        { NetworkType::Unicom, none, none, unknown, unknown, "网通/联通备选未知类型服务器。" },
        { NetworkType::Unicom, none, none, none, {},
            "客户端为网通/联通, 但无任何可用公网服务器。" },
        { NetworkType::Telecom, telecom, unicom, unknown, telecom, "电信用户优选电信服务器。" },
        { NetworkType::Unknown, telecom, unicom, unknown, telecom, "电信用户优选电信服务器。" },
        { NetworkType::Telecom, none, unicom, unknown, unicom,
            "无可用电信服务器, 备用选择网通/联通服务器。" },
        { NetworkType::Unknown, none, none, unknown, unknown,
            "无可用电信服务器, 备选未知类型服务器。" },
        { NetworkType::Telecom, none, none, none, {}, "无任何可用公网服务器。" },
    };
    for (const auto &c : cases) {
        const ServerGroupChoice choice
            = chooseServerGroup(c.client, intranet, c.telecom, c.unicom, c.unknown);
        EXPECT_EQ(choice.servers, c.chosen) << c.line;
        EXPECT_EQ(choice.logLine, u(c.line));
    }
}

// The client is cached as Intranet, but no server is. The cache is cleared and the client is
// looked up: an answer of Unicom is cached, while with the service off the client is Unknown,
// nothing is cached and telecom server 32 is chosen.
TEST_F(ServerSelection, ACachedIntranetClientWithoutIntranetServersIsLookedUpAgain)
{
    LoopbackServers servers({ { 31, true }, { 32, true } });
    ASSERT_TRUE(servers.ok());
    const QByteArray config = QStringLiteral("[IP]\r\nport=%1\r\ncomputerserver1=127.0.0.31\r\n"
                                             "computerserver2=127.0.0.32\r\n[NetworkTypes]\r\n"
                                             "127.0.0.31=Unicom\r\n127.0.0.32=Telecom\r\n"
                                             "[Client]\r\nNetworkType=Intranet\r\n")
                                  .arg(servers.port())
                                  .toUtf8();
    const struct
    {
        const char *name;
        bool serviceAnswers;
        QStringList chosen;
        const char *clientLine;
        const char *typeLine;
        const char *cached;
    } cases[] {
        { "service answers", true, { "127.0.0.31" }, "获取客户端IP信息:中国 上海 联通",
            "客户端网络类型: Unicom", "Unicom" },
        // No internet: Unknown, not cached, telecom servers preferred.
        { "no service", false, { "127.0.0.32" }, "获取客户端IP信息:", "客户端网络类型: Unknown",
            "" },
    };
    for (const auto &c : cases) {
        // Removes today's log and rewrites the config, so the log lines and the cache seen below
        // come from this case alone.
        QFile::remove(m_folder + "/Logs/" + QDate::currentDate().toString("yyyyMMdd") + ".log");
        writeConfig(config);
        LookupServer lookUp(operatorsByAddress({}, u("中国 上海 联通")));
        // For the no-service case, port 0 and an empty host switch the client look-up off.
        m_settings.clientIpService = { "127.0.0.1", c.serviceAnswers ? lookUp.port() : quint16(0) };
        if (!c.serviceAnswers)
            m_settings.clientIpService.host.clear();
        IniFile ini(configPath());
        EXPECT_EQ(SelectServers(ini, m_settings), c.chosen) << c.name;
        const QStringList texts = logTexts();
        // The five lines from the client check on are compared, wherever they fall after the
        // server lines.
        const qsizetype at = texts.indexOf(u("正在检测客户端网络环境..."));
        ASSERT_GE(at, 0) << c.name;
        EXPECT_EQ(texts.mid(at, 5),
            lines({ "正在检测客户端网络环境...",
                "当前没有内网连接池，但是之前记录的是内网用户,清空客户端类型。", c.clientLine,
                c.typeLine, "根据客户端网络类型智能选择服务器..." }))
            << c.name;
        EXPECT_EQ(clientconfig::clientNetworkType(ini), c.cached) << c.name;
    }
}

TEST_F(ServerSelection, NoServerConfiguredStartsNoCheckAndWarns)
{
    // A blank server value counts as no server: no check starts, no echo is sent, and the client
    // comes out Unknown.
    writeConfig("[IP]\r\nport=211\r\ncomputerserver1=  \r\n");
    SocketConnection connection;
    connection.broker().addServer("127.0.0.99", 1);
    DialogScript dialogs;
    dialogs.expectMessage(DialogButton::Ok)
        .withTitle("Warning")
        .withText(u("所有服务器均无法正常连接，请检查网络或联系管理员！"))
        .withIcon(DialogIcon::Warning);
    fillBrokerBeforeConnect(connection, m_settings);

    // The stale entry is removed even though nothing replaces it.
    EXPECT_TRUE(connection.broker().servers().isEmpty());
    EXPECT_EQ(logTexts(),
        lines({ "开始初始化智能连接池...", "开始并行检测服务器状态及质量...",
            "正在检测客户端网络环境...", "获取客户端IP信息:", "客户端网络类型: Unknown",
            "根据客户端网络类型智能选择服务器...", "无任何可用公网服务器。",
            "警告: 未找到任何可用的服务器!" }));
    EXPECT_TRUE(m_probe->requests().empty());
    // The connect then fails for want of a server.
    EXPECT_THROW(connection.connectToServer(), std::exception);
}

TEST_F(ServerSelection, NamesThatAreNoAddressesDuplicatesAndJunkLines)
{
    LoopbackServers servers({ { 51, true } });
    ASSERT_TRUE(servers.ok());
    // Every server look-up answers with a Telecom operator, in GBK.
    LookupServer lookUp([](const LookupServer::Request &) {
        return LookupServer::Answer { 200, text::toGbk(u("江苏省 电信")) };
    });
    m_settings.serverTypeService = { "127.0.0.1", lookUp.port() };
    writeConfig(QStringLiteral("this line means nothing\r\n[IP]\r\nport=%1\r\n"
                               "computerserver1=server.example\r\ncomputerserver2=127.0.0.51\r\n"
                               "computerserver3=127.0.0.51\r\ncomputerserver4=a=b\r\n"
                               "computerserver9=127.0.0.51\r\n[NetworkTypes]\r\n"
                               "127.0.0.51=Mobile\r\n[Client]\r\nNetworkType=telecom\r\n")
                    .arg(servers.port())
                    .toUtf8());
    SocketConnection connection;
    DialogScript dialogs;
    fillBrokerBeforeConnect(connection, m_settings);

    const QString port = QString::number(servers.port());
    EXPECT_EQ(
        brokerEntries(connection), QStringList({ "127.0.0.51:" + port, "127.0.0.51:" + port }));
    const QStringList texts = logTexts();
    EXPECT_TRUE(texts.contains(
        u("× 服务器 [server.example] 不可达。状态: [Ping失败(可能被禁止), 且端口不通]")));
    EXPECT_TRUE(
        texts.contains(u("× 服务器 [a=b] 不可达。状态: [Ping失败(可能被禁止), 且端口不通]")));
    EXPECT_EQ(
        texts.count(u("√ 服务器 [127.0.0.51] 可用。质量: [Ping: 3ms, Loss: 0%], 类型: Telecom")),
        2);
    EXPECT_TRUE(texts.contains(u("客户端网络类型: Telecom")));

    // A name that cannot be a key of its own is not cached; the others are.
    const IniFile config(configPath());
    EXPECT_EQ(config.keys("NetworkTypes"), QStringList({ "server.example", "127.0.0.51" }));
    // The lower-case cached client type telecom is accepted, so the client is never looked up.
    EXPECT_EQ(lookUp.requestCount("/"), 0);
}

TEST_F(ServerSelection, APortThatIsNoNumberCountsAs211)
{
    LoopbackServers probe({ { 61, true } });
    QTcpServer server;
    // A port that is no number falls back to 211; the test is skipped where 211 cannot be bound on
    // 127.0.0.61.
    if (!server.listen(QHostAddress(QStringLiteral("127.0.0.61")), 211))
        GTEST_SKIP() << "port 211 cannot be opened here";
    writeConfig("[IP]\r\nport=abc\r\ncomputerserver1=127.0.0.61\r\n[NetworkTypes]\r\n"
                "127.0.0.61=Telecom\r\n[Client]\r\nNetworkType=Telecom\r\n");
    SocketConnection connection;
    DialogScript dialogs;
    fillBrokerBeforeConnect(connection, m_settings);
    EXPECT_EQ(brokerEntries(connection), QStringList { "127.0.0.61:211" });
}

TEST_F(ServerSelection, EightServersOfWhichTwoRefuseAreCheckedTogether)
{
    std::map<int, bool> octets;
    for (int n = 1; n <= 8; ++n)
        octets[100 + n] = n != 3 && n != 6;
    LoopbackServers servers(octets);
    ASSERT_TRUE(servers.ok());
    QString config = QStringLiteral("[IP]\r\nport=%1\r\n").arg(servers.port());
    QString types = QStringLiteral("[NetworkTypes]\r\n");
    QStringList expected;
    for (int n = 1; n <= 8; ++n) {
        const QString address = LoopbackServers::address(100 + n);
        config += QStringLiteral("computerserver%1=%2\r\n").arg(n).arg(address);
        types += address + QStringLiteral("=Telecom\r\n");
        if (octets[100 + n])
            expected << address;
    }
    writeConfig((config + types + "[Client]\r\nNetworkType=Telecom\r\n").toUtf8());

    IniFile ini(configPath());
    // The six listening servers, in configuration order, with four echoes each, 32 in all.
    EXPECT_EQ(SelectServers(ini, m_settings), expected);
    EXPECT_TRUE(logTexts().contains(u("等待 8 个服务器检测任务完成...")));
    EXPECT_EQ(m_probe->requests().size(), 32u);
}

TEST_F(ServerSelection, ACheckStillRunningAfterTheWaitCountsAsFarAsItGot)
{
    LoopbackServers servers({ { 71, true } });
    ASSERT_TRUE(servers.ok());
    writeConfig(QStringLiteral("[IP]\r\nport=%1\r\ncomputerserver1=127.0.0.71\r\n"
                               "[NetworkTypes]\r\n127.0.0.71=Telecom\r\n"
                               "[Client]\r\nNetworkType=Telecom\r\n")
                    .arg(servers.port())
                    .toUtf8());
    // Every echo is held until release(), and totalWaitMs of 1000 ends the wait first. The server
    // is judged on what its record held then: an open port and an empty status.
    m_probe->script("127.0.0.71", { { 600, 600, 600, 600 }, true, false, true });
    m_settings.totalWaitMs = 1000;

    IniFile config(configPath());
    EXPECT_EQ(SelectServers(config, m_settings), QStringList { "127.0.0.71" });
    EXPECT_TRUE(logTexts().contains(u("√ 服务器 [127.0.0.71] 可用。质量: [], 类型: Telecom")));
    EXPECT_TRUE(logTexts().contains(u("所有服务器检测完成。")));

    // The check goes on, finds a poor echo, and publishes into a record nobody reads.
    m_probe->release();
    // Waiting for the channel to close keeps the test from ending while the check thread still
    // uses the probe.
    EXPECT_TRUE(m_probe->waitForClosedChannels(1, 30000));
    EXPECT_EQ(m_probe->requests().size(), 4u);
}

TEST_F(ServerSelection, LookUpAnswersOfAnyShapeGiveBoundedLogLines)
{
    QByteArray garbage;
    // A fixed 3000-byte pattern; since 131 is odd, each run of 256 bytes holds every byte value.
    for (int i = 0; i < 3000; ++i)
        garbage += char((i * 131 + 7) % 256);
    const std::map<QString, LookupServer::Answer> answers {
        { "garbage", { 200, garbage } },
        { "html", { 200, "<html>\r\n<head><title>502 Bad Gateway</title></head>\r\n</html>" } },
        { "long", { 200, QByteArray(10000, 'y') + text::toGbk(u("联通")) } },
        { "huge", { 200, QByteArray(300 * 1024, 'z') } },
        { "empty", { 200, "" } },
        { "missing", { 404, "not found" } },
        { "closed", { 200, "", true } },
        { "silent", { 200, "", false, true } },
    };
    // Each answer is chosen by the ip value the look-up sends.
    LookupServer lookUp([&answers](const LookupServer::Request &request) {
        return answers.at(request.query.queryItemValue("ip"));
    });
    const struct
    {
        const char *address;
        NetworkType type;
    } cases[] {
        { "garbage", NetworkType::Telecom },
        { "html", NetworkType::Telecom },
        { "long", NetworkType::Unicom },
        { "huge", NetworkType::Unknown },
        { "empty", NetworkType::Unknown },
        { "missing", NetworkType::Unknown },
        { "closed", NetworkType::Unknown },
        { "silent", NetworkType::Unknown },
    };
    // Non-empty text that was read types the server. The 10 KB answer still finds Unicom past the
    // cut-off point, but the 300 KB answer is dropped whole. An empty answer, a 404, a closed
    // connection and one with no reply within 500 ms are all Unknown.
    for (const auto &c : cases)
        EXPECT_EQ(lookupServerType(c.address, { "127.0.0.1", lookUp.port() }, 500), c.type)
            << c.address;

    const QStringList texts = logTexts();
    // One log line per look-up, in call order, since these look-ups run one after another.
    ASSERT_EQ(texts.size(), int(std::size(cases)));
    for (int i = 0; i < texts.size(); ++i) {
        // The line's text, less the time of day and the address with its colon.
        const QString body = texts[i].section(':', 1);
        // 515 allows the 512 kept characters plus the three dots.
        EXPECT_LE(body.size(), 515) << cases[i].address;
        EXPECT_FALSE(body.contains('\r') || body.contains('\n')) << cases[i].address;
    }
    // CR and LF each become one space.
    EXPECT_EQ(texts[1], "html:<html>  <head><title>502 Bad Gateway</title></head>  </html>");
    EXPECT_EQ(texts[2], "long:" + QString(512, 'y') + "...");
    // The dropped 300 KB answer is logged as empty.
    EXPECT_EQ(texts[3], "huge:");

    // An address is one query value, whatever it holds.
    LookupServer echoing([](const LookupServer::Request &request) {
        return LookupServer::Answer { 200, request.query.queryItemValue("ip").toUtf8() };
    });
    // The address is percent-encoded into the ip value, so its & and # neither add a query item
    // nor end the query.
    lookupServerType("x&json=false#y", { "127.0.0.1", echoing.port() }, 500);
    ASSERT_EQ(echoing.requests().size(), 1u);
    EXPECT_EQ(echoing.requests()[0].query.queryItemValue("ip"), "x&json=false#y");
    EXPECT_EQ(echoing.requests()[0].query.queryItemValue("json"), "true");

    // The client's look-up is bounded the same way.
    LookupServer client([](const LookupServer::Request &) {
        return LookupServer::Answer { 200, "<html>\n" + QByteArray(5000, 'w') + "</html>" };
    });
    EXPECT_EQ(lookupClientType({ "127.0.0.1", client.port() }, 500), NetworkType::Telecom);
    // The client's answer is flattened and cut the same way: "<html>" and the space from the LF
    // take 7 characters, leaving 505 w to make 512 before the dots.
    EXPECT_EQ(logTexts().last(), u("获取客户端IP信息:<html> ") + QString(505, 'w') + "...");
}
