#include "quality/qualityreportrules.h"

#include "core/connection/datamodulefields.h"

namespace qualityreport {

const QStringList &listColumns()
{
    static const QStringList columns = QStringLiteral(
        "fwzh,sqdh,rq,tbr,lxdh,bt,yhmc,dh,xh,dph,fdjh,scrq,xsrq,xlrq,xslc,memo,tlgzclxx,cls,byqk,"
        "sgqk,fjqk,yhms,gzms,gzfx,clh,clmc,bjzzcmc,bjzzcdm,ssjdm,gzzzdm,gzlbdm,clbf,xljg,gkmyqk,"
        "fwzyj,fwbyj,clr,clrq,zt,czydm,czymc,zjbzzb,zjrqzb,zjrzb,zbclyj,zbclr,zbclrq,zjrbjc,"
        "zjrqbjc,bjcclr,bjcclyj,bjcclrq")
                                           .split(u',');
    return columns;
}

QString searchSql(const QString &fromDate, const QString &toDate, const QString &supplier)
{
    using datamodule::sqlQuoted;
    return QStringLiteral("select ") + listColumns().join(u',')
        + QStringLiteral(" from dfgzfkd where zjbzbjc='1' and rq>=") + sqlQuoted(fromDate)
        + QStringLiteral(" and rq<=") + sqlQuoted(toDate) + QStringLiteral(" and bjzzcdm=")
        + sqlQuoted(supplier);
}

} // namespace qualityreport
