#include "tests/workflows/workflowserverfixture.h"

#include "core/services/filetransferjob.h"
#include "platform/dialogs/dialogscript.h"
#include "platform/files/programfolders.h"
#include "tests/support/fileservers.h"
#include "tests/support/testpictures.h"
#include "workflows/documentphotos.h"
#include "workflows/documentphotowindows.h"

#include <QDir>
#include <QImage>
#include <QTcpServer>
#include <QTest>

namespace {

using fileservers::FtpTestServer;

TEST(DocumentPhotoPath, MonthFolderStationAndNameBelowTheKind)
{
    const struct
    {
        const char *number;
        const char *station;
        const char *name;
        const char *path;
    } cases[] = {
        { "202612900001", "37001", "a.jpg", "/xev/zhaopian/tqfj/202612/37001/a.jpg" },
        { " 202612900001 ", " 37001 ", " a.jpg ", "/xev/zhaopian/tqfj/202612/37001/a.jpg" },
        { "2026", "37001", "照片.jpg", "/xev/zhaopian/tqfj/2026/37001/照片.jpg" },
        { "202612900001", "37001", "../a.jpg", "" },
        { "202612900001", "37001", "x\\a.jpg", "" },
        { "202612900001", "../..", "a.jpg", "" },
        { "20/612900001", "37001", "a.jpg", "" },
        { "..", "37001", "a.jpg", "" },
        { "202612900001", "37001", "a\r\nDELE b.jpg", "" },
        { "202612900001", "", "a.jpg", "" },
    };
    for (const auto &c : cases)
        EXPECT_EQ(BuildPhotoRemotePath(QStringLiteral("/xev/zhaopian/"), QStringLiteral("tqfj"),
                      QString::fromUtf8(c.number), QString::fromUtf8(c.station),
                      QString::fromUtf8(c.name)),
            QString::fromUtf8(c.path))
            << c.number << " " << c.station << " " << c.name;
    EXPECT_TRUE(documentPhotoFile(QStringLiteral("tqfj"), QStringLiteral("../a.jpg")).isEmpty());
    EXPECT_TRUE(documentPhotoFile(QStringLiteral("tqfj"), QStringLiteral("a.jpg"))
                    .endsWith(QStringLiteral("/Image/tqfj/a.jpg")));
}

QByteArray picture(QRgb colour, const char *format)
{
    return encodedPicture(QColor::fromRgb(colour), format);
}

class DocumentPhotoTest : public WorkflowServerTest
{
protected:
    void SetUp() override
    {
        WorkflowServerTest::SetUp();
        m_saved = fileTransferSettings();
        QDir(programfolders::writePath(QStringLiteral("Image"))).removeRecursively();
        run("insert into cssz (bh, mc) values ('zp', ' /zp/ ')");
        m_document.setConnection(&m_dm.SocketConnection1);
        m_document.setProviderName(QStringLiteral("DSP_tmp"));
    }

    void TearDown() override
    {
        setFileTransferSettings(m_saved);
        WorkflowServerTest::TearDown();
    }

    void useServer(const QString &host, quint16 port, const QString &user, const QString &password)
    {
        m_dm.ServerAddress = host;
        m_dm.FtpUser = user;
        m_dm.FtpPassword = password;
        FileTransferSettings settings = fileTransferSettings();
        settings.downloadFtpPort = port;
        settings.downloadConnectTimeoutMs = 5000;
        settings.downloadReadTimeoutMs = 5000;
        setFileTransferSettings(settings);
    }

    void useServer(const FtpTestServer &ftp)
    {
        ASSERT_TRUE(ftp.isRunning()) << ftp.error().toStdString();
        useServer(ftp.host(), ftp.port(), ftp.user(), ftp.password());
    }

    // The document row with its four photo names.
    void openDocument(const QStringList &names, const char *number = "202612900001")
    {
        m_server.execute(QStringLiteral("insert into tqfj (fwzh, sqdh, url1, url2, url3, url4) "
                                        "values ('37001', ?, ?, ?, ?, ?)"),
            { QString::fromLatin1(number), names.value(0), names.value(1), names.value(2),
                names.value(3) });
        m_document.close();
        m_document.setCommandText(QStringLiteral("select * from tqfj"));
        m_document.open();
    }

    static QString served(const FtpTestServer &ftp, const QString &name)
    {
        return ftp.root() + QStringLiteral("/zp/tqfj/202612/37001/") + name;
    }

    static QString cached(const QString &name)
    {
        return programfolders::writePath(QStringLiteral("Image/tqfj/")) + name;
    }

    // Shows the photos; the viewer's slots are checked once its pictures are loaded.
    void showPhotos(const std::function<void(DocumentPhotoViewer &)> &check, QWidget *owner)
    {
        m_dialogs.expectModal<DocumentPhotoViewer>([&](DocumentPhotoViewer &viewer) {
            EXPECT_EQ(viewer.windowTitle(), QStringLiteral("提前返件照片"));
            viewer.LoadPictures();
            check(viewer);
            viewer.reject();
        });
        showDocumentPhotos(m_dm, m_document, earlyReturnPhotos(), owner);
    }

