#include "claims/claimquerysql.h"
#include "core/connection/datamodulefields.h"

#include "claims/claimcodes.h"
#include "platform/text/trim.h"

#include <QStringList>

namespace claimsql {

QString claimSelectHead()
{
    return QStringLiteral(
        "select  gzd.fwzh,fwzk.fwzjc,yhmc,yb,dz,yhdh,lxr,fwzk.szsf,sqdh,gzd.cx,gzd.xh,dph,srrq,"
        "lzrq,jdrq, scrq,xlrq,xslc,fdjh,bsxh,gzd.ssjdm,ssj.ssjmc,gzd.gzlbdm,gzlb.gzlbmc,clyt,"
        "gzd.splb,czydm, czymc,gzd.zt,cph,wtsh,gzd.clh,bzk.clmc,djbz,gzd.gsfbjc as gsf,gss,"
        "gzd.clfbjc as clf,gzd.flfbjc, gzd.cls,gzd.glfbjc as glf,gzd.fwfbjc as fwf,bcf,fwzje,"
        "gzd.spjebjc as spje,gzd.yfbjc,cljg,gzms,shrq,shbz,sm,shrmc,jjrmc, sjrq,gzbz,jjbz,jjsm,"
        "jsbz,gzd.jsbh2,gzd.bjzzcdm,gzd.xslc0,gzd.xlrq0,gzd.gzbwdm,gzd.gzbwmc,gzd.gzyydm1,"
        "gzd.gzyymc1,gzd.fxyy,gzd.xt,gzd.zxt,gzd.cp,gzd.cwgs,gzd.jybz  from gzd left JOIN fwzk "
        "ON gzd.fwzh=fwzk.fwzh left JOIN gzlb ON gzd.gzlbdm=gzlb.gzlbdm and gzd.gzfzh=gzlb.fzh "
        "left JOIN bzk ON gzd.clh=bzk.clh   left JOIN ssj ON gzd.ssjdm=ssj.ssjdm and "
        "gzd.cx=ssj.cx and isnull(fwzk.dmklb,'')=isnull(ssj.dmklb,'')  left JOIN xhk ON "
        "gzd.xh=xhk.xh  left JOIN bjcjs ON gzd.jsbh2=bjcjs.jsbh  where ");
}

QString drillDownSelectHead()
{
    return QStringLiteral(
        "select gzd.fwzh,fwzk.fwzjc,yhmc,yb,dz,yhdh,lxr,fwzk.szsf,sqdh,gzd.cx,xh,dph,srrq,lzrq,"
        "jdrq, scrq,xlrq,xslc,fdjh,bsxh,gzd.ssjdm,ssj.ssjmc,gzd.gzlbdm,gzlb.gzlbmc,clyt,"
        "gzd.splb,czydm, czymc,gzd.zt as zt,cph,wtsh,gzd.clh,bzk.clmc,djbz,gzd.gsf,gss,"
        "gzd.clfbjc as clf, gzd.cls,gzd.glf,gzd.fwf,bcf,fwzje,gzd.spjebjc as spje,cljg,gzms,"
        "shrq,shbz,sm,shrmc,jjrmc,sjrq,gzbz,jjbz,jjsm,jsbz,gzd.jsbh2,gzd.bjzzcdm from gzd left "
        "JOIN fwzk ON gzd.fwzh=fwzk.fwzh left JOIN gzlb ON gzd.gzlbdm=gzlb.gzlbdm and "
        "gzd.gzfzh=gzlb.fzh  left JOIN bzk ON gzd.clh=bzk.clh   left JOIN ssj ON "
        "gzd.ssjdm=ssj.ssjdm and gzd.cx=ssj.cx and isnull(fwzk.dmklb,'')=isnull(ssj.dmklb,'')   "
        "left JOIN bjcjs ON gzd.jsbh2=bjcjs.jsbh  where ");
}

QString supplierAndNotRejected(const QString &supplierCode)
{
    const QString rejected = datamodule::sqlQuoted(claimcodes::rejectedMark);
    return QStringLiteral("gzd.bjzzcdm=") + datamodule::sqlQuoted(supplierCode) + QStringLiteral(" and shbz<>")
        + rejected + QStringLiteral(" and jjbz<>") + rejected;
}

QString claimSelect(const QString &condition, const QString &supplierCode)
{
    return claimSelectHead() + condition + supplierAndNotRejected(supplierCode)
        + QStringLiteral(" order by gzd.fwzh,sqdh");
}

QString statisticsSelect(
    const QString &condition, const QString &extraTables, const QString &supplierCode)
{
    QString sql
        = QStringLiteral("select gzd.clh as 材料号,bzk.clmc as 材料名称,count(*) as 累计次数 "
                         "from gzd inner join bzk on gzd.clh=bzk.clh "
                         "left join bjcjs on gzd.jsbh2=bjcjs.jsbh");
    // The conditions name these tables without a join condition of their own; joining them
    // on their keys keeps one row per claim where a plain FROM list would multiply them.
    const QStringList tables = extraTables.split(QLatin1Char(','), Qt::SkipEmptyParts);
    auto names = [&](const char *table) {
        for (const QString &name : tables) {
            if (text::Trim(name).compare(QLatin1String(table), Qt::CaseInsensitive) == 0)
                return true;
        }
        return false;
    };
    if (names("fwzk"))
        sql += QStringLiteral(" left join fwzk on gzd.fwzh=fwzk.fwzh");
    if (names("gzlb"))
        sql += QStringLiteral(" left join gzlb on gzd.gzlbdm=gzlb.gzlbdm and gzd.gzfzh=gzlb.fzh");
    return sql + QStringLiteral(" where ") + condition + supplierAndNotRejected(supplierCode)
        + QStringLiteral(" group by gzd.clh,bzk.clmc order by count(*) desc");
}

QString drillDownSelect(
    const QString &condition, const QString &supplierCode, const QString &partNumber)
{
    return drillDownSelectHead() + condition + QStringLiteral("gzd.bjzzcdm=")
        + datamodule::sqlQuoted(supplierCode) + QStringLiteral(" and gzd.clh=") + datamodule::sqlQuoted(text::Trim(partNumber))
        + QStringLiteral(" and shbz<>") + datamodule::sqlQuoted(claimcodes::rejectedMark)
        + QStringLiteral(" and jjbz<>") + datamodule::sqlQuoted(claimcodes::rejectedMark)
        + QStringLiteral(" order by gzd.fwzh,sqdh");
}

} // namespace claimsql
