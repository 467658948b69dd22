#include "core/services/filetransferaddress.h"

#include <gtest/gtest.h>

namespace {

struct AddressCase
{
    const char *address;
    const char *scheme;
    bool hasUserInfo;
    const char *user;
    const char *password;
    const char *host;
    const char *port;
    const char *path;
    const char *ftpPath;
};

const AddressCase kAddresses[] = {
    { "http://viewer:pa%2555@127.0.0.1/xev/zhaopian/a.jpg", "http", true, "viewer", "pa%55",
        "127.0.0.1", "", "/xev/zhaopian/a.jpg", "/zhaopian/a.jpg" },
    // An "@" and a ":" left unencoded in the password stay in it.
    { "FTP://u:p@ss:w@host:2121/XEV/dir/f.doc", "ftp", true, "u", "p@ss:w", "host", "2121",
        "/XEV/dir/f.doc", "/dir/f.doc" },
    { "host/file.txt", "", false, "", "", "host", "", "/file.txt", "/file.txt" },
    { "Http://Server:8080", "http", false, "", "", "Server", "8080", "", "/" },
    { "http://user@host/x", "http", true, "user", "", "host", "", "/x", "/x" },
    // "+" is a blank and escapes are decoded in the password only; the user stays as written.
    { "http://a%20b:a+b%40c@h/xevfoo/a", "http", true, "a%20b", "a b@c", "h", "", "/xevfoo/a",
        "foo/a" },
    // A password that is no valid encoding is used as written.
    { "http://u:50%zz@h/a", "http", true, "u", "50%zz", "h", "", "/a", "/a" },
    { "ftp://h/path/with@at", "ftp", false, "", "", "h", "", "/path/with@at", "/path/with@at" },
};

} // namespace

TEST(FileTransferAddress, TakesTheAddressApart)
{
    for (const AddressCase &c : kAddresses) {
        SCOPED_TRACE(c.address);
        const TransferAddress parsed = parseTransferAddress(QString::fromUtf8(c.address));
        EXPECT_EQ(parsed.scheme, QString::fromUtf8(c.scheme));
        EXPECT_EQ(parsed.hasUserInfo, c.hasUserInfo);
        EXPECT_EQ(parsed.user, QString::fromUtf8(c.user));
        EXPECT_EQ(parsed.password, QString::fromUtf8(c.password));
        EXPECT_EQ(parsed.host, QString::fromUtf8(c.host));
        EXPECT_EQ(parsed.port, QString::fromUtf8(c.port));
        EXPECT_EQ(parsed.path, QString::fromUtf8(c.path));
        EXPECT_EQ(ftpPathOf(parsed), QString::fromUtf8(c.ftpPath));
    }
}

TEST(FileTransferAddress, HttpStepsFetchTheAddressWithoutItsUserInformation)
{
    const struct
    {
        const char *address;
        const char *url; // empty: refused
    } cases[] = {
        { "http://u:p%40x@127.0.0.1:8080/xev/照片 1.jpg?x=1",
            "http://127.0.0.1:8080/xev/%E7%85%A7%E7%89%87%201.jpg?x=1" },
        { "HTTP://h", "http://h/" },
        { "http://evil.example%2F@h/a", "http://h/a" },
        { "ftp://h/a", "" },
        { "h/a", "" },
        { "http://h:99999/a", "" },
        { "http://:80/a", "" },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.address);
        const QUrl url = httpUrlOf(parseTransferAddress(QString::fromUtf8(c.address)));
        if (*c.url == '\0') {
            EXPECT_FALSE(url.isValid() && !url.host().isEmpty()) << url.toString().toStdString();
            continue;
        }
        EXPECT_EQ(url.toString(QUrl::FullyEncoded), QString::fromUtf8(c.url));
        EXPECT_TRUE(url.userInfo().isEmpty());
    }
}

TEST(FileTransferAddress, BuiltHttpAddressesNameThePortOnlyWhenItIsNot80)
{
    EXPECT_EQ(httpHostAndPort(QStringLiteral("10.1.2.3"), 80), QStringLiteral("10.1.2.3"));
    EXPECT_EQ(httpHostAndPort(QStringLiteral("127.0.0.1"), 21180), QStringLiteral("127.0.0.1:21180"));
}

TEST(FileTransferAddress, StripURLCredentialsRemovesEveryUserInformation)
{
    const struct
    {
        const char *text;
        const char *stripped;
    } cases[] = {
        { "http://viewer:pa55@127.0.0.1/xev/a.jpg", "http://127.0.0.1/xev/a.jpg" },
        { "无法连接 ftp://u:p@ss@h:21/x 和 http://h/y", "无法连接 ftp://h:21/x 和 http://h/y" },
        { "HTTP://U:P@H", "HTTP://H" },
        { "no address here", "no address here" },
        { "mail a:b@c.d", "mail a:b@c.d" },
        { "http://host/path@x", "http://host/path@x" },
        { "", "" },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(StripURLCredentials(QString::fromUtf8(c.text)), QString::fromUtf8(c.stripped));
    }
}

TEST(FileTransferAddress, UploadPathsStartAtTheRootAndKeepTheFileName)
{
    const struct
    {
        const char *remote;
        QStringList folders;
        const char *uploadPath; // empty: no file named
    } cases[] = {
        { "fj\\2026\\a.doc", { "fj", "2026" }, "/fj/2026/a.doc" },
        { "/fj//x/", { "fj", "x" }, "" },
        { "a.doc", {}, "/a.doc" },
        { "/upload/XX20261215093000.doc", { "upload" }, "/upload/XX20261215093000.doc" },
        { "", {}, "" },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.remote);
        EXPECT_EQ(remoteFoldersOf(QString::fromUtf8(c.remote)), c.folders);
        EXPECT_EQ(uploadPathOf(QString::fromUtf8(c.remote)), QString::fromUtf8(c.uploadPath));
    }
}

TEST(FileTransferAddress, AttachmentSaveOfferTakesTheNameAndItsFirstExtension)
{
    const struct
    {
        const char *remote;
        const char *fileName;
        const char *extension;
        const char *filter;
    } cases[] = {
        { "upload/XX20261215093000.doc", "XX20261215093000.doc", "doc", "(*.doc)|*.doc" },
        { "a/report.tar.gz", "report.tar.gz", "tar.gz", "(*.tar.gz)|*.tar.gz" },
        { "a/README", "README", "", "(*.*)|*.*" },
        { "说明.txt", "说明.txt", "txt", "(*.txt)|*.txt" },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.remote);
        const AttachmentSaveOffer offer = attachmentSaveOffer(QString::fromUtf8(c.remote));
        EXPECT_EQ(offer.fileName, QString::fromUtf8(c.fileName));
        EXPECT_EQ(offer.extension, QString::fromUtf8(c.extension));
        EXPECT_EQ(offer.filter, QString::fromUtf8(c.filter));
    }
}

TEST(FileTransferAddress, AChosenNameWithoutDotGetsTheExtension)
{
    const struct
    {
        const char *chosen;
        const char *extension;
        const char *target;
    } cases[] = {
        { "/x/y/report", "doc", "/x/y/report.doc" },
        { "/x/y.d/report", "doc", "/x/y.d/report.doc" },
        { "/x/report.txt", "doc", "/x/report.txt" },
        { "/x/report", "", "/x/report" },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.chosen);
        EXPECT_EQ(attachmentTargetName(QString::fromUtf8(c.chosen), QString::fromUtf8(c.extension)),
            QString::fromUtf8(c.target));
    }
}
