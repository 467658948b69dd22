#include "quality/repaircase.h"
#include "tests/quality/assistanceappealfixture.h"

#include "platform/dataset/clientdataset.h"

namespace {

class RepairCaseServerTest : public AssistanceAppealTest
{
protected:
    void SetUp() override
    {
        AssistanceAppealTest::SetUp();
        signInState().SupplierName = u("华锐制动");
        const char *const cases[][6] = {
            { "A010301", "华锐制动售后部", "100856", "1", "20260902", "前制动异响" },
            { "A010302", "华锐制动售后部", "100856", "0", "20260910", "ABS故障灯常亮" },
            { "A010303", "华锐制动技术部", "100856", "1", "20260915", "制动跑偏" },
            { "A010304", "恒达电器售后部", "100931", "1", "20260916", "发电机不发电" },
            { "A010305", "华锐制动售后部", "100856", "1", "20260801", "制动异响复发" },
        };
        for (const auto &row : cases) {
            QVariantList binds;
            for (const char *value : row)
                binds.append(u(value));
            for (int n = 0; n < 8; ++n)
                binds.append(QByteArray("\xff\xd8picture-") + QByteArray::number(n));
            m_server.execute(u("insert into gzal (bh, bmmc, fwzh, zt, rq, gzmc, pic, pic1, pic2, "
                               "pic3, pic4, pic5, pic6, pic7) values (?, ?, ?, ?, ?, ?, ?, ?, ?, "
                               "?, ?, ?, ?, ?)"),
                binds);
        }
    }
};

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
