/*
 * Tests the photo-browsing windows against the in-process quality server. Each test inserts one
 * fkd report whose stored picture fields or photo names decide what the eight frames show. It then
 * opens a window, either directly or through the report window's 照片 button, and checks which
 * frames hold a picture. A DialogScript declared before the triggering call answers the modal
 * windows, messages and file dialogs that the call raises. The fixture puts the file-transfer
 * settings back and deletes the local photo folder around each test, so a file cached by one test
 * cannot stand in for another test's download.
 */
#include "quality/claimapplicationphotos.h"
#include "quality/claimapplicationwindow.h"
#include "quality/photoframes.h"
#include "quality/photowindows.h"
#include "tests/quality/qualityserverfixture.h"

#include "core/services/filetransferjob.h"
#include "core/services/transferwindow.h"
#include "platform/dialogs/dialogscript.h"
#include "platform/files/programfolders.h"
#include "tests/support/fileservers.h"
#include "tests/support/photodownloads.h"
#include "tests/support/testfolders.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QLabel>
#include <QMenu>
#include <QRandomGenerator>
#include <QTcpServer>
#include <QTest>
#include <QToolButton>

namespace {

using fileservers::HttpTestServer;

// This is an upper bound only: QTest::qWaitFor returns as soon as its condition holds, so the full
// wait is spent only when a frame never fills.
constexpr int kWaitMs = 60000;

// Builds a picture of seeded random pixels, so the same seed gives the same bytes on every run,
// and the cached copy can be compared byte for byte with what the server sent.
QByteArray picture(int width, int height, const char *format, quint32 seed)
{
    QImage image(width, height, QImage::Format_RGB32);
    QRandomGenerator random(seed);
    // OR-ing in 0xff000000 sets the alpha byte to ff, as Format_RGB32 stores it, whatever the
    // generator returns.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, random.generate() | 0xff000000u);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // The image is encoded into the byte array through the buffer; if the format cannot be
    // written, the array stays empty.
    image.save(&buffer, format);
    return bytes;
}

class PhotoWindowTest : public QualityServerTest
{
protected:
    // The transfer settings are kept so that whatever a test changes there can be restored in
    // TearDown.
    void SetUp() override
    {
        QualityServerTest::SetUp();
        m_savedSettings = fileTransferSettings();
        // Removing the photo folder forces the name-based test to download rather than find an
        // earlier copy.
        QDir(programfolders::writePath(u("索赔申请照片"))).removeRecursively();
    }

    void TearDown() override
    {
        setFileTransferSettings(m_savedSettings);
        QualityServerTest::TearDown();
    }

    // The report FK1 of station F001, applied for in December 2026, as the list's current row.
    void addReport(const QVariantMap &more)
    {
        QVariantMap row { { u("fwzh"), u("F001") }, { u("sqdh"), u("FK1") },
            { u("rq"), u("20261205") }, { u("zjbzbjc"), u("1") }, { u("bjzzcdm"), u("100856") } };
        // Entries in more replace default columns of the same name and add others, such as the pic
        // and url fields.
        for (auto it = more.cbegin(); it != more.cend(); ++it)
            row[it.key()] = it.value();
        insert("fkd", row);
        // Closing first makes open run the new command text; each test adds a single fkd row, so
        // that row is the current one.
        m_dm.CDS_zlxx->close();
        m_dm.CDS_zlxx->setCommandText(u("select fwzh, sqdh, rq, zt, clyt, dph from fkd"));
        m_dm.CDS_zlxx->open();
    }

    // Presses 照片 on a report window over the current row.
    void pressPhotos()
    {
        // The window lives only for this call, so whatever ToolButton3Click opens must be answered
        // by a DialogScript prepared before it.
        Tzlxxf window(m_dm);
        window.show();
        window.ToolButton3Click();
    }

