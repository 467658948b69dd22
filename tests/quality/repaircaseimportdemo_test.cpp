// The case list's 导入 on the demo database, clicked as the operator clicks it.
#include "quality/repaircaselistwindow.h"
#include "tests/quality/caseworkbook.h"
#include "tests/support/testserver.h"

#include "core/connection/datamodule.h"
#include "core/shell/signinstate.h"
#include "platform/dialogs/dialogscript.h"

#include <QToolButton>

#include <gtest/gtest.h>

namespace {

QString u(const char *text)
{
    return QString::fromUtf8(text);
}

class RepairCaseImportDemoTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_server.connect(m_dm.SocketConnection1);
        setDataModule(&m_dm);
        SignInState &state = signInState();
        state = SignInState();
        state.SupplierCode = u("100856");
        state.SupplierName = m_server.query(u("select bjzzcmc from bjzzc where bjzzcdm = '100856'"))
                                 .rows.value(0)
                                 .values.value(0)
                                 .toString();
        state.OperatorCode = u("600001");
        state.OperatorName = u("刘建国");
        state.OperatorRights = u("11111111111111111");
    }

    void TearDown() override
    {
        setDataModule(nullptr);
        signInState() = SignInState();
    }

    QVariant stored(const QString &sql)
    {
        return m_server.query(sql).rows.value(0).values.value(0);
    }

    TestServer m_server { true };
    Tdm m_dm;
};

// A workbook of one demo case and two new ones: the new ones are stored confirmed, the demo case
// stays as it was.
TEST_F(RepairCaseImportDemoTest, NewCasesAreStoredAndADemoCaseIsLeftAsItWas)
{
    const QString demoNumber
        = stored(u("select min(bh) from gzal where fwzh = '100856'")).toString();
    ASSERT_FALSE(demoNumber.isEmpty());
    const QString demoFault
        = stored(u("select gzmc from gzal where bh = '%1'").arg(demoNumber)).toString();
    const QString department = signInState().SupplierName + u("售后服务部");
    const QString file = caseworkbook::write({
        caseworkbook::caseRow(u("DEMO0001"), 1200.0, u("制动异响"), department),
        caseworkbook::caseRow(demoNumber, 1.0, u("不应覆盖"), department),
        caseworkbook::caseRow(u("DEMO0002"), 3400.0, u("ABS故障"), department),
    });

    TForm_gzal list(m_dm);
    list.show();
    DialogScript script;
    script.expectOpenFile(file);
    script.expectMessage().withText(u("维修案例已成功导入！")).withIcon(DialogIcon::Information);
    QToolButton *importButton = list.findChild<QToolButton *>(u("SpeedButton6"));
    ASSERT_NE(importButton, nullptr);
    importButton->click();

    const DataPacket imported = m_server.query(
        u("select bh, zt, gzmc, xslc from gzal where bh like 'DEMO%' order by bh"));
    ASSERT_EQ(imported.rows.size(), 2);
    EXPECT_EQ(
        imported.rows[0].values, (QVariantList { u("DEMO0001"), u("1"), u("制动异响"), 1200 }));
    EXPECT_EQ(
        imported.rows[1].values, (QVariantList { u("DEMO0002"), u("1"), u("ABS故障"), 3400 }));
    EXPECT_EQ(
        stored(u("select gzmc from gzal where bh = '%1'").arg(demoNumber)).toString(), demoFault);
}

} // namespace
