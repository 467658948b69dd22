#include "platform/net/httpclient.h"
#include "tests/support/fileservers.h"
#include "tests/support/testfolders.h"
#include "tests/support/testserver.h"

#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>

#include <gtest/gtest.h>

namespace {

constexpr int kScriptLimitMs = 60000;

// Runs one of the demo's file-server scripts with the system's interpreter; its standard
// output, or a null QByteArray when it failed.
QByteArray runScript(const QString &script, const QStringList &arguments)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // The system's interpreter first, as for the servers: the FTP library is a system package.
    QString python
        = QStandardPaths::findExecutable(QStringLiteral("python3"), { QStringLiteral("/usr/bin") });
    if (python.isEmpty())
        python = QStandardPaths::findExecutable(QStringLiteral("python3"));
    process.start(python,
        QStringList { QStringLiteral(TARVIK_SOURCE_DIR "/tools/fileservers/") + script }
            + arguments);
    if (!process.waitForFinished(kScriptLimitMs) || process.exitStatus() != QProcess::NormalExit
        || process.exitCode() != 0)
        return {};
    QByteArray output = process.readAllStandardOutput();
    return output.isNull() ? QByteArray("") : output;
}

} // namespace

// The demo's own servers over what the seeding put in place: a claim row's photo name becomes
// a picture at the path the claim photo window fetches, behind the demo's HTTP account.
TEST(DemoFiles, aClaimPhotoIsSeededAtItsPathAndServedOnlyWithTheDemoAccount)
{
    TestServer server(true);
    server.execute(QStringLiteral("insert into gzd (fwzh, sqdh, bjzzcdm, url1, url2) values "
                                  "(' 37001 ', '202611990001', '100856', ' zp1.jpg ', "
                                  "'../../escape.jpg')"));

    const QByteArray parameters = runScript(QStringLiteral("demo-parameters"),
        { server.databaseFile(), QStringLiteral("HU"), QStringLiteral("HP") });
    const QList<QByteArray> account = parameters.split('\n');
    ASSERT_GE(account.size(), 2);
    fileservers::HttpTestServer::Options options;
    options.user = QString::fromUtf8(account[0]);
    options.password = QString::fromUtf8(account[1]);
    options.protect = { QStringLiteral("/xev/") };
    options.filesOnly = true;
    ASSERT_FALSE(options.user.isEmpty());
    fileservers::HttpTestServer http(options);
    ASSERT_TRUE(http.isRunning()) << qPrintable(http.error());

    const QByteArray seeded = runScript(QStringLiteral("seed-demo-files"),
        { QStringLiteral("--db"), server.databaseFile(), QStringLiteral("--root"), http.root() });
    ASSERT_FALSE(seeded.isNull());
    const QString path = QStringLiteral("/xev/zhaopian/gzd/202611/37001/zp1.jpg");
    const QByteArray photo = fileservers::readFile(http.root() + path);
    EXPECT_GT(photo.size(), 2049);
    EXPECT_FALSE(QImage::fromData(photo, "JPEG").isNull());
    // A name that would leave its folder is no photo of the claim.
    EXPECT_FALSE(QFileInfo::exists(http.root() + QStringLiteral("/xev/zhaopian/escape.jpg")));

    net::HttpRequest request;
    request.url = http.url(path);
    request.credentials = { options.user, options.password };
    const net::HttpResponse served = net::httpGet(request);
    ASSERT_TRUE(served.result.ok()) << qPrintable(served.result.message);
    EXPECT_EQ(served.body, photo);

    request.credentials = {};
    EXPECT_EQ(net::httpGet(request).result.responseCode, 401);
    request.credentials = { options.user, QStringLiteral("wrong") };
    EXPECT_EQ(net::httpGet(request).result.responseCode, 401);
}

