#include "supply/accountstatementwindow.h"
#include "tests/supply/supplyserverfixture.h"

#include "platform/dialogs/dialogscript.h"
#include "platform/sheet/xlsreader.h"
#include "platform/widgets/datagrid.h"
#include "platform/widgets/wheeltranslation.h"
#include "tests/support/testfolders.h"

#include <QDateEdit>
#include <QLabel>

namespace {

class AccountStatementTest : public SupplyServerTest
{
protected:
    void SetUp() override
    {
        SupplyServerTest::SetUp();
        // Postings out of date order, another supplier's among them.
        run("insert into wlz (bjzzcdm, rq, pzh, zy, zyh, yf, ys) values "
            "('100856', '20261203', 'V3', '十二月入库', 'RK3', 200.10, 0), "
            "('100856', '20261020', 'V1', '期初', '', 1000, 0), "
            "('100856', '20261110', 'V2', '十月索赔扣款', 'JS2', 0, 34.6), "
            "('100999', '20261205', 'X1', '他人', '', 5000, 0), "
            "('100856', '20261214', 'V4', '付款', 'FK4', 0, 1200)");
        m_window = std::make_unique<Twlzcxf>(m_dm);
        m_window->show();
    }
    void TearDown() override
    {
        m_window.reset();
        SupplyServerTest::TearDown();
    }

    void search(const QDate &from, const QDate &to)
    {
        child<QDateEdit>(*m_window, "DateTimePicker1")->setDate(from);
        child<QDateEdit>(*m_window, "DateTimePicker2")->setDate(to);
        m_window->ToolButton1Click();
    }
    QStringList shown(const char *field)
    {
        QStringList texts;
        DataGrid *grid = m_window->grid();
        for (int row = 0; row < m_dm.cds_wlz2->recordCount(); ++row)
            texts << grid->cellLook(row, grid->columnOf(u(field))).text;
        return texts;
    }
    QLabel *count() { return child<QLabel>(*m_window, "Label3"); }

    std::unique_ptr<Twlzcxf> m_window;
};

} // namespace

TEST_F(AccountStatementTest, OpensOnTheServerMonthWithNothingLoaded)
{
    EXPECT_EQ(child<QDateEdit>(*m_window, "DateTimePicker1")->date(), QDate(2026, 12, 1));
    EXPECT_EQ(child<QDateEdit>(*m_window, "DateTimePicker2")->date(), QDate(2026, 12, 15));
    EXPECT_FALSE(m_dm.cds_wlz2->isActive());
    EXPECT_EQ(m_window->objectName(), u("wlzcxf"));
}

TEST_F(AccountStatementTest, RangeShowsItsPostingsWithTheRunningBalance)
{
    search(QDate(2026, 11, 1), QDate(2026, 12, 14));
    EXPECT_EQ(m_dm.cds_wlz2->commandText(), u("exec Sp_GetWlz '100856','20261101','20261214',3,0"));
    EXPECT_EQ(shown("rq"), QStringList({ u("2026/11/10"), u("2026/12/03"), u("2026/12/14") }));
    EXPECT_EQ(shown("pzh"), QStringList({ u("V2"), u("V3"), u("V4") }));
    EXPECT_EQ(shown("yf"), QStringList({ u(".00"), u("200.10"), u(".00") }));
    EXPECT_EQ(shown("ys"), QStringList({ u("34.60"), u(".00"), u("1200.00") }));
    // The balance carries the posting before the range.
    EXPECT_EQ(shown("ye"), QStringList({ u("965.40"), u("1165.50"), u("-34.50") }));
    EXPECT_EQ(count()->text(), u("共检索到【3】条数据"));
    EXPECT_TRUE(count()->isVisible());
    QStringList titles;
    for (int column = 0; column < m_window->grid()->model()->columnCount(); ++column)
        if (m_window->grid()->isColumnVisible(column))
            titles << m_window->grid()->model()->headerData(column, Qt::Horizontal).toString();
    EXPECT_EQ(titles,
        QStringList({ u("记账日期"), u("凭证号"), u("摘要"), u("单据流水号"), u("期间应付"),
            u("期间应收"), u("余额") }));

    search(QDate(2026, 1, 1), QDate(2026, 1, 31));
    EXPECT_EQ(count()->text(), u("共检索到【0】条数据"));
}

TEST_F(AccountStatementTest, FailedSearchIsToldAndTheCountComesBack)
{
    run("drop table wlz");
    DialogScript script;
    script.expectMessage()
        .withTitle(u("提示"))
        .withText(u("   检索数据出错，请重试！   "))
        .withIcon(DialogIcon::Warning);
    m_window->ToolButton1Click();
    EXPECT_TRUE(count()->isVisible());
}

TEST_F(AccountStatementTest, BalanceIsTheWholeAccountInTheGeneralFormat)
{
    run("update wlz set ys = 0 where pzh = 'V4'"); // 1000 - 34.6 + 200.1 = 1165.5
    search(QDate(2026, 12, 1), QDate(2026, 12, 2));
    {
        DialogScript script;
        script.expectMessage()
            .withTitle(u("提示"))
            .withText(u("   当前您查询的余额为【1165.5】元！   "))
            .withIcon(DialogIcon::Information);
        m_window->ToolButton2Click();
    }
    EXPECT_EQ(m_dm.CDS_tmp->commandText(), u("exec Sp_GetYe '100856',3,0"));
    EXPECT_FALSE(count()->isVisible());

    signInState().SupplierCode = u("100123"); // no postings at all
    DialogScript script;
    script.expectMessage().withText(u("   当前您查询的余额为【0】元！   "));
    m_window->ToolButton2Click();
}

TEST_F(AccountStatementTest, ExportWritesWhatTheGridShows)
{
    search(QDate(2026, 10, 1), QDate(2026, 12, 31));
    const QString file = testfolders::freshFolder("statement_export") + u("/往来账.xls");
    DialogScript script;
    script.expectSaveFile(file).withText(u("往来账"));
    script.expectMessage();
    m_window->ToolButton3Click();
    sheet::XlsReader reader;
    ASSERT_TRUE(reader.open(file)) << reader.errorString().toStdString();
    const QList<sheet::Row> rows = reader.readSheet(0);
    ASSERT_EQ(rows.size(), 5);
    EXPECT_EQ(rows[0].value(6).toString(), u("余额"));
    EXPECT_EQ(rows[4].value(0).toString(), u("2026-12-14")); // a date cell
    EXPECT_EQ(rows[4].value(6).toDouble(), -34.5);
}

TEST_F(AccountStatementTest, WheelTurnsIntoArrowKeysWhileTheWindowLives)
{
    EXPECT_TRUE(WheelTranslation::isInstalled());
    m_window.reset();
    EXPECT_FALSE(WheelTranslation::isInstalled());
}
