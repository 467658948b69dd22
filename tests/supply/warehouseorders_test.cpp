#include "supply/pickinglist.h"
#include "supply/shipmentdialog.h"
#include "supply/warehouseorderlistwindow.h"
#include "supply/warehouseorderwindow.h"
#include "tests/supply/supplyserverfixture.h"

#include "platform/dialogs/dialogscript.h"
#include "platform/report/reportpainter.h"
#include "platform/widgets/datagrid.h"
#include "platform/widgets/lazycombobox.h"
#include "tests/support/testfolders.h"
#include "tests/support/tooloutput.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>

namespace {

class WarehouseOrderTest : public OrderListTest<Tzbddf>
{
protected:
    void SetUp() override
    {
        SupplyServerTest::SetUp();
        run("insert into zxkxx (zxkh) values ('ZK01'), (' '), ('ZK02')");
        addOrder("zxkddml", "Z1", "1", "20261210", { { "P1", 4, {}, 860 }, { "P2", 10, {}, 185 } },
            ", fwzh, dhdz", ", 'ZK01', ' 济南市历城区 '");
        addOrder("zxkddml", "Z2", "2", "20261205", { { "P3", 6, 6, 96 } }, ", fwzh, zl",
            ", 'ZK02', 12.5");
        addOrder("zxkddml", "Z0", "0", "20261211", { { "P1", 1, {}, 860 } });
        addOrder("zxkddml", "Z3", "5", "20261101", { { "P1", 1, 1, 860 } });
        showList();
    }

    QStringList listedOrders() { return keys(*m_dm.cds_zxkddml_tmp); }

