#include "core/services/upgrade.h"
#include "platform/files/programfolders.h"

#include <gtest/gtest.h>

TEST(UpgradeVersions, CompareAsTexts)
{
    const struct
    {
        const char *latest;
        const char *current;
        bool newer;
    } cases[] = {
        { "1.25.0918.01", "1.25.0918.01", false },
        { "1.3", "1.25.0918.01", true }, // text, not numbers
        { "1.25.0918.02", "1.25.0918.01", true },
        { "1.25.0918.01 ", "1.25.0918.01", true },
        { "1.100", "1.25.0918.01", false },
        { "", "1.25.0918.01", false }, // a missing row is never newer
        { "1.25", "1.25.0918.01", false },
        { "a", "1.25.0918.01", true },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.latest) + " vs " + c.current);
        EXPECT_EQ(upgrade::isNewer(QString::fromLatin1(c.latest), QString::fromLatin1(c.current)),
            c.newer);
    }
}

TEST(UpgradeCommandLine, HasSevenArgumentsForTheInstalledUpgrader)
{
    const ProgramStart start = upgrade::upgraderStart(
        QStringLiteral("10.8.1.20"), QStringLiteral("8080"), QStringLiteral("1.3"));
#ifdef Q_OS_WIN
    EXPECT_EQ(start.program, programfolders::installedPath(QStringLiteral("download.exe")));
#else
    EXPECT_EQ(start.program, programfolders::installedPath(QStringLiteral("download")));
#endif
    const QStringList expected { QStringLiteral("配套厂客户端"), QStringLiteral("bbh"),
        QStringLiteral("bbh"), QStringLiteral("http://10.8.1.20:8080/UPGRADE/tarvik.rar"),
        QStringLiteral("tarvik.rar"), QStringLiteral("1.3"), QStringLiteral("tarvik.exe") };
    EXPECT_EQ(start.arguments, expected);
}

TEST(UpgradeCommandLine, ArchiveAddressIsAlwaysAnHttpAddressOfTheServer)
{
    const struct
    {
        const char *address;
        const char *port;
        const char *url;
    } cases[] = {
        { "127.0.0.1", "80", "http://127.0.0.1:80/UPGRADE/tarvik.rar" }, // the port always shows
        { "127.0.0.1", " 8081 ", "http://127.0.0.1:8081/UPGRADE/tarvik.rar" },
        { "127.0.0.1", "", "http://127.0.0.1:80/UPGRADE/tarvik.rar" }, // no port: 80
        { "127.0.0.1", "99999", "http://127.0.0.1:80/UPGRADE/tarvik.rar" },
        { "::1", "8080", "http://[::1]:8080/UPGRADE/tarvik.rar" },
        { "server.example.cn", "8080", "http://server.example.cn:8080/UPGRADE/tarvik.rar" },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.address);
        EXPECT_EQ(upgrade::archiveUrl(QString::fromLatin1(c.address), QString::fromLatin1(c.port)),
            QString::fromLatin1(c.url));
    }
}
