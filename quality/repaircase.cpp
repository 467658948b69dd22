#include "quality/repaircase.h"

#include "platform/text/trim.h"
#include "quality/appeal.h"

#include <QFileInfo>
#include <QRegularExpression>

#include <cmath>

namespace repaircase {

QString proposedNumber(const QString &operatorCode, const QDateTime &now)
{
    return operatorCode + now.toString(QStringLiteral("MMss"));
}

PictureFile checkPictureFile(const QString &fileName, qint64 size)
{
    const QString extension = QFileInfo(fileName).suffix().toLower();
    if (extension == QLatin1String("jpg") || extension == QLatin1String("jpeg"))
        return size > kJpegLimit ? PictureFile::JpegTooLarge : PictureFile::Jpeg;
    if (extension == QLatin1String("bmp"))
        return size > kBitmapLimit ? PictureFile::BitmapTooLarge : PictureFile::Bitmap;
    return PictureFile::Unsupported;
}

QString pictureRefusal(PictureFile check)
{
    switch (check) {
    case PictureFile::JpegTooLarge:
        return QStringLiteral("JPG文件大于200K，请处理后再上传！");
    case PictureFile::BitmapTooLarge:
        return QStringLiteral("BMP文件大于2M，请处理后再上传！");
    case PictureFile::Unsupported:
        return QStringLiteral("只能选择JPG或BMP格式的图片！");
    case PictureFile::Jpeg:
    case PictureFile::Bitmap:
        break;
    }
    return {};
}

bool uploadsAttachment(bool newCase, const QString &attachment, const QString &storedAttachment)
{
    if (newCase)
        return !text::Trim(attachment).isEmpty();
    return attachment != storedAttachment;
}

QString attachmentName(const QString &ftpDir, const QString &number, const QString &localFile)
{
    static const QRegularExpression safe(QStringLiteral("^[A-Za-z0-9_-]+$"));
    const QString trimmed = text::Trim(number);
    if (!safe.match(trimmed).hasMatch())
        return {};
    return ftpDir + QStringLiteral("gzal") + trimmed + appeal::get_file(localFile);
}

QString cellText(const QVariant &cell)
{
    if (cell.isNull())
        return {};
    if (cell.typeId() != QMetaType::Double)
        return cell.toString();
    const double value = cell.toDouble();
    if (std::isfinite(value) && value == std::trunc(value) && std::fabs(value) < 1e15)
        return QString::number(qint64(value));
    return QString::number(value, 'g', 15);
}

std::optional<int> mileageOf(const QString &text)
{
    const QString trimmed = text::Trim(text);
    if (trimmed.isEmpty())
        return 0;
    bool ok = false;
    const int value = trimmed.toInt(&ok);
    return ok ? std::optional<int>(value) : std::nullopt;
}

} // namespace repaircase