    FileTransferSettings m_savedSettings;
};

// No report is needed here. All eight frames are scaled 464×326 labels, only frames 1 to 4 get a
// context menu, and after the resize frame 2 sits beside frame 1 while frame 3 sits below it.
TEST_F(PhotoWindowTest, EightFramesInTwoColumnsWithTheMenuOnTheFirstFourOnly)
{
    Tpic1f window(m_dm);
    EXPECT_EQ(window.windowTitle(), u("照片浏览"));
    PhotoFrames *frames = window.frames();
    for (int n = 1; n <= 8; ++n) {
        EXPECT_EQ(frames->frame(n)->size(), QSize(464, 326)) << n;
        EXPECT_TRUE(frames->frame(n)->hasScaledContents()) << n;
        EXPECT_EQ(frames->menu(n) != nullptr, n <= 4) << n;
    }
    EXPECT_EQ(frames->menu(1)->actions().first()->text(), u("另存为... ..."));
    window.resize(1200, 1600);
    window.show();
    EXPECT_EQ(frames->frame(2)->pos().y(), frames->frame(1)->pos().y());
    EXPECT_GT(frames->frame(2)->pos().x(), frames->frame(1)->pos().x());
    EXPECT_GT(frames->frame(3)->pos().y(), frames->frame(1)->pos().y());
}

// Only pic and pic7 hold real pictures; pic1 is the 0xffff mark padded with blanks and a line
// break, and pic2 is the bare mark. Frames 2 to 7 stay empty, which also shows that field picN
// lands in frame N+1.
TEST_F(PhotoWindowTest, StoredPicturesShowFrameByFrameAndTheClearedMarkStaysEmpty)
{
    const QByteArray bitmap = picture(64, 48, "BMP", 1);
    const QByteArray jpeg = picture(80, 60, "JPG", 2);
    addReport({ { u("pic"), bitmap }, { u("pic1"), QByteArray(" 0xffff\r\n") },
        { u("pic2"), QByteArray("0xffff") }, { u("pic7"), jpeg } });
    DialogScript script;
    script.expectModal<Tpic1f>([&](Tpic1f &window) {
        // Stored pictures are read through CDS_zlxxp, so it must already be open when the photo
        // window appears.
        EXPECT_TRUE(m_dm.CDS_zlxxp->isActive());
        QCoreApplication::processEvents(); // the frames fill once the window is on screen
        EXPECT_EQ(window.frames()->picture(1).size(), QSize(64, 48)); // the bitmap, as a JPEG
        for (int n = 2; n <= 7; ++n)
            EXPECT_FALSE(window.frames()->holdsPicture(n)) << n;
        EXPECT_EQ(window.frames()->picture(8).size(), QSize(80, 60));

        // "另存为... ..." writes the picture as it is; an empty frame offers nothing.
        window.frames()->SaveAsJPG(2);
        // The target has no extension: the save adds ".JPG", as the load below expects.
        const QString target = testfolders::freshFolder(u("saved")) + u("/第一张");
        DialogScript dialogs;
        dialogs.expectSaveFile(target);
        window.frames()->SaveAsJPG(1);
        ASSERT_EQ(dialogs.calls().size(), 1);
        EXPECT_EQ(dialogs.calls().first().file.filter, u("JPG图片格式（*.JPG）|*.JPG"));
        QImage saved;
        EXPECT_TRUE(saved.load(target + u(".JPG"), "JPG"));
        EXPECT_EQ(saved.size(), QSize(64, 48));
        window.reject();
    });
    pressPhotos();
    // Nothing may have reached the error route while the frames filled or the picture was saved.
    EXPECT_TRUE(m_errors.isEmpty()) << m_errors.join(u("\n")).toStdString();
}

// A blank url8, the 0xffff mark in pic and a blank pic3 together count as no photo at all, so the
// press shows only the system-modal information message.
TEST_F(PhotoWindowTest, WithoutAnyPhotoTheReportSaysSo)
{
    addReport({ { u("url8"), u("   ") }, { u("pic"), QByteArray("0xffff") },
        { u("pic3"), QByteArray("  ") } });
    DialogScript script;
    script.expectMessage()
        .withTitle(u("信息"))
        .withIcon(DialogIcon::Information)
        .withText(u("此报告中没有照片！"));
    pressPhotos();
    ASSERT_EQ(script.calls().size(), 1);
    EXPECT_EQ(script.calls().first().modality, Modality::System);
}

// A name in url3 takes frame 3 even though pic holds a picture, and CDS_zlxxp is never opened. The
// file comes from the protected /xev/ tree into the report's photo folder. A second press, made
// with the server gone, shows the cached copy with no transfer.
TEST_F(PhotoWindowTest, PhotoNamesWinOverStoredPicturesAndAreFetchedOnceIntoTheCache)
{
    const QByteArray third = picture(120, 90, "JPG", 3);
    // The name is padded with blanks, but the cache path below ends in plain "3.jpg", so the name
    // is trimmed before use.
    addReport({ { u("url3"), u(" 3.jpg ") }, { u("pic"), picture(40, 30, "JPG", 4) } });
    const QString cached = claimapplication::photoFolder(u("F001"), u("FK1")) + u("/3.jpg");
    {
        HttpTestServer::Options options;
        options.protect = QStringList { u("/xev/") };
        options.filesOnly = true;
        HttpTestServer http(options);
        ASSERT_TRUE(http.isRunning()) << http.error().toStdString();
        ASSERT_TRUE(
            fileservers::writeFile(http.root() + u("/xev/zhaopian/fkd/202612/F001/3.jpg"), third));
        photodownloads::useServer(m_dm, http);
        DialogScript script;
        script.expectModal<Tpic3f>([&](Tpic3f &window) {
            DialogScript transfers;
            transfers.expectModal<Tfjscf>([&](Tfjscf &transfer) {
                // The transfer must write straight into the report's photo folder, where the
                // second press looks.
                EXPECT_EQ(transfer.localFile, cached);
                photodownloads::runDownload(transfer);
            });
            // The frames fill once the window is on screen.
            EXPECT_TRUE(QTest::qWaitFor([&] { return window.frames()->holdsPicture(3); }, kWaitMs));
            EXPECT_EQ(window.frames()->picture(3).size(), QSize(120, 90));
            for (int n : { 1, 2, 4, 5, 6, 7, 8 })
                EXPECT_FALSE(window.frames()->holdsPicture(n)) << n;
            window.reject();
        });
        pressPhotos();
        EXPECT_FALSE(m_dm.CDS_zlxxp->isActive()); // the stored pictures were not read
    }
    // The cache holds exactly the bytes the server sent.
    EXPECT_EQ(fileservers::readFile(cached), third);
    // Again with the server gone: the cached file shows, with no transfer at all.
    DialogScript script;
    script.expectModal<Tpic3f>([](Tpic3f &window) {
        // This script has no expectations, so the press must get by without any transfer window.
        DialogScript none;
        QCoreApplication::processEvents();
        EXPECT_TRUE(window.frames()->holdsPicture(3));
        window.reject();
    });
    pressPhotos();
}

// pic1 holds bytes that are no picture. Frame 1 still fills from pic, but the failure reaches the
// error route once and ends the filling, so frame 3 stays empty although pic2 is a valid JPEG.
TEST_F(PhotoWindowTest, AStoredFieldThatIsNoPictureStopsTheFillingThroughTheErrorRoute)
{
    addReport({ { u("pic"), picture(30, 20, "JPG", 5) }, { u("pic1"), QByteArray("no picture") },
        { u("pic2"), picture(30, 20, "JPG", 6) } });
    // The window is opened directly rather than through pressPhotos, so the stored-picture dataset
    // is opened by hand with just the three fields.
    m_dm.CDS_zlxxp->setCommandText(u("select pic, pic1, pic2 from fkd"));
    m_dm.CDS_zlxxp->open();
    Tpic1f window(m_dm);
    window.show();
    QCoreApplication::processEvents(); // the frames fill once the window is on screen
    // Exactly one error: the filling stops at the bad field instead of reporting each frame that
    // follows.
    EXPECT_EQ(m_errors.size(), 1);
    EXPECT_TRUE(window.frames()->holdsPicture(1));
    EXPECT_FALSE(window.frames()->holdsPicture(3));
}

} // namespace
