#pragma once

#include <QBuffer>
#include <QByteArray>
#include <QColor>
#include <QImage>

// A picture file's bytes for the picture tests: a plain 64 x 48 picture of one colour in the
// format ("JPG", "BMP", "PNG" ...).
inline QByteArray encodedPicture(QColor colour, const char *format)
{
    QImage image(64, 48, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}
