#include "core/services/filetransferaddress.h"

#include "platform/net/credentialscrubber.h"
#include "platform/net/transfer.h"
#include "platform/text/urlencoding.h"

#include <QFileInfo>

TransferAddress parseTransferAddress(const QString &address)
{
    TransferAddress parsed;
    QString rest = address;
    for (const QLatin1String scheme : { QLatin1String("ftp://"), QLatin1String("http://") }) {
        if (rest.startsWith(scheme, Qt::CaseInsensitive)) {
            parsed.scheme = QString(scheme).chopped(3);
            rest = rest.mid(scheme.size());
            break;
        }
    }

    const qsizetype slash = rest.indexOf(u'/');
    QString authority = slash < 0 ? rest : rest.left(slash);
    parsed.path = slash < 0 ? QString() : rest.mid(slash);

    const qsizetype at = authority.lastIndexOf(u'@');
    if (at >= 0) {
        parsed.hasUserInfo = true;
        const QString userInfo = authority.left(at);
        authority = authority.mid(at + 1);
        const qsizetype colon = userInfo.indexOf(u':');
        parsed.user = colon < 0 ? userInfo : userInfo.left(colon);
        parsed.password
            = httpAccountOf({}, colon < 0 ? QString() : userInfo.mid(colon + 1)).password;
    }

    const qsizetype colon = authority.indexOf(u':');
    parsed.host = colon < 0 ? authority : authority.left(colon);
    parsed.port = colon < 0 ? QString() : authority.mid(colon + 1);
    return parsed;
}

net::Credentials httpAccountOf(const QString &user, const QString &encodedPassword)
{
    try {
        return { user, URLDecodeText(encodedPassword) };
    } catch (const text::UrlDecodeError &) {
        return { user, encodedPassword };
    }
}

QString ftpPathOf(const TransferAddress &address)
{
    QString path = QStringLiteral("/") + address.path.mid(1);
    if (path.startsWith(QLatin1String("/xev"), Qt::CaseInsensitive))
        path.remove(0, 4);
    return path;
}

QString httpHostAndPort(const QString &host, quint16 port)
{
    if (port == net::kDefaultHttpPort || port == 0)
        return host;
    return host + u':' + QString::number(port);
}

QUrl httpUrlOf(const TransferAddress &address)
{
    if (address.scheme != QLatin1String("http"))
        return {};
    QUrl url;
    url.setScheme(QStringLiteral("http"));
    url.setHost(address.host, QUrl::StrictMode);
    if (url.host().isEmpty())
        return {};
    if (!address.port.isEmpty()) {
        bool ok = false;
        const ushort port = address.port.toUShort(&ok);
        if (!ok || port == 0)
            return {};
        url.setPort(port);
    }
    // The path and query arrive as the caller wrote them, escapes included; parsed on
    // their own, nothing in them can reach the host or the user information.
    const QUrl relative(
        address.path.isEmpty() ? QStringLiteral("/") : address.path, QUrl::TolerantMode);
    url.setPath(relative.path(QUrl::FullyEncoded), QUrl::TolerantMode);
    if (relative.hasQuery())
        url.setQuery(relative.query(QUrl::FullyEncoded), QUrl::TolerantMode);
    return url.isValid() ? url : QUrl();
}

QString StripURLCredentials(const QString &text)
{
    return net::stripUrlCredentials(text);
}

QStringList remoteFoldersOf(const QString &remotePath)
{
    QString path = remotePath;
    path.replace(u'\\', u'/');
    QStringList parts = path.split(u'/', Qt::SkipEmptyParts);
    if (!path.endsWith(u'/') && !parts.isEmpty())
        parts.removeLast();
    return parts;
}

QString uploadPathOf(const QString &remotePath)
{
    QString path = remotePath;
    path.replace(u'\\', u'/');
    const QStringList parts = path.split(u'/', Qt::SkipEmptyParts);
    if (path.endsWith(u'/') || parts.isEmpty())
        return {};
    return QStringLiteral("/") + parts.join(u'/');
}

AttachmentSaveOffer attachmentSaveOffer(const QString &remotePath)
{
    AttachmentSaveOffer offer;
    offer.fileName = remotePath.mid(remotePath.lastIndexOf(u'/') + 1);
    const qsizetype dot = offer.fileName.indexOf(u'.');
    offer.extension = dot < 0 ? QString() : offer.fileName.mid(dot + 1);
    const QString pattern
        = QStringLiteral("*.") + (dot < 0 ? QStringLiteral("*") : offer.extension);
    offer.filter = u'(' + pattern + QStringLiteral(")|") + pattern;
    return offer;
}

QString attachmentTargetName(const QString &chosenName, const QString &extension)
{
    if (extension.isEmpty() || QFileInfo(chosenName).fileName().contains(u'.'))
        return chosenName;
    return chosenName + u'.' + extension;
}
