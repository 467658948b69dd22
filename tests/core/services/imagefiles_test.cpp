#include "core/services/imagefiles.h"

#include "tests/support/testfolders.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImage>

#include <gtest/gtest.h>

namespace {

QString writeFile(const QString &name, const QByteArray &bytes)
{
    static const QString folder = testfolders::freshFolder("imagefiles");
    const QString path = folder + "/" + name;
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        ADD_FAILURE() << "cannot write " << path.toStdString();
    return path;
}

// A real picture in the given format, large enough to pass the size check when noisy.
QByteArray encodedPicture(const char *format, int side)
{
    QImage image(side, side, QImage::Format_RGB32);
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x)
            image.setPixel(x, y, qRgb((x * 37 + y * 11) & 0xff, (x * y) & 0xff, (x ^ y) & 0xff));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

QByteArray startingWith(const char *head, int size)
{
    QByteArray bytes(size, '\0');
    bytes.replace(0, 2, QByteArray(head, 2));
    return bytes;
}

struct TypeCase
{
    const char *name;
    QByteArray bytes;
    int expected;
};

} // namespace

TEST(GetImageFileType, TellsPicturesByTheirFirstTwoBytes)
{
    const TypeCase cases[] {
        { "empty", QByteArray(), ImageEmptyFile },
        { "real.bmp", encodedPicture("BMP", 8), ImageBmp },
        { "real.jpg", encodedPicture("JPG", 8), ImageJpeg },
        { "real.gif", startingWith("GIF8", 2) + "9a", ImageGif },
        { "real.png", encodedPicture("PNG", 8), ImagePng },
        { "pcx", startingWith("\x0a\x05", 10), ImagePcx },
        { "psd", startingWith("8BPS", 10), ImagePsd },
        { "sun", startingWith("\x59\xa6", 10), ImageSunRaster },
        { "sgi", startingWith("\x01\xda", 10), ImageSgi },
        { "tiff-le", startingWith("II", 10), ImageTiffLittleEndian },
        { "tiff-be", startingWith("MM", 10), ImageUnknown },
        { "reversed-jpeg", startingWith("\xd8\xff", 10), ImageUnknown },
        { "html", "<html><body>404</body></html>", ImageUnknown },
        { "two-bytes", "BM", ImageBmp },
    };
    for (const TypeCase &c : cases)
        EXPECT_EQ(GetImageFileType(writeFile(c.name, c.bytes)), c.expected) << c.name;
}

TEST(GetImageFileType, ThrowsForASingleByteOrAMissingFile)
{
    EXPECT_THROW(GetImageFileType(writeFile("one-byte", "B")), ImageFileError);
    EXPECT_THROW(GetImageFileType(writeFile("x", "") + "-missing"), ImageFileError);
}

struct CheckCase
{
    const char *name;
    QByteArray bytes;
    bool valid;
};

TEST(CheckImageFile, KeepsPlausiblyCompletePicturesAndDeletesTheRest)
{
    const QByteArray jpeg = encodedPicture("JPG", 64);
    const QByteArray png = encodedPicture("PNG", 64);
    ASSERT_GT(jpeg.size(), 2048);
    ASSERT_GT(png.size(), 2048);
    const CheckCase cases[] {
        { "whole.jpg", jpeg, true },
        { "whole.png", png, true },
        { "truncated.jpg", jpeg.left(2048), false },
        { "just-large-enough.jpg", jpeg.left(2049), true },
        { "small.bmp", encodedPicture("BMP", 4), false },
        { "error-page.jpg", "<html>" + QByteArray(4994, ' '), false },
        { "big-endian.tif", startingWith("MM", 5000), false },
        { "empty.jpg", QByteArray(), false },
        { "one-byte.jpg", "\xff", false },
    };
    for (const CheckCase &c : cases) {
        const QString path = writeFile(c.name, c.bytes);
        EXPECT_EQ(CheckImageFile(path), c.valid) << c.name;
        EXPECT_EQ(QFileInfo::exists(path), c.valid) << c.name << " kept or deleted";
    }
}

TEST(CheckImageFile, AMissingPathIsNoPictureAndDeletesNothing)
{
    const QString path = writeFile("neighbour.jpg", encodedPicture("JPG", 64));
    EXPECT_FALSE(CheckImageFile(path + ".missing"));
    EXPECT_TRUE(QFileInfo::exists(path));
}