// A part's picture name becomes a picture in the picture folder (parameter PI) of the HTTP
// tree, where the order windows fetch it; a name that would leave the folder is skipped.
TEST(DemoFiles, aPartPictureIsSeededInThePictureFolder)
{
    TestServer server(true);
    server.execute(QStringLiteral("insert into bzk (clh, wjm) values ('ZZ-1', ' zz1.jpg '), "
                                  "('ZZ-2', '../zz2.jpg')"));
    const QString root = testfolders::freshFolder(QStringLiteral("demofiles-parts"));
    ASSERT_FALSE(runScript(QStringLiteral("seed-demo-files"),
        { QStringLiteral("--db"), server.databaseFile(), QStringLiteral("--root"), root })
                     .isNull());
    EXPECT_FALSE(QImage(root + QStringLiteral("/xev/tp/zz1.jpg")).isNull());
    EXPECT_FALSE(QFileInfo::exists(root + QStringLiteral("/xev/zz2.jpg")));
}

// A special-market transfer's photo name becomes a picture where the transfer viewer's photo
// button fetches it: below the photo root, the transfer's month and its station.
TEST(DemoFiles, aTransferPhotoIsSeededBelowItsMonthAndStation)
{
    TestServer server(true);
    server.execute(
        QStringLiteral("insert into tsscxqdb (fwzh, zyh, url3) values "
                       "('37001', '202612TX', ' t3.jpg '), ('37001', '202612TY', '../t.jpg')"));
    const QString root = testfolders::freshFolder(QStringLiteral("demofiles-transfers"));
    ASSERT_FALSE(runScript(QStringLiteral("seed-demo-files"),
        { QStringLiteral("--db"), server.databaseFile(), QStringLiteral("--root"), root })
                     .isNull());
    EXPECT_FALSE(
        QImage(root + QStringLiteral("/xev/zhaopian/tsscxqdb/202612/37001/t3.jpg")).isNull());
    EXPECT_FALSE(QFileInfo::exists(root + QStringLiteral("/xev/zhaopian/tsscxqdb/202612/t.jpg")));
}

// The demo's repair cases hold pictures the case window shows, and their documents lie on
// the file server under the names the case window stores.
TEST(DemoFiles, aRepairCaseHasItsPicturesAndItsDocumentOnTheFileServer)
{
    TestServer server(true);
    const DataPacket cases = server.query(
        QStringLiteral("select url, pic from gzal where fwzh = '100856' order by bh"));
    ASSERT_EQ(cases.rows.size(), 2);
    const QString root = testfolders::freshFolder(QStringLiteral("demofiles-cases"));
    ASSERT_FALSE(runScript(QStringLiteral("seed-demo-files"),
        { QStringLiteral("--db"), server.databaseFile(), QStringLiteral("--root"), root })
                     .isNull());
    for (const PacketRow &row : cases.rows) {
        const QString url = row.values.at(0).toString();
        EXPECT_TRUE(url.startsWith(QStringLiteral("/xev/fj/gzal"))) << qPrintable(url);
        EXPECT_GT(fileservers::readFile(root + url).size(), 100) << qPrintable(url);
        EXPECT_FALSE(QImage::fromData(row.values.at(1).toByteArray(), "JPEG").isNull());
    }
}

TEST(DemoFiles, packingInstructionsAreSeededAtTheirPathsAndOnlyThere)
{
    TestServer server(true);
    server.execute(QStringLiteral("insert into bzxxpt (clh, guideURL) values ('ZZ-1', "
                                  "'/xev/bzzds/zz1.pdf'), ('ZZ-2', 'xev/zz2.pdf'), "
                                  "('ZZ-3', '/xev/../zz3.pdf')"));
    const QString root = testfolders::freshFolder(QStringLiteral("demofiles-packing"));
    ASSERT_FALSE(runScript(QStringLiteral("seed-demo-files"),
        { QStringLiteral("--db"), server.databaseFile(), QStringLiteral("--root"), root })
                     .isNull());
    QFile document(root + QStringLiteral("/xev/bzzds/zz1.pdf"));
    ASSERT_TRUE(document.open(QIODevice::ReadOnly));
    EXPECT_TRUE(document.read(5).startsWith("%PDF"));
    EXPECT_TRUE(QFileInfo::exists(root + QStringLiteral("/xev/bzzds/BZ-3501-01.pdf")));
    EXPECT_FALSE(QFileInfo::exists(root + QStringLiteral("/xev/zz2.pdf")));
    EXPECT_FALSE(QFileInfo::exists(root + QStringLiteral("/zz3.pdf")));
}
