#include "quality/repaircase.h"
#include "tests/quality/repaircasefixture.h"

#include "platform/dataset/clientdataset.h"

namespace {

TEST_F(RepairCaseServerTest, CaseSearchedWithoutPicturesKeepsThemWhenSaved)
{
    ClientDataSet &cases = *m_dm.cds_gzal;
    cases.setCommandText(repaircase::searchSql(u("100856"), u("华锐制动"), u(" 异响 "), false));
    cases.open();
    ASSERT_EQ(cases.recordCount(), 2); // contains the text anywhere, the supplier's alone
    EXPECT_TRUE(cases.fieldByName(u("pic3"))->value().isNull());
    ASSERT_TRUE(cases.locate(u("bh"), u("A010301")));
    cases.edit();
    cases.fieldByName(u("gzmc"))->setValue(u("前制动低速异响"));
    cases.post();
    ASSERT_EQ(cases.applyUpdates(0), 0);

    EXPECT_EQ(
        stored(u("select gzmc from gzal where bh = 'A010301'")).toString(), u("前制动低速异响"));
    for (int n = 0; n < 8; ++n) {
        const QString column = n == 0 ? u("pic") : u("pic%1").arg(n);
        EXPECT_EQ(stored(u("select %1 from gzal where bh = 'A010301'").arg(column)).toByteArray(),
            QByteArray("\xff\xd8picture-") + QByteArray::number(n))
            << column.toStdString();
    }
}

TEST_F(RepairCaseServerTest, StatisticsCountEveryDepartmentInTheRange)
{
    ClientDataSet &statistics = *m_dm.CDS_gzaltj;
    statistics.setCommandText(repaircase::statisticsSql(QDate(2026, 9, 1), QDate(2026, 9, 30)));
    statistics.open();
    QStringList rows;
    for (statistics.first(); !statistics.eof(); statistics.next())
        rows.append(QStringList { statistics.fieldByName(u("bmmc"))->asString(),
            statistics.fieldByName(u("num"))->asString(),
            statistics.fieldByName(u("num1"))->asString(),
            statistics.fieldByName(u("num2"))->asString() }
                        .join(u("/")));
    // Departments in the GBK order of their names: 恒 (BA E3) before 华 (BB AA).
    EXPECT_EQ(rows,
        (QStringList {
            u("恒达电器售后部/1/1/0"), u("华锐制动技术部/1/1/0"), u("华锐制动售后部/2/1/1") }));

    statistics.close();
    statistics.setCommandText(repaircase::statisticsSql(QDate(2026, 7, 1), QDate(2026, 7, 31)));
    statistics.open();
    EXPECT_TRUE(statistics.isEmpty());
}

} // namespace
