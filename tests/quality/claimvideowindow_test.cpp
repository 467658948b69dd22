#include "quality/claimvideos.h"
#include "quality/claimvideowindow.h"
#include "tests/quality/qualityserverfixture.h"

#include "core/connection/clientconfig.h"
#include "platform/dialogs/dialogscript.h"
#include "platform/ini/inifile.h"
#include "platform/process/recordinglauncher.h"
#include "tests/support/fileservers.h"
#include "tests/support/testfolders.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QProgressBar>
#include <QTest>

namespace {

using fileservers::HttpTestServer;

constexpr int kWaitMs = 30000;

// A program that writes how many arguments it got and each of them into <itself>.args.
QString recordingScript(const QString &folder, const QString &name)
{
    const QString path = folder + u'/' + name;
    QFile script(path);
    if (!script.open(QIODevice::WriteOnly))
        return {};
    script.write("#!/bin/sh\nprintf '%s\\n' \"$#\" \"$@\" > \"$0.args.part\"\nmv \"$0.args.part\" "
                 "\"$0.args\"\n");
    script.close();
    script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return path;
}

// What the script received: the count, then each argument.
QStringList received(const QString &script)
{
    const QString file = script + u(".args");
    if (!QTest::qWaitFor([&] { return QFile::exists(file); }, kWaitMs))
        return {};
    return QString::fromUtf8(fileservers::readFile(file)).split(u'\n', Qt::SkipEmptyParts);
}

class ClaimVideoWindowTest : public QualityServerTest
{
protected:
    void SetUp() override
    {
        QualityServerTest::SetUp();
        m_savedPrograms = claimvideo::programs();
        claimvideo::setPrograms({});
        m_folder = testfolders::freshFolder(u("videos"));
        insert("fkd",
            { { u("fwzh"), u("F001") }, { u("sqdh"), u("FK1") }, { u("rq"), u("20261205") },
                { u("spurl1"), u("fkd/F001/V1.MP4") }, { u("spurl2"), u("missing.mp4") },
                { u("spurl3"), u("https://viewer:secret@cdn.example.com/fkd/3.mp4") },
                { u("spurl4"), u("") }, { u("spurl5"), u("short/3000000/20000") } });
        m_dm.CDS_zlxx->close();
        m_dm.CDS_zlxx->setCommandText(u("select fwzh, sqdh, rq, zt, clyt from fkd"));
        m_dm.CDS_zlxx->open();
    }

    void TearDown() override
    {
        claimvideo::setPrograms(m_savedPrograms);
        IniFile(clientconfig::open().path()).eraseKey(u("FileServers"), u("VideoStorage"));
        QualityServerTest::TearDown();
    }

    void useStorage(const QString &base)
    {
        IniFile config = clientconfig::open();
        config.writeString(u("FileServers"), u("VideoStorage"), base);
    }

    // Shows the window over the report and runs drive on it.
    void withWindow(const std::function<void(Tfkdsp &)> &drive)
    {
        Tfkdsp window(m_dm);
        DialogScript script;
        script.expectModal<Tfkdsp>([&](Tfkdsp &shown) {
            EXPECT_EQ(shown.windowTitle(), u("视频"));
            EXPECT_EQ(shown.videos().recordCount(), 1);
            drive(shown);
            shown.reject();
        });
        window.ShowClaimVideos();
    }

    QStringList filesIn(const QString &folder) const
    {
        return QDir(folder).entryList(QDir::Files | QDir::Hidden);
    }

