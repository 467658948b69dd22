#include "sqlfixture.h"

#include "server/sql/schema.h"
#include "tests/support/testfolders.h"

#include <QUuid>

QDateTime SqlFixture::now()
{
    return QDateTime(QDate(2026, 12, 15), QTime(10, 30, 20));
}

SqlFixture::SqlFixture()
{
    const QString file = testfolders::freshFolder(QUuid::createUuid().toString(QUuid::Id128))
        + QStringLiteral("/fixture.db");
    initializeDatabase(file, false);
    m_engine = std::make_unique<SqlEngine>(file, m_procedures);
    m_engine->setClock(&SqlFixture::now);
    m_engine->executeScript(QStringLiteral(R"(
        insert into cssz (bh, mc) values ('P1', 'Tv#123456'), ('12', 'FW'), ('31', '2');
        insert into bjzzc (bjzzcdm, bjzzcmc, bjzzcjc, zt, qybz, wxdaqx)
            values ('100856', '山东华锐汽车制动系统有限公司', '华锐制动', '1', '1', '1');
        insert into czybjc (bjzzcdm, czydm, czymc, zt, mmxgrq, mmcwcs, mcmmcwsj)
            values ('100856', '600001', '刘建国', '1', '20261120', 3, '2026-12-15 10:24:59'),
                   ('100856', '600002', '王丽娟', '1', null, null, null);
        insert into fwzk (fwzh, fwzjc, szsf, dmklb, cp) values
            ('37001', '济南鸿通', '山东', 'A', '天越'),
            ('37002', '青岛海顺', '山东', '', '天越商用'),
            ('32001', '南京宁安', '江苏', 'A', '');
        insert into gzlb (gzlbdm, fzh, gzlbmc) values ('01', '1', '异响'), ('04', '1', '异常磨损');
        insert into bzk (clh, clmc) values ('3501130-K08', '前制动片'), ('3540100-P00', 'ABS控制器总成');
        insert into ssj (ssjdm, cx, dmklb, ssjmc) values ('3501', '锐途', 'A', '前制动器'),
            ('3501', '锐途', '', '前制动器（商用）');
        insert into xhk (xh, gszzc2) values ('TV6451B', '一厂');
        insert into cwgs (jc, mc) values ('国内', '国内市场'), ('出口', '出口市场');
        insert into gzd (fwzh, sqdh, bjzzcdm, cx, xh, clh, ssjdm, gzlbdm, gzfzh, zt, splb, shbz,
                         jjbz, lzrq, xlrq, srrq, xslc, gsfbjc, clfbjc, spjebjc, jsbh2, yhmc) values
            ('37001', '202611000001', '100856', '锐途', 'TV6451B', '3501130-K08', '3501', '04', '1',
             '4', '', '√', '', '20250101', '20261105', '20261106', 12000, 45.00, 185.00, 248.50,
             '26-11-0856', '王芳'),
            ('37002', '202611000002', '100856', '锐途', 'TV6451B', '3501130-K08', '3501', '01', '1',
             '2', '1', '', '', '', '20261110', '20261110', 800, 22.50, 185.00, 226.00, '', '李强'),
            ('32001', '202612000003', '100856', '锐行', 'TV7152A', '3540100-P00', '', '01', '1',
             '1', '', '×', '', '20240615', '20261201', '20261202', 56000, 90.00, 2680.00, 3038.00,
             '', '张伟');
        insert into bjcjs (jsbh, jsyf, bjzzcdm, zt, spds, spje)
            values ('26-11-0856', '202611', '100856', '2', 1, 248.50);
    )"));
}

QVariant SqlFixture::scalar(const QString &clientSql, const Params &params)
{
    const SqlEngine::Outcome outcome = m_engine->run(clientSql, params);
    if (!outcome.hasRows || outcome.rows.rows.isEmpty())
        return QStringLiteral("<no rows>");
    return outcome.rows.rows.first().values.value(0);
}
