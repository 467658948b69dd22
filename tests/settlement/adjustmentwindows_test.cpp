#include "settlement/adjustmentcard.h"
#include "settlement/adjustmentlistwindow.h"
#include "tests/settlement/settlementfixture.h"

#include "platform/dialogs/dialogscript.h"
#include "platform/widgets/datagrid.h"
#include "platform/widgets/maskedlineedit.h"

#include <QLabel>
#include <QPointer>
#include <QTabWidget>
#include <QToolButton>

namespace {

QString u(const char *text)
{
    return QString::fromUtf8(text);
}

class AdjustmentListTest : public SettlementServerTest
{
protected:
    void SetUp() override
    {
        SettlementServerTest::SetUp();
        const QString today = QDate::currentDate().toString(QStringLiteral("yyyyMMdd"));
        run("delete from fytz_ptc");
        m_server.execute(
            QStringLiteral("insert into fytz_ptc (bjzzcdm, sbh, tzje, srrq, zt, jsbh, jsrq) values "
                           "('100856', 'A1', 1000.25, ?1, '1', '', ''), "
                           "('100856', 'A2', 234.25, ?1, '3', '26-09-0002', '20260910'), "
                           "('100856', 'A3', null, ?1, '9', '26-09-0003', '20260930'), "
                           "('100931', 'A4', 5.00, ?1, '1', '', '')"),
            { today });
        m_window = new Tfytz_ptc_f(m_dm);
        m_window->show();
    }
    void TearDown() override
    {
        if (m_window)
            m_window->close();
        SettlementServerTest::TearDown();
    }
    QString totals() const
    {
        return m_window->findChild<QLabel *>(QStringLiteral("Label1"))->text();
    }
    MaskedLineEdit *box(const char *name) const
    {
        return m_window->findChild<MaskedLineEdit *>(QString::fromLatin1(name));
    }

    QPointer<Tfytz_ptc_f> m_window;
};

TEST_F(AdjustmentListTest, TabsQueryAgainAndTotalsRoundTiesToEven)
{
    EXPECT_EQ(m_window->adjustments()->recordCount(), 3);
    // 1234.50 rounds to the even 1234.
    EXPECT_EQ(totals(), u("共【3】份,调整金额共【1234】元"));
    auto *tabs = m_window->findChild<QTabWidget *>(QStringLiteral("PageControl1"));
    tabs->setCurrentIndex(1);
    EXPECT_EQ(totals(), u("共【1】份,调整金额共【1000】元"));
    EXPECT_EQ(m_window->grid(2)->columnOf(u("zt")), -1);
    EXPECT_GE(m_window->grid(1)->columnOf(u("zt")), 0);
    tabs->setCurrentIndex(2);
    EXPECT_EQ(totals(), u("共【0】份,调整金额共【0】元"));
    tabs->setCurrentIndex(0);
    run("update fytz_ptc set tzje = 235.25 where sbh = 'A2'");
    m_window->ToolButton1Click();
    EXPECT_EQ(totals(), u("共【3】份,调整金额共【1236】元")); // 1235.50 to the even 1236
}

TEST_F(AdjustmentListTest, SettlementBoxesCopyIntoTheSecondAndSelectOneSettlement)
{
    box("MaskEdit1")->setText(u("26-09-0002"));
    EXPECT_EQ(box("MaskEdit2")->text(), box("MaskEdit1")->text());
    m_window->ToolButton1Click();
    EXPECT_EQ(totals(), u("共【1】份,调整金额共【234】元"));
    box("MaskEdit1")->clear();
    box("MaskEdit3")->setStoredText(u("20260901"));
    box("MaskEdit4")->setStoredText(u("20260930"));
    m_window->ToolButton1Click();
    EXPECT_EQ(m_window->adjustments()->recordCount(), 2); // both ends included
    EXPECT_TRUE(m_window->BuildWhere().contains(u("jsrq>='20260901' and jsrq<='20260930'")));
    EXPECT_FALSE(m_window->BuildWhere().contains(u("jsbh")));
}

TEST_F(AdjustmentListTest, CardPagesTheListAndShowsNoStateForAnUnknownCode)
{
    ClientDataSet &list = *m_window->adjustments();
    list.first();
    Tfytz_ptc_xg_f card(list, u("open"));
    card.show();
    auto *previous = card.findChild<QToolButton *>(QStringLiteral("ToolButton1"));
    auto *next = card.findChild<QToolButton *>(QStringLiteral("ToolButton2"));
    EXPECT_FALSE(previous->isEnabled());
    EXPECT_TRUE(next->isEnabled());
    const QStringList expected = { u("未审核"), u("已调整"), QString() };
    EXPECT_EQ(card.stateText(), expected.value(list.recNo() - 1));
    card.ToolButton2Click();
    card.ToolButton2Click();
    EXPECT_EQ(list.recNo(), 3);
    EXPECT_EQ(card.stateText(), QString()); // zt 9, after a row with a known state
    EXPECT_FALSE(next->isEnabled());
    EXPECT_TRUE(previous->isEnabled());

    run("delete from fytz_ptc where sbh <> 'A1'");
    m_window->ToolButton1Click();
    Tfytz_ptc_xg_f single(*m_window->adjustments(), u("open"));
    single.show();
    EXPECT_FALSE(single.findChild<QToolButton *>(QStringLiteral("ToolButton1"))->isEnabled());
    EXPECT_FALSE(single.findChild<QToolButton *>(QStringLiteral("ToolButton2"))->isEnabled());
}

} // namespace
