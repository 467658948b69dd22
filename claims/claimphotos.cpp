#include "claims/claimphotos.h"

#include "core/services/filetransferaddress.h"
#include "platform/files/programfolders.h"
#include "platform/net/safefilename.h"
#include "platform/text/trim.h"

#include <QRegularExpression>

namespace {

// Percent-escapes what would end a path segment or start a query, so that a name from the
// server can only name a file in its own folder of the photo tree.
QString pathSegment(const QString &text)
{
    QString segment;
    segment.reserve(text.size());
    for (const QChar c : text) {
        switch (c.unicode()) {
        case u'%':
            segment += QStringLiteral("%25");
            break;
        case u'/':
            segment += QStringLiteral("%2F");
            break;
        case u'\\':
            segment += QStringLiteral("%5C");
            break;
        case u'?':
            segment += QStringLiteral("%3F");
            break;
        case u'#':
            segment += QStringLiteral("%23");
            break;
        default:
            segment += c;
        }
    }
    return segment;
}

} // namespace

bool countsAsPhoto(const QByteArray &blob)
{
    return !blob.isEmpty() && blob != QByteArrayLiteral("0xffff");
}

int pictureNumberOf(const QString &boxName)
{
    static const QRegularExpression pattern(QStringLiteral("^pic([1-8])$"));
    const QRegularExpressionMatch match = pattern.match(boxName);
    return match.hasMatch() ? match.captured(1).toInt() : 0;
}

QString claimPhotoFolder(const QString &station, const QString &claim)
{
    const QString stationName = net::safeFileName(text::Trim(station));
    const QString claimName = net::safeFileName(text::Trim(claim));
    if (stationName.isEmpty() || claimName.isEmpty())
        return {};
    return programfolders::writePath(
        QStringLiteral("索赔查询照片/") + stationName + u'/' + claimName);
}

QString claimPhotoFile(const QString &folder, const QString &photoName)
{
    if (folder.isEmpty())
        return {};
    const QString file = net::safeCacheFileName(text::Trim(photoName));
    if (file.isEmpty())
        return {};
    return folder + u'/' + file;
}

QUrl claimPhotoUrl(const ClaimPhotoServer &server, const QString &station, const QString &claim,
    const QString &photoName)
{
    const QString claimNumber = text::Trim(claim);
    QUrl url;
    url.setScheme(QStringLiteral("http"));
    url.setHost(server.host, QUrl::StrictMode);
    if (url.host().isEmpty())
        return {};
    if (server.port != 80)
        url.setPort(server.port);
    // The segments arrive escaped; parsed tolerantly, their escapes stay as they are.
    url.setPath(QStringLiteral("/xev/zhaopian/gzd/") + pathSegment(claimNumber.left(6)) + u'/'
            + pathSegment(text::Trim(station)) + u'/' + pathSegment(text::Trim(photoName)),
        QUrl::TolerantMode);
    return url;
}

net::Credentials claimPhotoAccount(const ClaimPhotoServer &server)
{
    return httpAccountOf(server.user, server.password);
}
