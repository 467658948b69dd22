#include "settlement/invoicereceiptdialog.h"
#include "settlement/settlementdetailwindow.h"
#include "settlement/settlementquerywindow.h"
#include "settlement/settlementsql.h"
#include "tests/settlement/settlementfixture.h"
#include "tests/support/tooloutput.h"

#include "core/shell/shellstate.h"
#include "platform/dialogs/dialogscript.h"
#include "platform/report/reportpreview.h"
#include "platform/text/decimal.h"
#include "platform/widgets/datagrid.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QRadioButton>
#include <QSet>
#include <QTabWidget>

namespace {

QString u(const char *text)
{
    return QString::fromUtf8(text);
}

// Clicks the tab of the page that holds the widget: a grid out of sight shows its rows once
// its page is in front.
void showPageOf(QWidget *widget)
{
    for (QWidget *page = widget; page && page->parentWidget(); page = page->parentWidget())
        if (auto *tabs = qobject_cast<QTabWidget *>(page->parentWidget()->parentWidget());
            tabs && tabs->indexOf(page) >= 0) {
            tabs->setCurrentWidget(page);
            return;
        }
}

class SettlementQueryTest : public SettlementServerTest
{
protected:
    void SetUp() override
    {
        SettlementServerTest::SetUp();
        m_window = new Tbalqueryf(m_dm);
        m_window->show();
    }
    void TearDown() override
    {
        // The detail's own top-level children (its pop-up menu) go with it.
        QList<QPointer<Tbalquery2f>> details;
        for (QWidget *window : QApplication::topLevelWidgets())
            if (auto *detail = qobject_cast<Tbalquery2f *>(window))
                details.append(detail);
        for (const QPointer<Tbalquery2f> &detail : details)
            delete detail.data();
        if (m_window)
            m_window->close();
        SettlementServerTest::TearDown();
    }

    QString footer() const
    {
        return m_window->findChild<QLabel *>(QStringLiteral("Label1"))->text();
    }
    QTabWidget *tabs() const
    {
        return m_window->findChild<QTabWidget *>(QStringLiteral("PageControl1"));
    }
    // Makes the row of that settlement number current.
    void select(const char *number)
    {
        ASSERT_TRUE(m_dm.CDS_bjcjs->locate(u("结算编号"), u(number)));
    }
    static Tbalquery2f *detailWindow()
    {
        for (QWidget *window : QApplication::topLevelWidgets())
            if (auto *detail = qobject_cast<Tbalquery2f *>(window); detail && detail->isVisible())
                return detail;
        return nullptr;
    }
    // 打开 on the settlement of that number; answers the detail window it opened.
    Tbalquery2f *openDetail(const char *number)
    {
        QSet<QWidget *> before;
        for (QWidget *window : QApplication::topLevelWidgets())
            before.insert(window);
        select(number);
        m_window->ToolButton2Click();
        for (QWidget *window : QApplication::topLevelWidgets())
            if (auto *detail = qobject_cast<Tbalquery2f *>(window);
                detail && !before.contains(window))
                return detail;
        return nullptr;
    }
    // The header text the detail shows for a field of its settlement.
    static QString headerText(const Tbalquery2f &detail, const char *field)
    {
        for (const QLineEdit *edit : detail.findChildren<QLineEdit *>())
            if (edit->accessibleName() == u(field))
                return edit->text();
        ADD_FAILURE() << "no header field " << field;
        return {};
    }
    // 材料 of the detail, exported to a text file; answers what the file holds.
    static QString exportedMaterials(Tbalquery2f &detail, const QString &name)
    {
        const QString file = testfolders::freshFolder(name) + u("/m.txt");
        DialogScript script;
        script.expectSaveFile(file);
        script.expectMessage().withText(u("文件【") + file + u("】保存成功！"));
        detail.ToolButton2Click();
        QFile exported(file);
        EXPECT_TRUE(exported.open(QIODevice::ReadOnly));
        return QString::fromUtf8(exported.readAll());
    }

