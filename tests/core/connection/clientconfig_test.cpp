/*
 * Checks how clientconfig reads and writes the client's config.ini, using a file that the
 * SelectionTest fixture writes. Each test writes a section text with writeConfig, opens it with
 * clientconfig::open and asserts what the accessors return. Section and key names match regardless
 * of letter case and surrounding spaces. A port that is not a whole number in range falls back to
 * its default. Setters write through to the file, and a separate IniFile reads the values back.
 */
#include "core/connection/clientconfig.h"
#include "tests/core/connection/selectionfixture.h"

using ClientConfig = SelectionTest;

// Accepted ports run from 1 to 65535. An empty value, 0, -5, 70000, 2.5, abc and 12ab all give
// 211, while 8211 and 65535 are kept.
TEST_F(ClientConfig, PortFallsBackTo211ForAnythingButAPortNumber)
{
    const struct
    {
        const char *section;
        int port;
    } cases[] {
        { "", 211 },
        { "[IP]\r\n", 211 },
        { "[IP]\r\nport=\r\n", 211 },
        { "[IP]\r\nport=8211\r\n", 8211 },
        { "[ip]\r\nPORT = 8211 \r\n", 8211 },
        { "[IP]\r\nport=abc\r\n", 211 },
        { "[IP]\r\nport=12ab\r\n", 211 },
        { "[IP]\r\nport=2.5\r\n", 211 },
        { "[IP]\r\nport=-5\r\n", 211 },
        { "[IP]\r\nport=0\r\n", 211 },
        { "[IP]\r\nport=70000\r\n", 211 },
        { "[IP]\r\nport=65535\r\n", 65535 },
        // Of duplicate keys the first counts.
        { "[IP]\r\nport=300\r\nport=400\r\n", 300 },
    };
    for (const auto &c : cases) {
        writeConfig(c.section);
        // A fresh config is opened for each case, so the value comes from the section just
        // written; the section text names the failing case.
        EXPECT_EQ(clientconfig::serverPort(clientconfig::open()), c.port) << c.section;
    }
}

// expected has one entry for each slot, eight in all, so the loop relies on kServerSlots being
// eight.
TEST_F(ClientConfig, ServerSlotsOneToEight)
{
    // The file holds a comment line, a blank value, a padded value, a non-ASCII value, a slot past
    // the last and a repeated computerserver3. Values come back trimmed, blank and absent slots
    // read as empty, slot 9 is never read, and the first computerserver3 wins.
    writeConfig("; shipped by the administrator\r\n[IP]\r\ncomputerserver1=10.0.0.1\r\n"
                "computerserver2=   \r\ncomputerserver3= 10.0.0.3 \r\ncomputerserver8=主机\r\n"
                "computerserver9=10.0.0.9\r\ncomputerserver3=10.9.9.9\r\n");
    const IniFile config = clientconfig::open();
    const QStringList expected { "10.0.0.1", "", "10.0.0.3", "", "", "", "", "主机" };
    for (int slot = 1; slot <= clientconfig::kServerSlots; ++slot)
        EXPECT_EQ(clientconfig::serverAddress(config, slot), expected[slot - 1]) << slot;
}

