#include "core/messaging/noticesql.h"

#include "core/connection/datamodulefields.h"

namespace notices {

using datamodule::sqlQuoted;

namespace {

QString addressedTo(const QString &supplierCode)
{
    return QStringLiteral("zt<>'0' and bh in (select bh from tzggnrbjc where fwzh=")
        + sqlQuoted(supplierCode) + QStringLiteral(")");
}

} // namespace

QString newestNoticesSql(const QString &supplierCode)
{
    return QStringLiteral("select top 10 * from tzggmlbjc where ") + addressedTo(supplierCode)
        + QStringLiteral(" order by bh desc");
}

QString noticesBetweenSql(
    const QString &supplierCode, const QString &fromDate, const QString &toDate)
{
    return QStringLiteral("select * from tzggmlbjc where rq between ") + sqlQuoted(fromDate)
        + QStringLiteral(" and ") + sqlQuoted(toDate) + QStringLiteral(" and ")
        + addressedTo(supplierCode);
}

QString receiptSql(const QString &noticeKey, const QString &supplierCode, const QString &stamp,
    const QString &operatorCode, const QString &operatorName)
{
    return QStringLiteral("update tzggnr set hzsj=") + sqlQuoted(stamp) + QStringLiteral(",ckrdm=")
        + sqlQuoted(operatorCode) + QStringLiteral(",ckrmc=") + sqlQuoted(operatorName)
        + QStringLiteral(",hzzt='1' where bh=") + sqlQuoted(noticeKey)
        + QStringLiteral(" and fwzh=") + sqlQuoted(supplierCode) + QStringLiteral(" and hzzt='0'");
}

} // namespace notices
