/*
 * Unit-tests the repaircase helpers without a server. They cover the proposed case number, the
 * type and size limits on picture files and how those files load into JPEG bytes, when an
 * attachment is uploaded and the name it gets, and how spreadsheet cells and mileage text are
 * read.
 */
#include "quality/repaircase.h"
#include "tests/support/fileservers.h"
#include "tests/support/testfolders.h"
#include "tests/support/testpictures.h"

#include <gtest/gtest.h>

namespace {

QString u(const char *text)
{
    return QString::fromUtf8(text);
}

// The proposal is the operator code followed by a two-digit month and a two-digit second: code
// A01, month 3 and second 7 give A010307.
TEST(RepairCase, ProposedNumberIsOperatorMonthAndSecond)
{
    EXPECT_EQ(repaircase::proposedNumber(u("A01"), QDateTime(QDate(2026, 3, 18), QTime(14, 25, 7))),
        u("A010307"));
    EXPECT_EQ(
        repaircase::proposedNumber(u("600002"), QDateTime(QDate(2026, 12, 1), QTime(9, 0, 59))),
        u("6000021259"));
    // Longer than a number: the operator types one.
    EXPECT_EQ(repaircase::proposedNumber(u("A0123456"), QDateTime(QDate(2026, 3, 18), QTime())),
        QString());
}

// A JPEG may be 204800 bytes and a BMP 2048000, both inclusive, and one byte more is too large.
// Extension case does not matter, ".Jpeg" counts as JPEG, and a bare "jpg" has no extension at
// all.
TEST(RepairCase, PictureFilesAreTakenUpToTheirLimits)
{
    using repaircase::PictureFile;
    struct Case
    {
        const char *name;
        qint64 size;
        PictureFile check;
    };
    const Case cases[] = {
        { "a.jpg", 204800, PictureFile::Jpeg },
        { "a.JPG", 204801, PictureFile::JpegTooLarge },
        { "a.Jpeg", 204800, PictureFile::Jpeg },
        { "a.jpeg", 204801, PictureFile::JpegTooLarge },
        { "a.bmp", 2048000, PictureFile::Bitmap },
        { "a.BMP", 2048001, PictureFile::BitmapTooLarge },
        { "a.png", 10, PictureFile::Unsupported },
        { "jpg", 10, PictureFile::Unsupported },
    };
    for (const Case &c : cases)
        EXPECT_EQ(repaircase::checkPictureFile(u(c.name), c.size), c.check) << c.name << c.size;
    EXPECT_EQ(repaircase::pictureRefusal(PictureFile::JpegTooLarge),
        u("JPG文件大于200K，请处理后再上传！"));
    EXPECT_EQ(repaircase::pictureRefusal(PictureFile::BitmapTooLarge),
        u("BMP文件大于2M，请处理后再上传！"));
    // An acceptable file has no refusal text.
    EXPECT_TRUE(repaircase::pictureRefusal(PictureFile::Jpeg).isEmpty());
}

// Each file is padded with zero bytes up to the size under test, so the limits apply to the file
// on disk. Bytes that are no picture are refused, and so are JPEG bytes under a .bmp name.
TEST(RepairCase, PictureFilesAreDecodedAndStoredAsJpeg)
{
    struct Case
    {
        const char *name;
        const char *format; // nullptr: bytes that are no picture
        qint64 size; // padded up to it
        bool taken;
    };
    const Case cases[] = {
        { "a.jpg", "JPG", 204800, true },
        { "a.jpg", "JPG", 204801, false },
        { "a.BMP", "BMP", 2048000, true },
        { "a.BMP", "BMP", 2048001, false },
        { "a.jpeg", nullptr, 100, false },
        { "a.bmp", "JPG", 0, false },
    };
    const QString folder = testfolders::freshFolder(u("repaircase-pictures"));
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.name) + " " + std::to_string(c.size));
        QByteArray bytes
            = c.format ? encodedPicture(Qt::darkGreen, c.format) : QByteArray("<html>404</html>");
        // A size of 0 or below the encoded length adds nothing.
        if (c.size > bytes.size())
            bytes.append(QByteArray(c.size - bytes.size(), '\0'));
        const QString path = folder + u("/") + u(c.name);
        ASSERT_TRUE(fileservers::writeFile(path, bytes));
        const repaircase::PictureLoad load = repaircase::loadPictureFile(path);
        EXPECT_EQ(load.refusal.isEmpty(), c.taken) << load.refusal.toStdString();
        EXPECT_EQ(load.image.isNull(), !c.taken);
        // A JPEG is passed on byte for byte, padding included; a BMP is re-encoded, which only the
        // JPEG start marker FF D8 checks.
        if (c.taken && QByteArray(c.format) == "JPG") {
            EXPECT_EQ(load.jpeg, bytes); // a JPEG as it is
        }
        if (c.taken) {
            EXPECT_TRUE(load.jpeg.startsWith("\xff\xd8"));
        }
    }
}

