#include "quality/claimvideos.h"

#include "tests/support/qtprinting.h"

#include <gtest/gtest.h>

namespace {

QString u(const char *text)
{
    return QString::fromUtf8(text);
}

} // namespace

TEST(ClaimVideoTexts, SizesSwitchUnitsAtOneThousandAndOneMillionBytes)
{
    const std::pair<qint64, const char *> cases[] = {
        { 0, "0 Bytes " },
        { 999, "999 Bytes " },
        { 1000, "0.98 KB " },
        { 1536, "1.50 KB " },
        { 999999, "976.56 KB " },
        { 1000000, "0.95 MB " },
        { 2500000, "2.38 MB " },
        { 1250000, "1.19 MB " },
        { 5000000000, "4768.37 MB " },
    };
    for (const auto &[bytes, text] : cases)
        EXPECT_EQ(claimvideo::sizeText(bytes), u(text)) << bytes;
}

TEST(ClaimVideoTexts, ProgressSpeedAndEnd)
{
    EXPECT_EQ(claimvideo::progressText(1250000, 2500000), u("50 % (已下载 1.19 MB ，共 2.38 MB )"));
    EXPECT_EQ(claimvideo::speedText(1250000, 1000), u("1250.00 KB/S "));
    // The percentage rounds half away from zero.
    EXPECT_EQ(claimvideo::progressText(97, 200), u("49 % (已下载 97 Bytes ，共 200 Bytes )"));
    EXPECT_EQ(claimvideo::progressText(1, 200), u("1 % (已下载 1 Bytes ，共 200 Bytes )"));
    EXPECT_EQ(claimvideo::progressText(500, 0), u("500Byte"));
    EXPECT_EQ(claimvideo::speedText(500, 0), QString());
    EXPECT_EQ(claimvideo::speedText(1, 3), u("0.33 KB/S "));
    EXPECT_EQ(claimvideo::finishedText(2500000, 1500), u("2.38 MB  (共 2 秒)"));
    EXPECT_EQ(claimvideo::finishedText(2500000, 1499), u("2.38 MB  (共 1 秒)"));
    EXPECT_EQ(claimvideo::finishedText(0, 200), u(" (共 0 秒)"));
}

TEST(ClaimVideoAddresses, KeysJoinTheStorageByOneSlashAndFullAddressesStay)
{
    const QString base = u("http://oss.local/v");
    EXPECT_EQ(claimvideo::videoAddress(u("fkd/1.mp4"), base), u("http://oss.local/v/fkd/1.mp4"));
    EXPECT_EQ(claimvideo::videoAddress(u("/fkd/1.mp4"), u("http://oss.local/v/")),
        u("http://oss.local/v/fkd/1.mp4"));
    EXPECT_EQ(claimvideo::videoAddress(u(" https://cdn.example.com/a.mp4 "), base),
        u("https://cdn.example.com/a.mp4"));
    // "https" anywhere, as written, marks a full address.
    EXPECT_TRUE(claimvideo::isFullAddress(u("file:///tmp/https.mp4")));
    EXPECT_FALSE(claimvideo::isFullAddress(u("HTTPS://a/b")));
}

TEST(ClaimVideoAddresses, OnlyAbsoluteWebAddressesAreHandedOverWithoutTheirAccount)
{
    struct Case
    {
        const char *address;
        const char *handed; // nullptr: refused
    };
    const Case cases[] = {
        { "https://cdn.example.com/a.mp4", "https://cdn.example.com/a.mp4" },
        { "http://oss.local/v/fkd/1.mp4", "http://oss.local/v/fkd/1.mp4" },
        { "https://user:secret@cdn.example.com/a.mp4", "https://cdn.example.com/a.mp4" },
        { "file:///etc/https", nullptr },
        { "/usr/bin/https", nullptr },
        { "javascript:alert('https')", nullptr },
        { "https:relative", nullptr },
        { "", nullptr },
    };
    for (const Case &c : cases) {
        const std::optional<QUrl> url = claimvideo::handOverUrl(u(c.address));
        if (!c.handed) {
            EXPECT_FALSE(url.has_value()) << c.address;
            continue;
        }
        ASSERT_TRUE(url.has_value()) << c.address;
        EXPECT_EQ(url->toString(QUrl::FullyEncoded), u(c.handed)) << c.address;
    }
    EXPECT_TRUE(claimvideo::fetchUrl(u("http://oss.local/v/1.mp4")).has_value());
    EXPECT_FALSE(claimvideo::fetchUrl(u("ftp://oss.local/v/1.mp4")).has_value());
    const QString refused = claimvideo::refusedAddressText(u("ftp://user:secret@host/x"));
    EXPECT_FALSE(refused.contains(u("secret"))) << refused.toStdString();
    EXPECT_TRUE(refused.contains(u("host/x")));
}

TEST(ClaimVideoAddresses, TheDownloadProposesStationNumberRowAndExtension)
{
    const std::pair<const char *, const char *> cases[] = {
        { "fkd/37001/V1.MP4", "37001-FK26120001-2.mp4" },
        { "a.b/video", "37001-FK26120001-2" },
        { "video", "37001-FK26120001-2" },
        { "x/y.tar.AVI", "37001-FK26120001-2.avi" },
    };
    for (const auto &[key, name] : cases)
        EXPECT_EQ(claimvideo::downloadFileName(u(" 37001 "), u("FK26120001 "), 2, u(key)), u(name))
            << key;
}
