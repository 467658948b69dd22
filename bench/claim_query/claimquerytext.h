/*
 * Builds the claim query as the client sends it: one fixed SELECT that left-joins gzd with six
 * lookup tables, keeps one supplier's rows whose shbz and jbz are not '×', and orders them by
 * gzd.fwzh and sqdh.
 */
#pragma once

#include <QString>

// The claim query window's SELECT with no condition but the supplier, as the client sends it.
inline QString claimQueryText(const QString &supplierCode)
{
    // Each quote in the supplier code is doubled before the code goes between quotes, so a code
    // a'b becomes 'a''b' and stays one literal.
    return QStringLiteral(
               "select  gzd.fwzh,fwzk.fwzjc,yhmc,yb,dz,yhdh,lxr,fwzk.szsf,sqdh,gzd.cx,gzd.xh,dph,"
               "srrq,lzrq,jdrq, scrq,xlrq,xslc,fdjh,bsxh,gzd.ssjdm,ssj.ssjmc,gzd.gzlbdm,"
               "gzlb.gzlbmc,clyt,gzd.splb,czydm, czymc,gzd.zt,cph,wtsh,gzd.clh,bzk.clmc,djbz,"
               "gzd.gsfbjc as gsf,gss,gzd.clfbjc as clf,gzd.flfbjc, gzd.cls,gzd.glfbjc as glf,"
               "gzd.fwfbjc as fwf,bcf,fwzje,gzd.spjebjc as spje,gzd.yfbjc,cljg,gzms,shrq,shbz,"
               "sm,shrmc,jjrmc, sjrq,gzbz,jjbz,jjsm,jsbz,gzd.jsbh2,gzd.bjzzcdm,gzd.xslc0,"
               "gzd.xlrq0,gzd.gzbwdm,gzd.gzbwmc,gzd.gzyydm1,gzd.gzyymc1,gzd.fxyy,gzd.xt,gzd.zxt,"
               "gzd.cp,gzd.cwgs,gzd.jybz  from gzd left JOIN fwzk ON gzd.fwzh=fwzk.fwzh left "
               "JOIN gzlb ON gzd.gzlbdm=gzlb.gzlbdm and gzd.gzfzh=gzlb.fzh left JOIN bzk ON "
               "gzd.clh=bzk.clh   left JOIN ssj ON gzd.ssjdm=ssj.ssjdm and gzd.cx=ssj.cx and "
               "isnull(fwzk.dmklb,'')=isnull(ssj.dmklb,'')  left JOIN xhk ON gzd.xh=xhk.xh  "
               "left JOIN bjcjs ON gzd.jsbh2=bjcjs.jsbh  where ")
        + QStringLiteral("gzd.bjzzcdm='%1' and shbz<>'×' and jjbz<>'×' order by gzd.fwzh, sqdh")
              .arg(QString(supplierCode).replace(QLatin1Char('\''), QStringLiteral("''")));
}
