#include "claims/claimphotos.h"

#include "platform/files/programfolders.h"

#include <QDir>

#include <gtest/gtest.h>

TEST(ClaimPhotoRules, ABlobCountsAsAPhotoUnlessEmptyOrTheClearedMark)
{
    struct Case
    {
        QByteArray blob;
        bool photo;
    };
    const Case cases[] = {
        { QByteArray(), false },
        { QByteArrayLiteral("0xffff"), false },
        { QByteArrayLiteral("0xFFFF"), true }, // only the mark in its exact spelling clears
        { QByteArrayLiteral("0xffff "), true },
        { QByteArrayLiteral("\xff\xd8\xff\xe0"), true },
    };
    for (const Case &c : cases)
        EXPECT_EQ(countsAsPhoto(c.blob), c.photo) << c.blob.toStdString();
}

TEST(ClaimPhotoRules, ThePictureNumberComesFromTheBoxName)
{
    const std::pair<const char *, int> cases[] = { { "pic1", 1 }, { "pic8", 8 }, { "pic9", 0 },
        { "pic0", 0 }, { "Image1", 0 }, { "pic12", 0 } };
    for (const auto &[name, number] : cases)
        EXPECT_EQ(pictureNumberOf(QString::fromLatin1(name)), number) << name;
}

TEST(ClaimPhotoRules, TheCacheFolderIsPerStationAndClaimInTheWriteFolder)
{
    const QString root = programfolders::writePath(QStringLiteral("索赔查询照片"));
    EXPECT_EQ(claimPhotoFolder(QStringLiteral(" F001 "), QStringLiteral("202609000001  ")),
        root + QStringLiteral("/F001/202609000001"));
    // Server texts never climb out of the cache: separators and ".." leave the last part.
    EXPECT_EQ(claimPhotoFolder(QStringLiteral("../../F001"), QStringLiteral("a\\b")),
        root + QStringLiteral("/F001/b"));
    EXPECT_EQ(claimPhotoFolder(QStringLiteral(".."), QStringLiteral("202609000001")), QString());
    EXPECT_EQ(claimPhotoFolder(QString(), QStringLiteral("202609000001")), QString());
}

TEST(ClaimPhotoRules, ACachedFileStaysInsideItsFolder)
{
    const QString folder = claimPhotoFolder(QStringLiteral("F001"), QStringLiteral("202609000001"));
    const std::pair<const char *, const char *> cases[] = {
        { " 1.jpg ", "1.jpg" },
        { "照片 一.jpg", "照片 一.jpg" },
        { "../../../evil.jpg", "%2E.%2F..%2F..%2Fevil.jpg" },
        { "..\\..\\evil.jpg", "%2E.%5C..%5Cevil.jpg" },
        { ".hidden.jpg", "%2Ehidden.jpg" },
        { "/etc/evil.jpg", "%2Fetc%2Fevil.jpg" },
        { "C:evil.jpg", "C%3Aevil.jpg" },
        { "a%2F1.jpg", "a%252F1.jpg" },
    };
    for (const auto &[name, file] : cases) {
        const QString path = claimPhotoFile(folder, QString::fromUtf8(name));
        EXPECT_EQ(path, folder + u'/' + QString::fromUtf8(file)) << name;
        EXPECT_EQ(QDir::cleanPath(path + QStringLiteral("/..")), folder) << name;
    }
    for (const char *name : { "", "  ", "..", "." })
        EXPECT_EQ(claimPhotoFile(folder, QString::fromLatin1(name)), QString()) << name;
    EXPECT_EQ(claimPhotoFile(QString(), QStringLiteral("1.jpg")), QString());
    // Names that differ before their last part keep their own files.
    EXPECT_NE(claimPhotoFile(folder, QStringLiteral("a/1.jpg")),
        claimPhotoFile(folder, QStringLiteral("b/1.jpg")));
    EXPECT_NE(claimPhotoFile(folder, QStringLiteral("a/1.jpg")),
        claimPhotoFile(folder, QStringLiteral("1.jpg")));
}

TEST(ClaimPhotoRules, TheAddressNamesTheHostMonthStationAndFileAndTheAccountGoesBeside)
{
    ClaimPhotoServer server { QStringLiteral("hu"), QStringLiteral("a%2Bb"),
        QStringLiteral("10.1.2.3"), 80 };
    const auto encoded = [](const QUrl &url) { return QString::fromLatin1(url.toEncoded()); };
    EXPECT_EQ(encoded(claimPhotoUrl(server, QStringLiteral("F001 "), QStringLiteral("202609000001"),
                  QStringLiteral(" 1.jpg"))),
        QStringLiteral("http://10.1.2.3/xev/zhaopian/gzd/202609/F001/1.jpg"));
    EXPECT_EQ(claimPhotoAccount(server).user, QStringLiteral("hu"));
    EXPECT_EQ(claimPhotoAccount(server).password, QStringLiteral("a+b"));
    server.port = 8080;
    EXPECT_EQ(claimPhotoUrl(server, QStringLiteral("F001"), QStringLiteral("202609000001"),
                  QStringLiteral("照片 1.jpg"))
                  .path(),
        QStringLiteral("/xev/zhaopian/gzd/202609/F001/照片 1.jpg"));
    // A name cannot reach another folder or server or turn into a query.
    const QUrl hostile = claimPhotoUrl(server, QStringLiteral("F/1"),
        QStringLiteral("202609000001"), QStringLiteral("@evil:81/../x?y#z%41.jpg"));
    EXPECT_EQ(encoded(hostile),
        QStringLiteral("http://10.1.2.3:8080/xev/zhaopian/gzd/202609/F%2F1/"
                       "@evil:81%2F..%2Fx%3Fy%23z%2541.jpg"));
    EXPECT_EQ(hostile.host(), QStringLiteral("10.1.2.3"));
    EXPECT_TRUE(hostile.userInfo().isEmpty());
}