    claimvideo::Programs m_savedPrograms;
    QString m_folder;
};

TEST_F(ClaimVideoWindowTest, APlayerGetsTheStorageAddressAsItsOnlyArgument)
{
    useStorage(u("http://oss.example.com/videos/"));
    const QString player = recordingScript(m_folder, u("player"));
    claimvideo::setPrograms({ { m_folder + u("/none"), player }, {} });
    withWindow([&](Tfkdsp &window) {
        window.PlayVideoOnline(1);
        EXPECT_EQ(received(player),
            (QStringList { u("1"), u("http://oss.example.com/videos/fkd/F001/V1.MP4") }));
        QFile::remove(player + u(".args"));
        // A full address goes as it is, but without the account it carries.
        window.PlayVideoOnline(3);
        EXPECT_EQ(
            received(player), (QStringList { u("1"), u("https://cdn.example.com/fkd/3.mp4") }));

        DialogScript messages;
        messages.expectMessage()
            .withTitle(u("信息"))
            .withIcon(DialogIcon::Information)
            .withText(u("没有视频需要播放！"));
        window.PlayVideoOnline(4);
    });
}

TEST_F(ClaimVideoWindowTest, WithoutAPlayerNothingStartsAndTheOperatorIsTold)
{
    RecordingLauncher launcher;
    claimvideo::setPrograms({ { m_folder + u("/vlc") }, {} });
    withWindow([&](Tfkdsp &window) {
        DialogScript messages;
        messages.expectMessage().withTitle(u("信息")).withText(
            u("未找到VLC播放器，不支持在线播放，请手动下载！"));
        window.PlayVideoOnline(1);
        ASSERT_EQ(messages.calls().size(), 1);
        EXPECT_EQ(messages.calls().first().modality, Modality::System);
    });
    EXPECT_TRUE(launcher.launches().isEmpty());
}

TEST_F(ClaimVideoWindowTest, TheFirstExistingBrowserOpensTheVideoElseTheDesktopDoes)
{
    useStorage(u("http://oss.example.com/videos"));
    const QString browser = recordingScript(m_folder, u("browser"));
    claimvideo::setPrograms({ {}, { m_folder + u("/edge"), browser } });
    withWindow([&](Tfkdsp &window) {
        window.OpenVideoInBrowser(1);
        EXPECT_EQ(received(browser),
            (QStringList { u("1"), u("http://oss.example.com/videos/fkd/F001/V1.MP4") }));
        DialogScript messages;
        messages.expectMessage().withText(u("没有视频需要播放！"));
        window.OpenVideoInBrowser(4);
        EXPECT_EQ(messages.calls().first().icon, DialogIcon::NoIcon);
    });

    claimvideo::setPrograms({});
    RecordingLauncher launcher;
    withWindow([&](Tfkdsp &window) {
        window.OpenVideoInBrowser(3);
        // 下载 of a full address hands it to the desktop as well.
        window.DownloadVideo(3);
    });
    ASSERT_EQ(launcher.launches().size(), 2);
    for (const RecordedLaunch &launch : launcher.launches()) {
        EXPECT_EQ(launch.kind, RecordedLaunch::Kind::Open);
        EXPECT_EQ(launch.url.toString(), u("https://cdn.example.com/fkd/3.mp4"));
    }
}

TEST_F(ClaimVideoWindowTest, AnAddressThatIsNoWebAddressIsRefusedWithAMessage)
{
    run("update fkd set spurl1 = 'file:///etc/https', spurl2 = 'https:local'");
    RecordingLauncher launcher;
    claimvideo::setPrograms({ { recordingScript(m_folder, u("player")) }, {} });
    withWindow([&](Tfkdsp &window) {
        DialogScript messages;
        for (int i = 0; i < 4; ++i)
            messages.expectMessage().withTitle(u("提示"));
        window.PlayVideoOnline(1);
        window.OpenVideoInBrowser(1);
        window.DownloadVideo(1);
        window.DownloadVideo(2);
        EXPECT_TRUE(messages.calls().first().text.startsWith(u("视频地址无效：")));
    });
    EXPECT_TRUE(launcher.launches().isEmpty());
}

TEST_F(ClaimVideoWindowTest, ADownloadShowsItsProgressAndWritesTheChosenFileWhenComplete)
{
    HttpTestServer http;
    ASSERT_TRUE(http.isRunning()) << http.error().toStdString();
    QByteArray video(2500000, '\0');
    for (int i = 0; i < video.size(); ++i)
        video[i] = char(i * 7 % 251);
    ASSERT_TRUE(fileservers::writeFile(http.root() + u("/store/fkd/F001/V1.MP4"), video));
    useStorage(http.url(u("/store")).toString());
    const QString target = m_folder + u("/F001-FK1-1.mp4");
    withWindow([&](Tfkdsp &window) {
        DialogScript dialogs;
        dialogs.expectSaveFile(target);
        dialogs.expectMessage().withText(u("下载成功，已下载到：") + target);
        window.DownloadVideo(1);
        ASSERT_GE(dialogs.calls().size(), 1);
        EXPECT_EQ(dialogs.calls().first().file.fileName, u("F001-FK1-1.mp4"));
        EXPECT_TRUE(window.progressPanel()->isHidden());
        const QStringList texts = window.sizeTexts();
        ASSERT_GE(texts.size(), 3);
        EXPECT_EQ(texts.first(), u("2.38 MB "));
        EXPECT_TRUE(texts.contains(u("100 % (已下载 2.38 MB ，共 2.38 MB )")))
            << texts.join(u("|")).toStdString();
        EXPECT_TRUE(texts.last().startsWith(u("2.38 MB  (共 "))) << texts.last().toStdString();
        EXPECT_EQ(window.progressBar()->value(), window.progressBar()->maximum());
        EXPECT_TRUE(window.speedLabel()->text().endsWith(u(" KB/S ")));
    });
    EXPECT_EQ(fileservers::readFile(target), video);
    EXPECT_EQ(filesIn(m_folder), QStringList { u("F001-FK1-1.mp4") });
}

TEST_F(ClaimVideoWindowTest, AMissingOrBrokenDownloadFailsAndLeavesNoFile)
{
    HttpTestServer http;
    ASSERT_TRUE(http.isRunning()) << http.error().toStdString();
    useStorage(http.url(QString()).toString());
    const QString missing = m_folder + u("/missing.mp4");
    const QString broken = m_folder + u("/broken");
    withWindow([&](Tfkdsp &window) {
        DialogScript dialogs;
        dialogs.expectSaveFile(missing);
        dialogs.expectMessage();
        dialogs.expectSaveFile(broken);
        dialogs.expectMessage();
        dialogs.expectSaveFileCancelled();
        DialogScript *script = &dialogs;
        window.DownloadVideo(2);
        window.DownloadVideo(5);
        window.DownloadVideo(1); // cancelled: nothing is fetched
        ASSERT_EQ(script->calls().size(), 5);
        for (int call : { 1, 3 }) {
            const QString text = script->calls().at(call).text;
            EXPECT_TRUE(text.startsWith(u("下载出错，原因："))) << text.toStdString();
            EXPECT_GT(text.size(), 8);
        }
        EXPECT_TRUE(script->calls().at(1).text.contains(u("404")))
            << script->calls().at(1).text.toStdString();
        EXPECT_TRUE(window.progressPanel()->isHidden());

        DialogScript empty;
        empty.expectMessage().withText(u("没有视频需要下载！"));
        window.DownloadVideo(4);
    });
    EXPECT_EQ(filesIn(m_folder), QStringList());
}

} // namespace
