#include "supply/partsdata.h"

#include "core/connection/datamodulefields.h"
#include "platform/net/httpclient.h"
#include "platform/text/trim.h"

using datamodule::sqlQuoted;

QString materialSearchSql(
    const QString &partNumber, const QString &partName, const QString &supplierCode)
{
    QString sql = QStringLiteral("select * from v_bjccl where clh<>''");
    const QString part = text::Trim(partNumber);
    const QString name = text::Trim(partName);
    if (!part.isEmpty()) {
        const QString pattern = sqlQuoted(u'%' + part + u'%');
        sql += QStringLiteral(" and (clh like %1 or wlh like %1)").arg(pattern);
    }
    if (!name.isEmpty())
        sql += QStringLiteral(" and clmc like ") + sqlQuoted(u'%' + name + u'%');
    return sql + QStringLiteral(" and clh in (select clh from bzk_cgj where bjzzcdm=")
        + sqlQuoted(supplierCode) + QStringLiteral(") order by clh");
}

QString packagingSearchSql(const PackagingSearch &search, const QString &supplierCode)
{
    QString sql = QStringLiteral("select * from bzxxpt where ");
    if (!search.partNumber.isEmpty())
        sql += QStringLiteral("clh like ") + sqlQuoted(search.partNumber + u'%')
            + QStringLiteral(" and ");
    const auto equal = [&](const char *column, const QString &value) {
        if (!value.isEmpty())
            sql += QLatin1String(column) + u'=' + sqlQuoted(value) + QStringLiteral(" and ");
    };
    equal("bzxlx", search.box);
    equal("bzxlx_sl", search.bag);
    equal("abc", search.abc);
    return sql + QStringLiteral("clh in (select clh from v_bzkcgj where bjzzcdm=")
        + sqlQuoted(supplierCode) + u')';
}

QString purchaserSearchSql(const QString &partNumber, const QString &partName, const QString &state,
    const QString &supplierCode)
{
    QString sql = QStringLiteral("select * from v_cgywh where 1=1");
    const QString part = text::Trim(partNumber);
    const QString name = text::Trim(partName);
    if (!part.isEmpty())
        sql += QStringLiteral(" and clh like ") + sqlQuoted(part + u'%');
    if (!name.isEmpty())
        sql += QStringLiteral(" and clmc like ") + sqlQuoted(name + u'%');
    if (state == QStringLiteral("正常"))
        sql += QStringLiteral(" and Zt='1'");
    else if (state == QStringLiteral("禁用"))
        sql += QStringLiteral(" and Zt='0'");
    return sql + QStringLiteral(" and bjzzcdm=") + sqlQuoted(supplierCode)
        + QStringLiteral(" order by clh,bjzzcdm");
}

std::optional<QUrl> packingInstructionUrl(
    const QString &host, const QString &guideUrl, quint16 port)
{
    if (!guideUrl.startsWith(u'/'))
        return std::nullopt;
    const QUrl url = net::makeHttpUrl(text::Trim(host), guideUrl, port);
    if (!net::isFetchableUrl(url))
        return std::nullopt;
    return url;
}
