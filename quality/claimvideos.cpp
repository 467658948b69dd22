#include "quality/claimvideos.h"

#include "platform/net/credentialscrubber.h"
#include "platform/net/httpclient.h"
#include "platform/net/safefilename.h"
#include "platform/text/floatformat.h"
#include "platform/text/trim.h"

#include <QFileInfo>

namespace claimvideo {

namespace {

Programs &installed()
{
    // The usual places of a Linux desktop's video player and browsers.
    static Programs programs {
        { QStringLiteral("/usr/bin/vlc"), QStringLiteral("/usr/local/bin/vlc"),
            QStringLiteral("/snap/bin/vlc"),
            QStringLiteral("/var/lib/flatpak/exports/bin/org.videolan.VLC") },
        { QStringLiteral("/usr/bin/microsoft-edge"), QStringLiteral("/usr/bin/chromium"),
            QStringLiteral("/usr/bin/google-chrome"), QStringLiteral("/usr/bin/firefox") },
    };
    return programs;
}

std::optional<QUrl> parsed(const QString &address)
{
    QUrl url(text::Trim(address), QUrl::StrictMode);
    if (!url.isValid() || url.isRelative())
        return std::nullopt;
    return url;
}

} // namespace

bool isFullAddress(const QString &value)
{
    return value.contains(QLatin1String("https"));
}

QString storageAddress(const QString &base, const QString &key)
{
    QString left = text::Trim(base);
    while (left.endsWith(u'/'))
        left.chop(1);
    QString right = text::Trim(key);
    while (right.startsWith(u'/'))
        right.remove(0, 1);
    return left + u'/' + right;
}

QString videoAddress(const QString &value, const QString &base)
{
    return isFullAddress(value) ? text::Trim(value) : storageAddress(base, value);
}

std::optional<QUrl> handOverUrl(const QString &address)
{
    std::optional<QUrl> url = parsed(address);
    if (!url || !net::isHandOverUrl(*url))
        return std::nullopt;
    url->setUserInfo(QString());
    return url;
}

std::optional<QUrl> fetchUrl(const QString &address)
{
    std::optional<QUrl> url = parsed(address);
    if (!url || !net::isFetchableUrl(*url))
        return std::nullopt;
    return url;
}

QString refusedAddressText(const QString &address)
{
    return QStringLiteral("视频地址无效：") + net::stripUrlCredentials(text::Trim(address));
}

QString downloadFileName(const QString &station, const QString &number, int n, const QString &value)
{
    QString last = text::Trim(value);
    last = last.mid(last.lastIndexOf(u'/') + 1);
    const qsizetype dot = last.lastIndexOf(u'.');
    const QString extension = dot < 0 ? QString() : last.mid(dot).toLower();
    return net::safeFileName(
        text::Trim(station) + u'-' + text::Trim(number) + u'-' + QString::number(n) + extension);
}

const Programs &programs()
{
    return installed();
}

void setPrograms(const Programs &programs)
{
    installed() = programs;
}

QString firstExisting(const QStringList &paths)
{
    for (const QString &path : paths)
        if (QFileInfo(path).isFile())
            return path;
    return {};
}

QString FindVlcPlayer()
{
    return firstExisting(programs().players);
}

QString sizeText(qint64 bytes)
{
    if (bytes >= 1000000)
        return text::formatFloat(QStringLiteral("0.00 MB "), double(bytes) / 1048576.0);
    if (bytes >= 1000)
        return text::formatFloat(QStringLiteral("0.00 KB "), double(bytes) / 1024.0);
    return QString::number(bytes) + QStringLiteral(" Bytes ");
}

QString progressText(qint64 received, qint64 total)
{
    if (total < 1)
        return QString::number(received) + QStringLiteral("Byte");
    return text::formatFloat(QStringLiteral("0 % "), double(received) * 100.0 / double(total))
        + QStringLiteral("(已下载 ") + sizeText(received) + QStringLiteral("，共 ")
        + sizeText(total) + u')';
}

QString speedText(qint64 received, qint64 elapsedMs)
{
    if (elapsedMs < 1)
        return {};
    return text::formatFloat(QStringLiteral("0.00 KB/S "), double(received) / double(elapsedMs));
}

QString finishedText(qint64 total, qint64 elapsedMs)
{
    return (total > 0 ? sizeText(total) : QString())
        + text::formatFloat(QStringLiteral(" (共 0 秒)"), double(elapsedMs) / 1000.0);
}

} // namespace claimvideo