    FileTransferSettings m_saved;
    ClientDataSet m_document;
    DialogScript m_dialogs;
};

TEST_F(DocumentPhotoTest, OnlyTheThirdPhotoIsFetchedAndShownInItsSlot)
{
    FtpTestServer ftp;
    useServer(ftp);
    const QByteArray jpeg = picture(qRgb(200, 30, 30), "JPG");
    ASSERT_TRUE(fileservers::writeFile(served(ftp, QStringLiteral("c.jpg")), jpeg));
    openDocument({ "", "", "c.jpg", "" });
    QWidget owner;
    showPhotos(
        [](DocumentPhotoViewer &viewer) {
            EXPECT_FALSE(viewer.holdsPicture(1));
            EXPECT_FALSE(viewer.holdsPicture(2));
            EXPECT_TRUE(viewer.holdsPicture(3));
            EXPECT_FALSE(viewer.holdsPicture(4));
        },
        &owner);
    EXPECT_EQ(fileservers::readFile(cached(QStringLiteral("c.jpg"))), jpeg);

    // The editor's viewer stays and shows again; the next download replaces the file.
    auto *kept = owner.findChild<Ttqfjzp *>(QStringLiteral("tqfjzp"));
    ASSERT_NE(kept, nullptr);
    const QByteArray newer = picture(qRgb(30, 30, 200), "JPG");
    ASSERT_TRUE(fileservers::writeFile(served(ftp, QStringLiteral("c.jpg")), newer));
    showPhotos([&](DocumentPhotoViewer &viewer) { EXPECT_EQ(&viewer, kept); }, &owner);
    EXPECT_EQ(fileservers::readFile(cached(QStringLiteral("c.jpg"))), newer);
    EXPECT_TRUE(exeLogText().isEmpty()) << exeLogText().toStdString();
}

TEST_F(DocumentPhotoTest, AMissingPhotoEndsTheDownloadsAndTheFolderShowsWhatItHolds)
{
    FtpTestServer ftp;
    useServer(ftp);
    ASSERT_TRUE(fileservers::writeFile(
        served(ftp, QStringLiteral("b.jpg")), picture(qRgb(1, 2, 3), "JPG")));
    // Left from an earlier download.
    ASSERT_TRUE(
        fileservers::writeFile(cached(QStringLiteral("d.bmp")), picture(qRgb(9, 9, 9), "BMP")));
    ASSERT_TRUE(
        fileservers::writeFile(cached(QStringLiteral("a.png")), picture(qRgb(9, 9, 9), "PNG")));
    openDocument({ "a.png", "b.jpg", "", "d.bmp" });
    showPhotos(
        [](DocumentPhotoViewer &viewer) {
            EXPECT_FALSE(viewer.holdsPicture(1)); // not on the server, and no kind the viewer reads
            EXPECT_FALSE(viewer.holdsPicture(2)); // never fetched: the downloads ended before it
            EXPECT_TRUE(viewer.holdsPicture(4)); // the bitmap of the earlier download
        },
        nullptr);
    EXPECT_FALSE(QFile::exists(cached(QStringLiteral("b.jpg"))));
    EXPECT_TRUE(exeLogText().contains(QStringLiteral(" : 提前返件下载照片出错：")))
        << exeLogText().toStdString();
}

TEST_F(DocumentPhotoTest, NoServerToConnectToIsLoggedTwiceAndReportedYetTheViewerOpens)
{
    QTcpServer closed;
    ASSERT_TRUE(closed.listen(QHostAddress::LocalHost));
    const quint16 port = closed.serverPort();
    closed.close();
    useServer(QStringLiteral("127.0.0.1"), port, QStringLiteral("u"), QStringLiteral("pw"));
    openDocument({ "a.jpg" });
    m_dialogs.expectMessage()
        .withTitle(QStringLiteral("警告"))
        .withIcon(DialogIcon::Warning)
        .withText(QStringLiteral("图片下载失败，请检查网络是否畅通！"));
    showPhotos([](DocumentPhotoViewer &viewer) { EXPECT_FALSE(viewer.holdsPicture(1)); }, nullptr);
    const QString log = exeLogText();
    EXPECT_TRUE(log.contains(QStringLiteral(" : 提前返件下载照片连接FTP时出错：")));
    EXPECT_TRUE(log.contains(QStringLiteral(" : 提前返件下载照片连接FTP时出错2：")));
    EXPECT_FALSE(log.contains(QStringLiteral("pw")));
}

TEST_F(DocumentPhotoTest, ADocumentWithoutPhotosSaysSo)
{
    openDocument({});
    m_dialogs.expectMessage()
        .withTitle(QStringLiteral("提示"))
        .withText(QStringLiteral("找不到此单对应的照片。"));
    showDocumentPhotos(m_dm, m_document, earlyReturnPhotos(), nullptr);
    EXPECT_FALSE(QDir(programfolders::writePath(QStringLiteral("Image"))).exists());
}

TEST_F(DocumentPhotoTest, AnUnsafeNameFromTheServerIsNeitherFetchedNorWrittenOutsideTheFolder)
{
    FtpTestServer ftp;
    useServer(ftp);
    ASSERT_TRUE(fileservers::writeFile(
        ftp.root() + QStringLiteral("/zp/tqfj/202612/x.jpg"), picture(qRgb(1, 2, 3), "JPG")));
    ASSERT_TRUE(fileservers::writeFile(
        served(ftp, QStringLiteral("b.jpg")), picture(qRgb(1, 2, 3), "JPG")));
    openDocument({ "../x.jpg", "b.jpg" });
    showPhotos(
        [](DocumentPhotoViewer &viewer) {
            EXPECT_FALSE(viewer.holdsPicture(1));
            EXPECT_TRUE(viewer.holdsPicture(2));
        },
        nullptr);
    EXPECT_FALSE(QFile::exists(programfolders::writePath(QStringLiteral("Image/x.jpg"))));
}

} // namespace
