#pragma once

#include <QString>

#include <stdexcept>

// Recognition of picture files by their first two bytes, and the check of a cached or
// downloaded picture before a window loads it.

// The codes GetImageFileType answers.
enum ImageFileType : int {
    ImageUnknown = 0, // also big-endian TIFF ("MM")
    ImageEmptyFile = 1,
    ImageBmp = 2,
    ImageJpeg = 3,
    ImageGif = 4,
    ImagePcx = 5,
    ImagePng = 6,
    ImagePsd = 7,
    ImageSunRaster = 8,
    ImageSgi = 9,
    ImageTiffLittleEndian = 10,
};

// A file that cannot be opened or read, or that holds a single byte.
class ImageFileError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// 1 for an empty file, else the code its first two bytes give. Throws ImageFileError.
int GetImageFileType(const QString &path);

// True when the file exists, is larger than 2048 bytes and starts like a known picture.
// A file that exists and fails (too small, unknown first bytes, cannot be opened) is
// deleted; a missing path and a failure while reading the first bytes delete nothing.
// Call it only on files of the program's own picture caches.
bool CheckImageFile(const QString &path);
