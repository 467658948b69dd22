#pragma once

#include "tests/claims/claimserverfixture.h"
#include "tests/support/testfolders.h"

#include <QDir>
#include <QFile>

// The claim fixture with settlements of the signed-in supplier 100856 (labour coefficient
// 1.2) in September 2026: 26-09-0001 已审核, 26-09-0002 已开票 with an invoice, two claims,
// an adjustment, transport compensation and other fees, 26-09-0003 已收票; one settlement of
// another supplier and one of August. The settlement templates are installed.
class SettlementServerTest : public ClaimServerTest
{
protected:
    void SetUp() override
    {
        ClaimServerTest::SetUp();
        signInState().OperatorName = QString::fromUtf8("孙浩");
        run("insert into bjzzc (bjzzcdm, bjzzcmc, bjzzcjc, gsspxs, khyh, zh) values "
            "('100856', '山东华锐汽车制动系统有限公司', '华锐制动', 1.2, '工商银行潍坊支行', "
            "'1607002109'), ('100931', '江苏恒达汽车电器有限公司', '恒达电器', 1.0, '', '')");
        run("insert into bjcjs (jsbh, jsyf, splb, zt, bjzzcdm, bjzzcmc, jsrq, cp, cwgs, clf, "
            "gsf, spje, spds) values "
            "('26-09-0001', '202608', '1', '2', '100856', '华锐', '20260905', '东风', '股份', "
            "400.25, 100, 1000.50, 1), "
            "('26-09-0002', '202608', '2', '3', '100856', '华锐', '20260910', '东风', '股份', "
            "50, 150, 200.00, 2), "
            "('26-09-0003', '202608', '1', '4', '100856', '华锐', '20260918', '', '外部', 0, "
            "99.5, 99.5, 0), "
            "('26-09-0009', '202608', '1', '3', '100931', '恒达', '20260910', '', '', 0, 0, 5, 0), "
            "('26-08-0001', '202607', '1', '4', '100856', '华锐', '20260830', '', '', 0, 0, 7, 0)");
        run("insert into bjcjsfp (jsbh, fphm, fpph, hjje, spr) values "
            "('26-09-0002', 'F100', 'P1', 200.00, ''), ('26-09-0003', 'F200', 'P1', 99.5, '周敏')");
        run("insert into gzd (fwzh, sqdh, bjzzcdm, jsbh2, zt, xh, clfbjc, spjebjc, gsfbjc) values "
            "('F001', '202609021', '100856', '26-09-0002', '4', 'TY6450A', 30, 120, 90), "
            "('F002', '202609022', '100856', '26-09-0002', '4', 'TY7152', 20, 80, 60)");
        run("insert into gzdcl (fwzh, sqdh, bh, clh, clmc, cls, cldj, clfbjc) values "
            "('F001', '202609021', 1, 'P1', '制动器', 2, 15, 30), "
            "('F002', '202609022', 1, 'P1', '制动器', 1, 15, 15), "
            "('F002', '202609022', 2, 'P2', '水泵', 1, 5, 5)");
        run("insert into fytz_ptc (bjzzcdm, bjzzcjc, tzlb, sbh, tzje, srrq, zt, jsbh, jsrq) values "
            "('100856', '华锐制动', '旧件返还扣款', 'TZ-1', -150.00, '20260901', '3', "
            "'26-09-0002', '20260910')");
        run("insert into fzgd (fwzh, fzdh, jtfspdh) values ('F001', 'FZ1', 'JT1'), "
            "('F002', 'FZ2', 'JT2')");
        run("insert into fzgdzrhf (fwzh, fzdh, dwdm, cdje, jsbh) values "
            "('F001', 'FZ1', '100856', 10.005, '26-09-0002'), "
            "('F002', 'FZ2', '100856', null, '26-09-0002')");
        run("insert into jsd_qtfy (lb, fwzh, fwzjc, jsbh, tzwjmc, tzyy, tzje) values "
            "('配套厂', '100856', '华锐制动', '26-09-0002', '文件1', '服务补贴', 260.00), "
            "('服务站', '100856', '华锐制动', '26-09-0002', '文件2', '不属配套厂', 1.00)");
        run("insert into sbd (fwzh, sqdh, bjzzcdm, jsbh2, bycs, byje, byrq) values "
            "('F001', 'B1', '100856', '26-09-0002', 2, 180, '20260801'), "
            "('F002', 'B2', '100856', '26-09-0002', 8, 60, '20260802')");
        installTemplates();
    }

    static void installTemplates()
    {
        const QString folder = testfolders::programFolder() + QStringLiteral("/report");
        QDir().mkpath(folder);
        for (const char *name : { "bjcjs_xlfyqd.rmf", "bjcjs_xlfytzd.rmf", "bjcjs_spclqd.rmf" }) {
            const QString target = folder + u'/' + QString::fromLatin1(name);
            QFile::remove(target);
            QFile::copy(
                QStringLiteral(TARVIK_SOURCE_DIR "/report/") + QString::fromLatin1(name), target);
        }
    }

    QString value(const QString &sql)
    {
        const DataPacket packet = m_server.query(sql);
        return packet.rows.isEmpty() ? QString() : packet.rows.first().values.value(0).toString();
    }
};