TEST(RepairCase, AttachmentUploadsAndItsSafeName)
{
    // With the first flag true, any non-blank path uploads; with it false, only a path that
    // differs from the stored one uploads.
    EXPECT_TRUE(repaircase::uploadsAttachment(true, u("/tmp/a.doc"), QString()));
    EXPECT_FALSE(repaircase::uploadsAttachment(true, u("  "), QString()));
    EXPECT_FALSE(
        repaircase::uploadsAttachment(false, u("/xev/fj/gzalA01.doc"), u("/xev/fj/gzalA01.doc")));
    EXPECT_TRUE(repaircase::uploadsAttachment(false, u("/tmp/b.doc"), u("/xev/fj/gzalA01.doc")));

    // The name is the folder, "gzal", the trimmed number and the text after the file name's last
    // dot: " A010307 " and 报告.v2.docx give gzalA010307.docx.
    EXPECT_EQ(repaircase::attachmentName(u("/xev/fj/"), u(" A010307 "), u("/tmp/报告.v2.docx")),
        u("/xev/fj/gzalA010307.docx"));
    EXPECT_EQ(repaircase::attachmentName(u("/xev/fj/"), u("A01"), u("/tmp/report")),
        u("/xev/fj/gzalA01"));
    // A dot in a folder is no extension of the file.
    EXPECT_EQ(repaircase::attachmentName(u("/xev/fj/"), u("A01"), u("/tmp/v1.2/report")),
        u("/xev/fj/gzalA01"));
    // A number that is empty, contains a separator, a blank, "..", or non-ASCII text gives an
    // empty name, and so does an extension that is non-ASCII, contains a blank, or is empty after
    // the dot.
    for (const char *unsafe : { "../x", "a/b", "a\\b", "", "案例1", "a b" })
        EXPECT_TRUE(repaircase::attachmentName(u("/xev/fj/"), u(unsafe), u("a.doc")).isEmpty())
            << unsafe;
    // The number is trimmed and its quote doubled before it goes into the SQL text.
    EXPECT_EQ(repaircase::numberCountSql(u(" A01'x ")),
        u("select count(*) as num from gzal where bh='A01''x'"));
    for (const char *unsafe : { "/tmp/a.报告", "/tmp/a.d oc", "/tmp/a." })
        EXPECT_TRUE(repaircase::attachmentName(u("/xev/fj/"), u("A01"), u(unsafe)).isEmpty())
            << unsafe;
}

TEST(RepairCase, CellsReadAsTheSpreadsheetShowsThem)
{
    // Whole doubles print without a decimal point even at 14 digits, and 0.1 + 0.2 prints as 0.3
    // rather than its binary expansion.
    EXPECT_EQ(repaircase::cellText(QVariant(21560.0)), u("21560"));
    EXPECT_EQ(repaircase::cellText(QVariant(12345678901234.0)), u("12345678901234"));
    EXPECT_EQ(repaircase::cellText(QVariant(0.1 + 0.2)), u("0.3"));
    EXPECT_EQ(repaircase::cellText(QVariant(u("LTY6480A3K1002315"))), u("LTY6480A3K1002315"));
    EXPECT_EQ(repaircase::cellText(QVariant()), QString());

    // Empty text reads as mileage 0, padded digits are trimmed, and a unit or a fraction gives no
    // value.
    EXPECT_EQ(repaircase::mileageOf(u("")), 0);
    EXPECT_EQ(repaircase::mileageOf(u(" 21560 ")), 21560);
    EXPECT_EQ(repaircase::mileageOf(u("2万公里")), std::nullopt);
    EXPECT_EQ(repaircase::mileageOf(u("215.5")), std::nullopt);
}

} // namespace
