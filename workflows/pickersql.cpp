#include "workflows/pickersql.h"

#include "core/connection/datamodulefields.h"
#include "platform/text/trim.h"

using datamodule::sqlQuoted;

namespace pickersql {

QString provincesSql()
{
    return QStringLiteral("select distinct szsf from fwzk order by szsf");
}

QString allStationsSql()
{
    return QStringLiteral("select fwzh,fwzjc,dhqh,ywdh,bjdh from fwzk order by fwzh ");
}

QString provinceStationsSql(const QString &province)
{
    return QStringLiteral("select fwzh,fwzjc,dhqh,ywdh,bjdh from fwzk where szsf=%1 order by fwzh ")
        .arg(sqlQuoted(text::Trim(province)));
}

QString addressBookSql(const QString &department, const QString &operatorName)
{
    return QStringLiteral("select * from dzk_sh where bmdm=%1 and (czy is null or czy='' or "
                          "czy=%2) order by czy")
        .arg(sqlQuoted(department), sqlQuoted(operatorName));
}

QString routeQueryBatch(const QString &station, const QString &waybill)
{
    return QStringLiteral("declare @errorCode varchar(100), @message varchar(500)\n"
                          "exec proc_express_routeQuery %1, '', %2, @errorCode output, "
                          "@message output\n"
                          "select @errorCode as errorCode, @message as message")
        .arg(sqlQuoted(station), sqlQuoted(waybill));
}

QString routeRowsSql(const QString &waybill)
{
    return QStringLiteral("select * from express_route where ydh=%1").arg(sqlQuoted(waybill));
}

QString routeErrorText(const QString &waybill, const QString &message)
{
    return QStringLiteral("运单号【%1】不正确，请核实！\n返回信息：%2").arg(waybill, message);
}

} // namespace pickersql
