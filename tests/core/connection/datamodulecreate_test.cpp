/*
 * Exercises Tdm::DataModuleCreate against the in-process server that the DataModuleTest fixture
 * writes into config.ini. Parameters are rows of cssz inserted before create. Each test checks the
 * fields that create fills, the lines it logs through logTexts, and the message boxes a
 * DialogScript expects, in order, when no server connects or the parameter read fails. A reconnect
 * and the client-IP look-up service are covered too.
 */
#include "tests/core/connection/datamodulefixture.h"

#include "platform/dialogs/dialogscript.h"
#include "tests/core/connection/lookupserver.h"

namespace {

QString utf8(const char *text)
{
    return QString::fromUtf8(text);
}

// Used where a log line carries a variable tail, such as an error text, so only its prefix can be
// matched.
bool anyStartsWith(const QStringList &lines, const QString &prefix)
{
    for (const QString &line : lines)
        if (line.startsWith(prefix))
            return true;
    return false;
}

// From the assertions: 06 and 07 fill the FTP user and password, HP the HTTP password, 59 the HTTP
// port, P2 the settlement day, and PI and 90 the picture folder and background. ZZ fills nothing.
TEST_F(DataModuleTest, ConnectsLogsTheServerAndReadsTheParameters)
{
    // Values are trimmed when they are stored: " ftpuser " becomes ftpuser and " 8080 " becomes
    // 8080.
    addParameter(QStringLiteral("06"), QStringLiteral(" ftpuser "));
    addParameter(QStringLiteral("07"), QStringLiteral("ftppass"));
    // The server's codes ignore letter case, so only one of "hu" and "HU" can be stored.
    addParameter(QStringLiteral("hu"), QStringLiteral("lower case is another code"));
    // "a b&c" is expected back form-encoded as "a+b%26c": the space becomes + and & becomes %26.
    addParameter(QStringLiteral("HP"), QStringLiteral("a b&c"));
    addParameter(QStringLiteral("59"), QStringLiteral(" 8080 "));
    // The day 7 is expected back padded to two digits, as 07.
    addParameter(QStringLiteral("P2"), QStringLiteral("7"));
    addParameter(QStringLiteral("PI"), QStringLiteral("tp/"));
    addParameter(QStringLiteral("90"), QStringLiteral("bj/main.jpg"));
    addParameter(QStringLiteral("ZZ"), QStringLiteral("ignored"));

    DialogScript dialogs;
    create();
    EXPECT_EQ(m_dm.ServerAddress, QStringLiteral("127.0.0.1"));
    EXPECT_EQ(m_dm.ClientVersion, QStringLiteral("1.25.0918.01"));
    EXPECT_EQ(m_dm.FtpUser, QStringLiteral("ftpuser"));
    EXPECT_EQ(m_dm.FtpPassword, QStringLiteral("ftppass"));
    EXPECT_TRUE(m_dm.HttpUser.isEmpty());
    EXPECT_EQ(m_dm.HttpPassword, QStringLiteral("a+b%26c"));
    EXPECT_EQ(m_dm.HttpPort, QStringLiteral("8080"));
    EXPECT_EQ(m_dm.SettlementDay, QStringLiteral("07"));
    EXPECT_EQ(m_dm.PictureDir, QStringLiteral("tp/"));
    EXPECT_EQ(m_dm.BackgroundPicture, QStringLiteral("bj/main.jpg"));
    EXPECT_TRUE(m_dm.FtpHost.isEmpty());
    EXPECT_TRUE(m_dm.SocketConnection1.connected());
    // CDS_tmp is left holding the parameter query, which reads code and text from cssz.
    EXPECT_EQ(m_dm.CDS_tmp->commandText(), QStringLiteral("select bh,mc from cssz"));
    EXPECT_TRUE(logTexts().contains(utf8("当前访问服务器:127.0.0.1")));
}

// junk is not a port and 123 is not accepted as a day, so the defaults 80 and 01 stay. A second
// Tdm, created after every cssz row is deleted, connects and still has the same defaults, so they
// do not depend on any row.
TEST_F(DataModuleTest, WithoutPortAndDayRowsTheDefaultsStay)
{
    addParameter(QStringLiteral("59"), QStringLiteral("junk"));
    addParameter(QStringLiteral("P2"), QStringLiteral("123"));
    create();
    EXPECT_EQ(m_dm.HttpPort, QStringLiteral("80"));
    EXPECT_EQ(m_dm.SettlementDay, QStringLiteral("01"));

    Tdm empty;
    // The second module gets the same probe that SetUp gives m_dm.
    empty.setEchoProbe(m_probe);
    m_server.execute(QStringLiteral("delete from cssz"));
    empty.DataModuleCreate();
    ASSERT_TRUE(empty.ServerConnected);
    EXPECT_EQ(empty.HttpPort, QStringLiteral("80"));
    EXPECT_EQ(empty.SettlementDay, QStringLiteral("01"));
}

// The config names a closed loopback port, so no server connects. Two messages are expected in
// this order: first the one saying all servers are unreachable, then the warning to check the
// server settings.
TEST_F(DataModuleTest, NoReachableServerTellsTheOperatorAndLogsTheError)
{
    writeLoopbackConfig(closedPort());
    DialogScript dialogs;
    dialogs.expectMessage()
        .withTitle(QStringLiteral("Warning"))
        .withText(utf8("所有服务器均无法正常连接，请检查网络或联系管理员！"));
    dialogs.expectMessage()
        .withTitle(utf8("警告"))
        .withText(utf8("服务器连接不上，请检查连接的服务器参数设置！"))
        .withIcon(DialogIcon::Warning);

    m_dm.DataModuleCreate();
    EXPECT_FALSE(m_dm.ServerConnected);
    EXPECT_TRUE(m_dm.ServerAddress.isEmpty());
    // The client version is set even when no server connects.
    EXPECT_EQ(m_dm.ClientVersion, QStringLiteral("1.25.0918.01"));
    const QStringList log = logTexts();
    EXPECT_TRUE(log.contains(utf8("服务器连接出错:No server available")))
        << log.join(u'\n').toStdString();
    // No server-address line is logged when no server was chosen.
    EXPECT_FALSE(anyStartsWith(log, utf8("当前访问服务器:")));
}

// Dropping cssz makes the parameter read fail after the connection is made. The address line is
// already logged, only the warning appears, and the error is logged under the connection-error
// prefix.
TEST_F(DataModuleTest, AFailingParameterReadIsAConnectionFailure)
{
    m_server.execute(QStringLiteral("drop table cssz"));
    DialogScript dialogs;
    dialogs.expectMessage()
        .withTitle(utf8("警告"))
        .withText(utf8("服务器连接不上，请检查连接的服务器参数设置！"))
        .withIcon(DialogIcon::Warning);

    m_dm.DataModuleCreate();
    EXPECT_FALSE(m_dm.ServerConnected);
    const QStringList log = logTexts();
    EXPECT_TRUE(log.contains(utf8("当前访问服务器:127.0.0.1")));
    EXPECT_TRUE(anyStartsWith(log, utf8("服务器连接出错:")));
}

// Parameters are read once per create. A reconnect does not pick up the changed cssz row, but
// every connection logs its server line, which gives a count of two.
TEST_F(DataModuleTest, AReconnectLogsItsServerAgainWithoutRereadingParameters)
{
    addParameter(QStringLiteral("06"), QStringLiteral("before"));
    create();
    m_server.execute(QStringLiteral("update cssz set mc='after' where bh='06'"));
    m_dm.SocketConnection1.close();
    m_dm.SocketConnection1.connectToServer();
    EXPECT_EQ(m_dm.FtpUser, QStringLiteral("before"));
    EXPECT_EQ(logTexts().count(utf8("当前访问服务器:127.0.0.1")), 2);
}

TEST_F(DataModuleTest, TheLookupHostsComeFromConfig)
{
    // The look-up service answers every request with status 200 and a text naming an address and a
    // carrier.
    LookupServer lookup([](const LookupServer::Request &) {
        return LookupServer::Answer { 200,
            QString::fromUtf8("当前 IP：127.0.0.1 来自于：中国 电信").toUtf8() };
    });
    // ServerTypeHost is blanked and ClientIpHost points at the look-up server, so one request to
    // its root path is expected. The carrier text should come out as the Telecom client type.
    writeConfig(QByteArrayLiteral("[IP]\r\nport=") + QByteArray::number(m_server.port())
        + QByteArrayLiteral(
            "\r\ncomputerserver1=127.0.0.1\r\n[ServerSelection]\r\nServerTypeHost=\r\n"
            "ClientIpHost=127.0.0.1:")
        + QByteArray::number(lookup.port()) + QByteArrayLiteral("\r\n"));
    create();
    EXPECT_EQ(lookup.requestCount(QStringLiteral("/")), 1);
    EXPECT_TRUE(logTexts().contains(utf8("客户端网络类型: Telecom")));
    // The answer is kept for the next start, which then asks nobody.
    EXPECT_EQ(
        IniFile(configPath()).readString(QStringLiteral("Client"), QStringLiteral("NetworkType")),
        QStringLiteral("Telecom"));
}

} // namespace
