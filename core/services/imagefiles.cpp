#include "core/services/imagefiles.h"

#include <QFile>
#include <QFileInfo>

#include <array>

namespace {

// The first two bytes in file order and the code they give.
struct Signature
{
    unsigned char first;
    unsigned char second;
    int code;
};

constexpr std::array kSignatures {
    Signature { 0x42, 0x4D, ImageBmp },
    Signature { 0xFF, 0xD8, ImageJpeg },
    Signature { 0x47, 0x49, ImageGif },
    Signature { 0x0A, 0x05, ImagePcx },
    Signature { 0x89, 0x50, ImagePng },
    Signature { 0x38, 0x42, ImagePsd },
    Signature { 0x59, 0xA6, ImageSunRaster },
    Signature { 0x01, 0xDA, ImageSgi },
    Signature { 0x49, 0x49, ImageTiffLittleEndian },
};

// A picture smaller than this is taken for a broken download.
constexpr qint64 kSmallestPicture = 2049;

} // namespace

int GetImageFileType(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw ImageFileError(
            "cannot open " + path.toStdString() + ": " + file.errorString().toStdString());
    if (file.size() == 0)
        return ImageEmptyFile;
    const QByteArray head = file.read(2);
    if (head.size() < 2)
        throw ImageFileError("cannot read the first two bytes of " + path.toStdString());
    const auto first = static_cast<unsigned char>(head[0]);
    const auto second = static_cast<unsigned char>(head[1]);
    for (const Signature &signature : kSignatures) {
        if (signature.first == first && signature.second == second)
            return signature.code;
    }
    return ImageUnknown;
}

bool CheckImageFile(const QString &path)
{
    if (!QFileInfo::exists(path))
        return false;
    qint64 size = -1;
    {
        QFile file(path);
        if (file.open(QIODevice::ReadOnly))
            size = file.size();
    }
    if (size >= kSmallestPicture) {
        try {
            if (GetImageFileType(path) != ImageUnknown)
                return true;
        } catch (const ImageFileError &) {
            // The file opened a moment ago; a read that fails now says nothing about the
            // picture, so it is kept for the next try.
            return false;
        }
    }
    QFile::remove(path);
    return false;
}