    QPointer<Tbalqueryf> m_window;
};

TEST_F(SettlementQueryTest, SearchSumsTheSupplierSettlementsOfTheMonthAndTabsFilterByState)
{
    EXPECT_EQ(m_window->windowTitle(), u("【索赔结算查询】"));
    EXPECT_EQ(SettlementQueryOpen, u("1"));
    EXPECT_EQ(m_window->findChild<QDateEdit *>(QStringLiteral("DateTimePicker1"))->date(),
        QDate(2026, 9, 1));
    m_window->ToolButton1Click();
    EXPECT_EQ(m_dm.CDS_bjcjs->recordCount(), 3);
    EXPECT_EQ(footer(),
        u("共检索到【3】条结算信息，材料费【450.25】元，修理费【849.75】元，合计金额【1300】元！"));
    // The state and claim type paint their texts over the blanked codes.
    DataGrid *grid = m_window->grid(1);
    select("26-09-0002");
    const int row = m_dm.CDS_bjcjs->currentRow();
    EXPECT_EQ(grid->cellLook(row, grid->columnOf(u("状态"))).text, u("已开票"));
    EXPECT_EQ(grid->cellLook(row, grid->columnOf(u("索赔类别"))).text, u("服务活动"));
    EXPECT_EQ(grid->cellLook(row, grid->columnOf(u("状态"))).color, QColor(0, 0, 255));

    const std::pair<int, const char *> cases[] = {
        { 2, "共检索到【1】条结算信息，合计金额【200】元！" },
        { 1, "共检索到【1】条结算信息，合计金额【1000.5】元！" },
        { 3, "共检索到【1】条结算信息，合计金额【99.5】元！" },
        { 0, "共检索到【3】条结算信息，合计金额【1300】元！" },
    };
    for (const auto &[tab, text] : cases) {
        tabs()->setCurrentIndex(tab);
        EXPECT_EQ(footer(), u(text)) << tab;
    }
    // 所有 fetches the last search again: a settlement added since shows.
    tabs()->setCurrentIndex(1);
    run("insert into bjcjs (jsbh, zt, bjzzcdm, jsrq, spje) values "
        "('26-09-0004', '1', '100856', '20260917', 1)");
    tabs()->setCurrentIndex(0);
    EXPECT_EQ(m_dm.CDS_bjcjs->recordCount(), 4);
}

TEST_F(SettlementQueryTest, ConditionsNarrowTheSearch)
{
    const auto search = [&](std::function<void()> fill) {
        fill();
        m_window->ToolButton1Click();
        return m_dm.CDS_bjcjs->recordCount();
    };
    EXPECT_EQ(search([&] {
        m_window->findChild<QLineEdit *>(QStringLiteral("Edit1"))->setText(u(" 26-09-0002 "));
    }),
        2);
    EXPECT_EQ(search([&] {
        m_window->findChild<QLineEdit *>(QStringLiteral("Edit2"))->setText(u("26-09-0002"));
    }),
        1);
    EXPECT_EQ(search([&] {
        m_window->findChild<QLineEdit *>(QStringLiteral("Edit1"))->clear();
        m_window->findChild<QLineEdit *>(QStringLiteral("Edit2"))->clear();
        m_window->findChild<QRadioButton *>(QStringLiteral("RadioButton2"))->setChecked(true);
    }),
        2);
    EXPECT_EQ(search([&] {
        m_window->findChild<QRadioButton *>(QStringLiteral("RadioButton1"))->setChecked(true);
        m_window->findChild<QComboBox *>(QStringLiteral("cbb_cwgs"))->setEditText(u("外部"));
    }),
        1);
    // No row: the footer stays empty.
    EXPECT_EQ(search([&] {
        m_window->findChild<QComboBox *>(QStringLiteral("cbb_cp"))->setEditText(u("东风"));
    }),
        0);
    EXPECT_EQ(footer(), QString());
}

TEST_F(SettlementQueryTest, ReceiptIsRecordedAndCancelledThroughTheStoredProcedure)
{
    m_window->ToolButton1Click();
    {
        // 已审核: nothing happens, no message.
        DialogScript script;
        select("26-09-0001");
        m_window->ToolButton5Click();
    }
    const auto receiptDialog = [&](std::function<void(Tspspclf &)> drive) {
        DialogScript script;
        script.expectModal<Tspspclf>(drive);
        m_window->ToolButton5Click();
    };
    select("26-09-0002");
    receiptDialog([&](Tspspclf &dialog) {
        EXPECT_EQ(dialog.windowTitle(), u("收票处理"));
        DialogScript inner;
        // 删除 on an invoice without a receiver does nothing.
        dialog.ToolButton2Click();
        inner.expectMessage(DialogButton::No).withText(u("确认发票【F100】已经收到吗？"));
        dialog.ToolButton1Click();
        EXPECT_EQ(value(u("select spr from bjcjsfp where fphm = 'F100'")), QString());
        inner.expectMessage(DialogButton::Yes).withTitle(u("提示"));
        inner.expectMessage().withTitle(u("提示")).withText(u("结算信息保存成功！"));
        dialog.ToolButton1Click();
        EXPECT_EQ(m_dm.cds_jsfp->fieldByName(u("spr"))->asString(), u("孙浩"));
        EXPECT_EQ(m_dm.cds_jsfp->fieldByName(u("sprq"))->asString().size(), 8);
        // 收票 on a received invoice does nothing.
        dialog.ToolButton1Click();
        dialog.ToolButton3Click();
    });
    // Every invoice received: the settlement is 已收票 when the query shows it again.
    EXPECT_EQ(value(u("select zt from bjcjs where jsbh = '26-09-0002'")), u("4"));
    select("26-09-0002");
    receiptDialog([&](Tspspclf &dialog) {
        DialogScript inner;
        inner.expectMessage(DialogButton::Yes).withText(u("确认取消发票【F100】的收票信息吗？"));
        inner.expectMessage().withText(u("结算信息保存成功！"));
        dialog.ToolButton2Click();
        EXPECT_EQ(m_dm.cds_jsfp->fieldByName(u("spr"))->asString(), QString());
        // Someone else records the receipt meanwhile: this one is refused.
        run("update bjcjsfp set spr = '周敏', sprq = '20260918', spsj = '101010' where "
            "fphm = 'F100'");
        inner.expectMessage(DialogButton::Yes);
        inner.expectMessage()
            .withTitle(u("提示"))
            .withIcon(DialogIcon::Warning)
            .withText(u("结算信息保存失败，请重试！"));
        dialog.ToolButton1Click();
        // The list is fetched again: it now shows the receiver.
        EXPECT_EQ(m_dm.cds_jsfp->fieldByName(u("spr"))->asString(), u("周敏"));
        dialog.ToolButton3Click();
    });
}

TEST_F(SettlementQueryTest, ReceiptProcedureRefusesWhatChangesNothing)
{
    auto connection = m_server.connect();
    const auto call = [&](const char *sql) {
        try {
            connection->execute(QStringLiteral("DSP_tmp"), u(sql), {});
            return QString();
        } catch (const ServerError &error) {
            return error.message();
        }
    };
    EXPECT_NE(call("exec sp_bjcspcl '26-09-0002','F999','孙浩','20260918','101010'"), QString());
    EXPECT_NE(call("exec sp_bjcspcl '26-09-0003','F200','孙浩','20260918','101010'"), QString());
    EXPECT_NE(call("exec sp_bjcspcl '26-09-0002','F100','','',''"), QString());
    // The receiver is a varchar(10): five Chinese characters at most.
    EXPECT_NE(
        call("exec sp_bjcspcl '26-09-0002','F100','一二三四五六','20260918','101010'"), QString());
    EXPECT_EQ(value(u("select spr from bjcjsfp where fphm = 'F100'")), QString());
    EXPECT_EQ(
        call("exec sp_bjcspcl '26-09-0002','F100','一二三四五','20260918','101010'"), QString());
}

TEST_F(SettlementQueryTest, InvoiceReceiptWithoutInvoicesAndOpenWithoutRowsTellTheOperator)
{
    {
        DialogScript script;
        script.expectMessage().withTitle(u("提示")).withText(u("当前没有记录！"));
        m_window->ToolButton2Click();
    }
    m_window->ToolButton1Click();
    run("delete from bjcjsfp");
    select("26-09-0003");
    DialogScript script;
    script.expectMessage().withTitle(u("提示")).withText(u("没有找到该结算单的发票信息！"));
    m_window->ToolButton5Click();
}

TEST_F(SettlementQueryTest, DetailShowsClaimsAdjustmentsAndMaintenanceOfTheSettlement)
{
    m_window->ToolButton1Click();
    select("26-09-0002");
    m_window->ToolButton2Click();
    Tbalquery2f *detail = detailWindow();
    ASSERT_TRUE(detail);
    EXPECT_EQ(detail->windowTitle(), u("共计记录数目为：2条！"));
    EXPECT_EQ(detail->settlementNumber(), u("26-09-0002"));
    EXPECT_EQ(m_dm.CDS_gzd->recordCount(), 2);
    EXPECT_EQ(detail->adjustments()->recordCount(), 1);
    EXPECT_EQ(detail->adjustments()->fieldByName(u("bjzzcjc"))->asString(), u("华锐制动"));
    // Transport compensation: cdje times the coefficient 1.2, two places; none counts 0.
    ClientDataSet &transport = *detail->transport();
    ASSERT_EQ(transport.recordCount(), 2);
    QStringList amounts;
    for (int row = 0; row < 2; ++row)
        amounts.append(transport.textAt(row, transport.fieldByName(u("tzje"))->index()));
    amounts.sort();
    EXPECT_EQ(amounts, QStringList({ u("0.00"), u("12.01") }));
    EXPECT_EQ(detail->otherFees()->recordCount(), 1);
    DataGrid *maintenance = detail->grid(5);
    showPageOf(maintenance);
    ASSERT_EQ(maintenance->model()->rowCount(), 2);
    QStringList types;
    for (int row = 0; row < 2; ++row)
        types.append(maintenance->cellLook(row, maintenance->columnOf(u("bycs"))).text);
    types.sort();
    EXPECT_EQ(types, QStringList({ QString(), u("一保") }));

    // 材料 loads the material lines and exports them.
    const QString file = testfolders::freshFolder(QStringLiteral("materials")) + u("/m.txt");
    {
        DialogScript script;
        script.expectSaveFile(file);
        script.expectMessage().withText(u("文件【") + file + u("】保存成功！"));
        detail->ToolButton2Click();
    }
    EXPECT_EQ(m_dm.cds_spcl->recordCount(), 2); // P1 summed over two claims, P2
    EXPECT_TRUE(m_dm.cds_spcl->locate(u("clh"), u("P1")));
    EXPECT_EQ(m_dm.cds_spcl->fieldByName(u("cls"))->asInteger(), 3);
    EXPECT_EQ(m_dm.cds_spcl->fieldByName(u("clf"))->asString(), u("45.00"));
    QFile exported(file);
    ASSERT_TRUE(exported.open(QIODevice::ReadOnly));
    EXPECT_TRUE(exported.readAll().contains("P2"));

    // Without the right, no export.
    signInState().OperatorRights = QStringLiteral("11111110011111111");
    DialogScript script;
    script.expectMessage().withTitle(u("警告")).withText(u("你无权执行该操作，请与管理员联系！"));
    detail->ToolButton1Click();
}

TEST_F(SettlementQueryTest, EachDetailWindowKeepsItsOwnSettlementWhileTheQueryMovesOn)
{
    run("insert into gzd (fwzh, sqdh, bjzzcdm, jsbh2, zt, xh, clfbjc, spjebjc, gsfbjc) values "
        "('F003', '202609031', '100856', '26-09-0001', '4', 'TY6450A', 100, 400, 300)");
    run("insert into gzdcl (fwzh, sqdh, bh, clh, clmc, cls, cldj, clfbjc) values "
        "('F003', '202609031', 1, 'P9', '刹车盘', 4, 25, 100)");
    m_window->ToolButton1Click();
    Tbalquery2f *second = openDetail("26-09-0002");
    ASSERT_TRUE(second);
    Tbalquery2f *first = openDetail("26-09-0001");
    ASSERT_TRUE(first);
    // The 收票 dialog fetches the list again as it closes, and the query moves on.
    select("26-09-0003");
    {
        DialogScript script;
        script.expectModal<Tspspclf>([](Tspspclf &dialog) { dialog.ToolButton3Click(); });
        m_window->ToolButton5Click();
    }
    select("26-09-0003");

    const struct
    {
        Tbalquery2f *detail;
        const char *number;
        const char *total;
        const char *part; // exported
        const char *otherPart; // not exported
    } cases[] = {
        { second, "26-09-0002", "200.00", "P2", "P9" },
        { first, "26-09-0001", "1000.50", "P9", "P2" },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.number);
        EXPECT_EQ(headerText(*c.detail, "结算编号"), u(c.number));
        EXPECT_EQ(headerText(*c.detail, "合计"), u(c.total));
        const QString lines = exportedMaterials(*c.detail, u(c.number));
        EXPECT_TRUE(lines.contains(u(c.part))) << lines.toStdString();
        EXPECT_FALSE(lines.contains(u(c.otherPart))) << lines.toStdString();
    }
}