// The lower-case intranet still reads as Intranet, but a value that is not mapped, here Mobile,
// reads as Unknown, the same as an address with no entry.
TEST_F(ClientConfig, NetworkTypeCacheAndClientType)
{
    writeConfig("[NetworkTypes]\r\n10.0.0.1=intranet\r\n1.2.3.4=Mobile\r\n[Client]\r\nNetworkType="
                "Unicom\r\n");
    IniFile config = clientconfig::open();
    EXPECT_EQ(clientconfig::cachedServerType(config, "10.0.0.1"), NetworkType::Intranet);
    EXPECT_EQ(clientconfig::cachedServerType(config, "1.2.3.4"), NetworkType::Unknown);
    EXPECT_EQ(clientconfig::cachedServerType(config, "5.6.7.8"), NetworkType::Unknown);
    EXPECT_EQ(clientconfig::clientNetworkType(config), "Unicom");

    // eraseServerTypes drops every cached address, so after one new entry the section lists only
    // that key. An empty client type is stored and reads back empty.
    clientconfig::eraseServerTypes(config);
    clientconfig::cacheServerType(config, "5.6.7.8", NetworkType::Telecom);
    clientconfig::setClientNetworkType(config, "");
    EXPECT_EQ(config.keys("NetworkTypes"), QStringList { "5.6.7.8" });
    EXPECT_EQ(clientconfig::cachedServerType(config, "5.6.7.8"), NetworkType::Telecom);
    EXPECT_EQ(clientconfig::clientNetworkType(config), "");

    // A key is refused if it holds '=', starts with ';', '[' or a space, or is empty.
    for (const char *key : { "a=b", ";x", "[x", " x", "" })
        EXPECT_FALSE(clientconfig::canCacheServerType(key)) << key;
    EXPECT_TRUE(clientconfig::canCacheServerType("server.example"));
}

TEST_F(ClientConfig, LastEntriesOfSignInAndOrderAcceptance)
{
    writeConfig("[IP]\r\nport=211\r\n");
    IniFile config = clientconfig::open();
    EXPECT_EQ(clientconfig::lastSupplierCode(config), "");
    clientconfig::setLastSupplierCode(config, "G0012");
    clientconfig::setLastOperatorName(config, "张三");
    clientconfig::setLastCarrierName(config, "顺达物流");

    // reread is a separate IniFile on configPath, so its values prove the setters reached the
    // file. The untouched IP port shows that writing kept the other sections.
    const IniFile reread(configPath());
    EXPECT_EQ(clientconfig::lastSupplierCode(reread), "G0012");
    EXPECT_EQ(clientconfig::lastOperatorName(reread), "张三");
    EXPECT_EQ(clientconfig::lastCarrierName(reread), "顺达物流");
    // Each value sits in a section named the same as its key.
    EXPECT_EQ(reread.readString("bjzzcdm", "bjzzcdm"), "G0012");
    EXPECT_EQ(reread.readString("czymc", "czymc"), "张三");
    EXPECT_EQ(reread.readString("ysgsmc", "ysgsmc"), "顺达物流");
    EXPECT_EQ(reread.readString("IP", "port"), "211");
}

// The file-server ports are read only from FileServers, with defaults 80 and 21. The last case
// puts an HttpPort under IP, and it is not read.
TEST_F(ClientConfig, FileServerPortsFallBackToTheirDefaults)
{
    const struct
    {
        const char *section;
        quint16 http;
        quint16 ftp;
    } cases[] {
        { "", 80, 21 },
        { "[FileServers]\r\n", 80, 21 },
        { "[fileservers]\r\nhttpport = 21180 \r\nFTPPORT=21121\r\n", 21180, 21121 },
        { "[FileServers]\r\nHttpPort=\r\nFtpPort=ftp\r\n", 80, 21 },
        { "[FileServers]\r\nHttpPort=0\r\nFtpPort=65536\r\n", 80, 21 },
        { "[FileServers]\r\nHttpPort=-8080\r\nFtpPort=21.5\r\n", 80, 21 },
        { "[FileServers]\r\nHttpPort=65535\r\nFtpPort=1\r\n", 65535, 1 },
        // The application server's port is no file server's.
        { "[IP]\r\nport=8211\r\nHttpPort=8080\r\n", 80, 21 },
    };
    for (const auto &c : cases) {
        writeConfig(c.section);
        const IniFile config = clientconfig::open();
        EXPECT_EQ(clientconfig::fileServerHttpPort(config), c.http) << c.section;
        EXPECT_EQ(clientconfig::fileServerFtpPort(config), c.ftp) << c.section;
    }
}