    void openOrder(const char *zyh, DialogScript &script, std::function<void(Tzxkddnrf &)> drive)
    {
        ASSERT_TRUE(m_dm.cds_zxkddml_tmp->locate(u("zyh"), u(zyh)));
        script.expectModal<Tzxkddnrf>(std::move(drive));
        m_list->ToolButton2Click();
    }
};

TEST_F(WarehouseOrderTest, FirstLoadShowsTheNewestEvenVoidOnesAndSearchFiltersByWarehouse)
{
    EXPECT_EQ(listedOrders(), QStringList({ u("Z3"), u("Z2"), u("Z1"), u("Z0") }));
    auto *count = child<QLabel>(*m_list, "Label2");
    EXPECT_EQ(count->text(), u("共检索到【4】份订单！"));
    EXPECT_EQ(child<QDateEdit>(*m_list, "DateTimePicker1")->date(), QDate(2026, 12, 1));

    m_list->ToolButton1Click();
    EXPECT_EQ(listedOrders(), QStringList({ u("Z2"), u("Z1") }));
    EXPECT_EQ(count->text(), u("共检索出【2】份订单！"));
    auto *warehouse = child<LazyComboBox>(*m_list, "ComboBox1");
    warehouse->showPopup();
    warehouse->hidePopup();
    EXPECT_EQ(warehouse->count(), 2); // blank codes are left out
    warehouse->setCurrentIndex(warehouse->findText(u("ZK02")));
    m_list->ToolButton1Click();
    EXPECT_EQ(listedOrders(), QStringList({ u("Z2") }));

    DataGrid *all = m_list->grid(0);
    EXPECT_EQ(all->cellLook(0, all->columnOf(u("zt"))).text, u("已受理"));
    EXPECT_EQ(all->cellLook(0, all->columnOf(u("zt"))).color, QColor(255, 0, 0));
}

TEST_F(WarehouseOrderTest, AcceptanceIsSavedByApplyingHeaderAndLines)
{
    m_list->ToolButton1Click();
    DialogScript script;
    openOrder("Z1", script, [&](Tzxkddnrf &window) {
        EXPECT_EQ(child<QLabel>(window, "Label_zt")->text(), u("未受理"));
        EXPECT_FALSE(child<QAbstractButton>(window, "SpeedButton4")->isEnabled());
        press(window, "SpeedButton3");
        ClientDataSet &lines = *m_dm.cds_zxkddnr;
        lines.last();
        lines.edit();
        lines.fieldByName(u("ghs"))->setValue(8);
        lines.post();
        script.expectMessage(DialogButton::Yes)
            .withTitle(u("提示！"))
            .withText(u("确定受理订单【DZ1】吗？"));
        script.expectMessage().withTitle(u("提示")).withText(u("订单【DZ1】保存成功！"));
        press(window, "SpeedButton1");
        EXPECT_EQ(child<QLabel>(window, "Label_zt")->text(), u("已受理"));
        EXPECT_TRUE(child<QAbstractButton>(window, "SpeedButton4")->isEnabled());
        EXPECT_FALSE(child<QAbstractButton>(window, "SpeedButton1")->isEnabled());
        window.close();
    });
    EXPECT_EQ(text("select zt || plr || plrq from zxkddml where zyh='Z1'"), u("2刘建国20261215"));
    EXPECT_EQ(supplied("zxkddnr", "Z1"), QStringList({ u("4"), u("8") }));
}

TEST_F(WarehouseOrderTest, AnOrderWhoseStateChangedIsRefusedAndClosingSendsNothing)
{
    m_list->ToolButton1Click();
    DialogScript script;
    openOrder("Z1", script, [&](Tzxkddnrf &window) {
        press(window, "SpeedButton3");
        run("update zxkddml set zt='2' where zyh='Z1'");
        script.expectMessage(DialogButton::Yes);
        script.expectMessage().withTitle(u("提示")).withText(
            u("订单【DZ1】已经被别人受理，请刷新数据！"));
        press(window, "SpeedButton1");
        EXPECT_FALSE(window.isVisible());
    });
    EXPECT_TRUE(m_dm.cds_zxkddml_tmp->locate(u("zyh"), u("Z1")));
    EXPECT_EQ(m_dm.cds_zxkddml_tmp->fieldByName(u("zt"))->asString(), u("2"));
    run("update zxkddml set zt='1' where zyh='Z1'");
    m_list->ToolButton1Click();

    // 受理 then closing: the question comes only while a line is being edited.
    openOrder("Z1", script, [&](Tzxkddnrf &window) {
        press(window, "SpeedButton3");
        m_dm.cds_zxkddnr->edit();
        m_dm.cds_zxkddnr->fieldByName(u("ghs"))->setValue(1);
        script.expectMessage(DialogButton::No)
            .withTitle(u("提示！"))
            .withText(u("确定放弃对订单【DZ1】所做得修改吗？"));
        window.close();
        EXPECT_TRUE(window.isVisible());
        script.expectMessage(DialogButton::Yes);
        window.close();
        EXPECT_FALSE(window.isVisible());
    });
    EXPECT_EQ(m_dm.cds_zxkddml->changeCount(), 0);
    EXPECT_EQ(supplied("zxkddnr", "Z1"), QStringList({ u(""), u("") }));
    EXPECT_EQ(text("select zt from zxkddml where zyh='Z1'"), u("1"));
}

TEST_F(WarehouseOrderTest, TheShipmentIsStoredThroughTheServerMethod)
{
    m_list->ToolButton1Click();
    DialogScript script;
    openOrder("Z2", script, [&](Tzxkddnrf &window) {
        EXPECT_TRUE(child<QAbstractButton>(window, "SpeedButton2")->isEnabled());
        script.expectModal<Tfyunf>([&](Tfyunf &dialog) {
            EXPECT_EQ(child<QComboBox>(dialog, "ComboBox1")->currentIndex(), -1);
            EXPECT_EQ(child<QLineEdit>(dialog, "Edit1")->text(), u("刘建国"));
            child<QDateEdit>(dialog, "DateTimePicker2")->setDate(QDate(2026, 12, 20));
            child<QLineEdit>(dialog, "Edit2")->setText(u("十二公斤")); // no number: zl stays
            child<QLineEdit>(dialog, "Edit3")->setText(u(" 0.35 "));
            child<QPlainTextEdit>(dialog, "Memo1")->setPlainText(u("南京市江宁区"));
            script.expectMessage().withTitle(u("提示")).withText(u("发运信息保存完毕！"));
            press(dialog, "BitBtn1");
            EXPECT_FALSE(dialog.isVisible());
        });
        press(window, "SpeedButton4");
        EXPECT_FALSE(child<QAbstractButton>(window, "SpeedButton4")->isEnabled());
        window.close();
    });
    const QVariantList stored = m_server
                                    .query(u("select zt, fyrq, jhdhrq, fyfs, fyr, zl, tj, dhdz, "
                                             "ghpz, pzghl from zxkddml where zyh='Z2'"))
                                    .rows.value(0)
                                    .values;
    EXPECT_EQ(stored.value(0).toString(), u("5"));
    EXPECT_EQ(stored.value(1).toString(), u("20261215"));
    EXPECT_EQ(stored.value(2).toString(), u("20261220"));
    EXPECT_EQ(stored.value(3).toString(), QString());
    EXPECT_EQ(stored.value(4).toString(), u("刘建国"));
    EXPECT_DOUBLE_EQ(number(stored.value(5)), 12.5);
    EXPECT_DOUBLE_EQ(number(stored.value(6)), 0.35);
    EXPECT_EQ(stored.value(7).toString(), u("南京市江宁区"));
    EXPECT_EQ(stored.value(8).toInt(), 1);
    EXPECT_DOUBLE_EQ(number(stored.value(9)), 1.0);
}

TEST_F(WarehouseOrderTest, AShipmentOfAnOrderNoLongerAcceptedIsRefused)
{
    m_list->ToolButton1Click();
    DialogScript script;
    openOrder("Z2", script, [&](Tzxkddnrf &window) {
        run("update zxkddml set zt='5', fyr='别人' where zyh='Z2'");
        script.expectModal<Tfyunf>([&](Tfyunf &dialog) {
            script.expectMessage().withText(
                u("信息保存失败，请重新检索数据，检查是否该数据已经被他人修改！"));
            press(dialog, "BitBtn1");
            EXPECT_TRUE(dialog.isVisible());
            dialog.reject();
        });
        press(window, "SpeedButton4");
        EXPECT_TRUE(child<QAbstractButton>(window, "SpeedButton4")->isEnabled());
        window.close();
    });
    EXPECT_EQ(text("select fyr from zxkddml where zyh='Z2'"), u("别人"));
    EXPECT_EQ(m_dm.cds_zxkddml->changeCount(), 0);
}

TEST_F(WarehouseOrderTest, ThePickingListPrintsEveryLineOnNumberedPages)
{
    QList<Line> lines;
    for (int i = 0; i < 45; ++i)
        lines.append({ i % 2 ? "P1" : "P3", 10 + i, 5 + i, 9.5 });
    addOrder("zxkddml", "Z9", "2", "20261214", lines);
    ClientDataSet &header = *m_dm.cds_zxkddml;
    header.setCommandText(u("select * from zxkddml where zyh='Z9'"));
    header.open();

    Tpeil_rep list(*m_dm.cds_zxkddnr);
    list.setOrderNumber(u("DZ9"));
    list.setPrintDate(u("2026-12-15"));
    list.setOperator(u("刘建国"));
    const report::PreparedReport prepared = list.prepare();
    ASSERT_EQ(prepared.pageCount(), 2);
    const QString path = testfolders::freshFolder(u("picking")) + u("/picking.pdf");
    ASSERT_TRUE(report::writePdf(prepared, path, u("配料单")));
    const QString pdf = tooloutput::run(u("pdftotext"), { u("-layout"), path, u("-") });
    const QStringList pages = pdf.split(QChar(u'\f'));
    ASSERT_GE(pages.size(), 2);
    EXPECT_TRUE(pages[0].contains(u("备料单")));
    EXPECT_TRUE(pages[0].contains(u("订单号：DZ9")));
    EXPECT_TRUE(pages[0].contains(u("打印时间:2026-12-15")));
    for (const char *title : { "编号", "备件号", "备件名称", "订货数", "供货数" }) {
        EXPECT_TRUE(pages[0].contains(u(title))) << title;
        EXPECT_TRUE(pages[1].contains(u(title))) << title; // the column header repeats
    }
    EXPECT_TRUE(pages[0].contains(u("第1页")));
    EXPECT_TRUE(pages[1].contains(u("第2页")));
    EXPECT_FALSE(pages[0].contains(u("备料人：")));
    EXPECT_TRUE(pages[1].contains(u("备料人：刘建国")));
    // The last line: number 45, ordered 54, supplied 49.
    EXPECT_TRUE(QRegularExpression(u("45\\s+P3\\s+名称P3\\s+54\\s+49")).match(pages[1]).hasMatch())
        << pages[1].toStdString();

    // The purchase plan prints the same list under its own heading.
    list.setHeading(u("订货计划单"));
    const QString planPdf = testfolders::freshFolder(u("plan")) + u("/plan.pdf");
    ASSERT_TRUE(report::writePdf(list.prepare(), planPdf));
    const QString planText = tooloutput::run(u("pdftotext"), { planPdf, u("-") });
    EXPECT_TRUE(planText.contains(u("订货计划单")));
    EXPECT_FALSE(planText.contains(u("备料单")));
}

} // namespace