TEST_F(SettlementQueryTest, DatesTimesAndAmountsShowInTheirFormsOnScreenAndInExports)
{
    run("update bjcjsfp set spr = '周敏', sprq = '20260918', spsj = '064131', kprq = '20260912' "
        "where fphm = 'F100'");
    m_window->ToolButton1Click();
    select("26-09-0002");
    DataGrid *list = m_window->grid(1);
    const int row = m_dm.CDS_bjcjs->currentRow();
    const auto listCell
        = [&](const char *field) { return list->cellLook(row, list->columnOf(u(field))).text; };
    EXPECT_EQ(listCell("合计"), u("200.00"));
    EXPECT_EQ(listCell("工时费"), u("150.00"));
    EXPECT_EQ(listCell("结算日期"), u("2026/09/10"));
    // Not amounts: counts and coefficients show as they are.
    EXPECT_EQ(listCell("索赔单数"), u("2"));

    Tbalquery2f *detail = openDetail("26-09-0002");
    ASSERT_TRUE(detail);
    EXPECT_EQ(headerText(*detail, "结算日期"), u("2026/09/10"));
    EXPECT_EQ(headerText(*detail, "修理费用"), u("150.00"));
    EXPECT_EQ(headerText(*detail, "材料费"), u("50.00"));
    const auto firstCell = [](DataGrid *grid, const char *field) {
        return grid->cellLook(0, grid->columnOf(u(field))).text;
    };
    EXPECT_EQ(firstCell(detail->grid(1), "spje"), u("120.00"));
    EXPECT_EQ(firstCell(detail->grid(2), "tzje"), u("-150.00"));
    EXPECT_EQ(firstCell(detail->grid(4), "tzje"), u("260.00"));
    QStringList fees;
    for (int n = 0; n < 2; ++n)
        fees.append(detail->grid(5)->cellLook(n, detail->grid(5)->columnOf(u("byje"))).text);
    fees.sort();
    EXPECT_EQ(fees, QStringList({ u("180.00"), u("60.00") }));
    // The export writes what the grid shows.
    const QString lines = exportedMaterials(*detail, u("formats"));
    EXPECT_TRUE(lines.contains(u("15.00"))) << lines.toStdString();
    EXPECT_TRUE(lines.contains(u("45.00"))) << lines.toStdString();
    EXPECT_EQ(firstCell(detail->grid(6), "cldj"), u("15.00"));

    // The receipt dialog: the time as 06:41:31, the dates with their separators.
    DialogScript script;
    script.expectModal<Tspspclf>([&](Tspspclf &dialog) {
        auto *invoices = dialog.findChild<DataGrid *>(QStringLiteral("DBGrid1"));
        ASSERT_TRUE(invoices);
        EXPECT_EQ(firstCell(invoices, "spsj"), u("06:41:31"));
        EXPECT_EQ(firstCell(invoices, "sprq"), u("2026/09/18"));
        EXPECT_EQ(firstCell(invoices, "kprq"), u("2026/09/12"));
        EXPECT_EQ(firstCell(invoices, "hjje"), u("200.00"));
        dialog.ToolButton3Click();
    });
    m_window->ToolButton5Click();
}

TEST_F(SettlementQueryTest, CastToTwoPlacesRoundsExactHalvesAwayFromZero)
{
    // 10.00 * 1.0005 is exactly 10.005; as a double it is just below.
    run("update fzgdzrhf set cdje = 10.00 where fzdh = 'FZ1'");
    auto connection = m_server.connect();
    const DataPacket exact = connection->open(QStringLiteral("DSP_tmp"),
        settlementsql::transportSelect(u("100856"), u("26-09-0002"), Decimal(10005, 4)), {});
    QStringList exactAmounts;
    for (const PacketRow &row : exact.rows)
        exactAmounts.append(
            row.values.value(exact.fieldIndex(u("tzje"))).value<Decimal>().toString());
    exactAmounts.sort();
    EXPECT_EQ(exactAmounts, QStringList({ u("0.00"), u("10.01") }));
}

} // namespace
