#include "supply/orderacceptwindow.h"
#include "supply/orderfinddialog.h"
#include "supply/orderlistwindow.h"
#include "supply/partpicturewindow.h"
#include "tests/supply/supplyserverfixture.h"

#include "core/connection/clientconfig.h"
#include "core/services/filetransferjob.h"
#include "core/shell/shellstate.h"
#include "platform/dialogs/dialogscript.h"
#include "platform/widgets/datagrid.h"
#include "supply/partpicture.h"
#include "tests/support/fileservers.h"

#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>

namespace {

class AfterSalesOrderTest : public OrderListTest<Tordermanaf>
{
protected:
    void SetUp() override
    {
        SupplyServerTest::SetUp();
        const auto order = [&](const char *zyh, const char *zt, const char *rq,
                               const QList<Line> &lines, const char *supplier = "100856") {
            addOrder("bjcddml", zyh, zt, rq, lines, ", bjzzcdm",
                supplier[4] == '5' ? ", '100856'" : ", '100931'");
        };
        order("A1", "1", "20261210", { { "P1", 4, {}, 860 }, { "P2", 10, {}, 185 } });
        order("A2", "2", "20261208", { { "P3", 6, 6, 96 } });
        order("A3", "0", "20261211", { { "P1", 1, {}, 860 } });
        order("A4", "3", "20261202", { { "P1", 2, 2, 860 } });
        order("B1", "1", "20261212", { { "P1", 5, {}, 860 } }, "100931");
        showList();
    }

    QStringList listedOrders() { return keys(*m_dm.cds_bjcdd); }

    QLabel *countLabel() { return child<QLabel>(*m_list, "Label2"); }

    void search(const QDate &from, const QDate &to)
    {
        child<QDateEdit>(*m_list, "DateTimePicker1")->setDate(from);
        child<QDateEdit>(*m_list, "DateTimePicker2")->setDate(to);
        m_list->ToolButton2Click();
    }

    // Opens the order of the list's row and hands its acceptance window to drive.
    void openOrder(const char *zyh, DialogScript &script, std::function<void(Tddxbf &)> drive)
    {
        ASSERT_TRUE(m_dm.cds_bjcdd->locate(u("zyh"), u(zyh)));
        script.expectModal<Tddxbf>(std::move(drive));
        m_list->ToolButton1Click();
    }
};

TEST_F(AfterSalesOrderTest, ListsTheSuppliersOrdersWithoutVoidOnesAndFiltersByTab)
{
    EXPECT_EQ(OrderListOpen, u("1"));
    EXPECT_EQ(listedOrders(), QStringList({ u("A1"), u("A2"), u("A4") }));
    EXPECT_TRUE(countLabel()->text().isEmpty());
    search(QDate(2026, 12, 5), QDate(2026, 12, 10));
    EXPECT_EQ(listedOrders(), QStringList({ u("A1"), u("A2") }));
    EXPECT_EQ(countLabel()->text(), u("共检索到【2】条订单信息！"));

    // The state column paints its text in the state's colour over the blanked code.
    DataGrid *all = m_list->grid(0);
    const int state = all->columnOf(u("zt"));
    EXPECT_EQ(all->cellLook(0, state).text, u("未受理"));
    EXPECT_EQ(all->cellLook(0, state).color, QColor(255, 0, 0));
    EXPECT_EQ(all->cellLook(1, state).text, u("已受理"));
    EXPECT_EQ(all->cellLook(1, state).color, QColor(0, 0, 255));

    search(QDate(2026, 12, 1), QDate(2026, 12, 31));
    auto *tabs = child<QTabWidget>(*m_list, "PageControl1");
    tabs->setCurrentIndex(1);
    EXPECT_EQ(listedOrders(), QStringList({ u("A1") }));
    EXPECT_EQ(countLabel()->text(), u("共检索到【1】条订单信息！"));
    tabs->setCurrentIndex(3);
    EXPECT_EQ(listedOrders(), QStringList({ u("A4") }));
    EXPECT_EQ(countLabel()->text(), u("共计数据条数:1"));
    m_list->close();
    m_list.release(); // freed on close
    EXPECT_EQ(OrderListOpen, u("0"));
}

TEST_F(AfterSalesOrderTest, TwoFindsInARowLeaveNothingUntilATabIsShown)
{
    DialogScript script;
    for (const char *number : { "DA1", "DA2" })
        script.expectModal<Tddczf>([number](Tddczf &finder) {
            finder.findChild<QLineEdit *>(u("Edit1"))->setText(u(" ") + u(number) + u(" "));
            finder.BitBtn1Click();
        });
    m_list->ToolButton3Click();
    EXPECT_EQ(listedOrders(), QStringList({ u("A1") }));
    m_list->ToolButton3Click();
    EXPECT_TRUE(listedOrders().isEmpty());
    child<QTabWidget>(*m_list, "PageControl1")->setCurrentIndex(2);
    EXPECT_EQ(listedOrders(), QStringList({ u("A2") }));
}

TEST_F(AfterSalesOrderTest, AcceptanceStoresHeaderAndLinesAsOneStep)
{
    DialogScript script;
    openOrder("A1", script, [&](Tddxbf &window) {
        EXPECT_EQ(child<QLabel>(window, "Label_zt")->text(), u("未受理"));
        EXPECT_EQ(child<QLineEdit>(window, "DBEdit1")->text(), u("DA1"));
        EXPECT_EQ(child<QDateEdit>(window, "DateTimePicker1")->date(), QDate(2026, 12, 15));
        EXPECT_EQ(child<QDateEdit>(window, "DateTimePicker2")->date(), QDate(2026, 12, 18));
        // The picture column marks the lines whose part has a picture.
        DataGrid *lines = window.DBGrid1();
        EXPECT_EQ(lines->cellLook(0, lines->columnOf(u("wjm"))).text, u("有"));
        EXPECT_EQ(lines->cellLook(1, lines->columnOf(u("wjm"))).text, QString());

        script.expectMessage(DialogButton::Yes).withTitle(u("提示")).withText(u("确定受理此单？"));
        script.expectMessage().withText(u("此单已经按订货数受理，如有变动请手动修改，然后保存！"));
        press(window, "ToolButton8");
        EXPECT_FALSE(child<QAbstractButton>(window, "ToolButton8")->isEnabled());
        ClientDataSet &rows = *m_dm.CDS_bjcddnr;
        rows.last();
        rows.edit();
        rows.fieldByName(u("ghs"))->setValue(7);
        rows.fieldByName(u("memo"))->setValue(u("缺3件"));
        rows.post();

        child<QLineEdit>(window, "Edit1")->setText(u("顺达物流"));
        child<QDateEdit>(window, "DateTimePicker2")->setDate(QDate(2026, 12, 15)); // equal: fine
        script.expectMessage().withTitle(u("提示")).withText(u("发运信息保存完毕！"));
        press(window, "ToolButton6");
    });
    EXPECT_EQ(script.pendingCount(), 0);

    const DataPacket header = m_server.query(
        u("select zt, xsrq, jhdhrq, ysgs, dhje, bjcczydm, bjcczymc, ghpz, ghje, pzghl, jeghl "
          "from bjcddml where zyh='A1'"));
    const QVariantList stored = header.rows.value(0).values;
    EXPECT_EQ(stored.value(0).toString(), u("2"));
    EXPECT_EQ(stored.value(1).toString(), u("20261215"));
    EXPECT_EQ(stored.value(2).toString(), u("20261215"));
    EXPECT_EQ(stored.value(3).toString(), u("顺达物流"));
    // The ordered amount, not the supplied one.
    EXPECT_DOUBLE_EQ(number(stored.value(4)), 4 * 860 + 10 * 185);
    EXPECT_EQ(stored.value(5).toString(), u("600001"));
    EXPECT_EQ(stored.value(6).toString(), u("刘建国"));
    EXPECT_EQ(stored.value(7).toInt(), 2);
    EXPECT_DOUBLE_EQ(number(stored.value(8)), 4 * 860 + 7 * 185);
    EXPECT_DOUBLE_EQ(number(stored.value(9)), 1.0);
    EXPECT_DOUBLE_EQ(number(stored.value(10)), 0.90); // 4735 of 5290
    EXPECT_EQ(supplied("bjcddnr", "A1"), QStringList({ u("4"), u("7") }));
    EXPECT_EQ(text("select memo from bjcddnr where zyh='A1' and bh=2"), u("缺3件"));
    EXPECT_EQ(clientconfig::lastCarrierName(clientconfig::open()), u("顺达物流"));
    // The list was read again.
    ASSERT_TRUE(m_dm.cds_bjcdd->locate(u("zyh"), u("A1")));
    EXPECT_EQ(m_dm.cds_bjcdd->fieldByName(u("zt"))->asString(), u("2"));
}

TEST_F(AfterSalesOrderTest, ChecksStopTheConfirmationBeforeAnythingIsStored)
{
    struct Case
    {
        const char *name;
        const char *carrier;
        int arrivalDays; // after the ship date
        QVariant firstSupplied;
        QVariant secondSupplied;
        const char *message; // nullptr: the question of unprocessed lines, answered No
    };
    const Case cases[] = {
        { "no carrier", "", 0, 4, 10, "请输入运输公司的名称！" },
        { "arrival before shipping", "华宇", -1, 4, 10, "日期输入有误,请检查后再输！" },
        { "nothing processed", " ", 0, 0, 0, "此订单中没有材料经过处理,禁止保存！" },
        { "some unprocessed", "华宇", 0, 4, 0, nullptr },
    };
    for (const Case &test : cases) {
        SCOPED_TRACE(test.name);
        DialogScript script;
        openOrder("A1", script, [&](Tddxbf &window) {
            ClientDataSet &rows = *m_dm.CDS_bjcddnr;
            const QVariant values[] = { test.firstSupplied, test.secondSupplied };
            int index = 0;
            for (rows.first(); !rows.eof(); rows.next()) {
                rows.edit();
                rows.fieldByName(u("ghs"))->setValue(values[index++]);
                rows.post();
            }
            child<QLineEdit>(window, "Edit1")->setText(u(test.carrier));
            auto *arrival = child<QDateEdit>(window, "DateTimePicker2");
            arrival->setDate(QDate(2026, 12, 15).addDays(test.arrivalDays));
            if (test.message)
                script.expectMessage().withTitle(u("警告")).withText(u(test.message));
            else
                script.expectMessage(DialogButton::No)
                    .withTitle(u("警告"))
                    .withText(u("此订单中有材料未处理,真的要保存吗？"))
                    .withIcon(DialogIcon::Warning);
            press(window, "ToolButton6");
            EXPECT_TRUE(window.isVisible());
            window.reject();
        });
        EXPECT_EQ(text("select zt from bjcddml where zyh='A1'"), u("1"));
        EXPECT_EQ(supplied("bjcddnr", "A1"), QStringList({ u(""), u("") }));
    }
}

TEST_F(AfterSalesOrderTest, AnOrderAcceptedMeanwhileIsRefusedAndTheWindowCloses)
{
    DialogScript script;
    openOrder("A1", script, [&](Tddxbf &window) {
        script.expectMessage(DialogButton::Yes);
        script.expectMessage();
        press(window, "ToolButton8");
        child<QLineEdit>(window, "Edit1")->setText(u("顺达物流"));
        run("update bjcddml set zt='2', ysgs='别家' where zyh='A1'");
        script.expectMessage().withTitle(u("警告")).withText(u("该订单已经被他人受理，请检查！"));
        press(window, "ToolButton6");
        EXPECT_FALSE(window.isVisible());
    });
    EXPECT_EQ(text("select ysgs from bjcddml where zyh='A1'"), u("别家"));
    EXPECT_EQ(supplied("bjcddnr", "A1"), QStringList({ u(""), u("") }));
}

TEST_F(AfterSalesOrderTest, TheServerRefusesAShipmentOfAnOrderChangedSinceItWasRead)
{
    struct Case
    {
        const char *name;
        const char *change; // what another user did after the order was read
    };
    const Case cases[] = {
        { "accepted elsewhere", "update bjcddml set zt='2' where zyh='A1'" },
        { "a line changed", "update bjcddnr set ghs=1 where zyh='A1' and bh=1" },
    };
    for (const Case &test : cases) {
        SCOPED_TRACE(test.name);
        ClientDataSet &header = *m_dm.CDS_bjcddml;
        header.close();
        header.setCommandText(u("select * from bjcddml where zyh='A1'"));
        header.open();
        ClientDataSet &lines = *m_dm.CDS_bjcddnr;
        lines.first();
        lines.edit();
        lines.fieldByName(u("ghs"))->setValue(4);
        lines.post();
        header.edit();
        header.fieldByName(u("zt"))->setValue(u("2"));
        header.fieldByName(u("ysgs"))->setValue(u("顺达物流"));
        header.post();
        run(test.change);
        QVariant result;
        EXPECT_FALSE(m_dm.bjcddfy(header.data(), lines.data(), result));
        EXPECT_EQ(result, QVariant(false));
        EXPECT_EQ(text("select ysgs from bjcddml where zyh='A1'"), QString());
        run("update bjcddml set zt='1' where zyh='A1'");
        run("update bjcddnr set ghs=null where zyh='A1'");
    }
}

TEST_F(AfterSalesOrderTest, AStateOtherThanNotAcceptedLeavesAcceptanceOff)
{
    DialogScript script;
    openOrder("A2", script, [&](Tddxbf &window) {
        EXPECT_EQ(child<QLabel>(window, "Label_zt")->text(), u("已受理"));
        EXPECT_FALSE(child<QAbstractButton>(window, "ToolButton8")->isEnabled());
        EXPECT_FALSE(child<QAbstractButton>(window, "ToolButton6")->isEnabled());
        window.reject();
    });
}

TEST_F(AfterSalesOrderTest, PartPicturesComeThroughTheCache)
{
    fileservers::HttpTestServer::Options options;
    options.filesOnly = true;
    fileservers::HttpTestServer http(options);
    ASSERT_TRUE(http.isRunning()) << http.error().toStdString();
    FileTransferSettings settings = fileTransferSettings();
    settings.httpPort = http.port();
    setFileTransferSettings(settings);
    m_dm.ServerAddress = http.host();
    m_dm.PictureDir = u("xev/tp/");
    QImage picture(40, 30, QImage::Format_RGB32);
    picture.fill(Qt::blue);
    QDir().mkpath(http.root() + u("/xev/tp"));
    ASSERT_TRUE(picture.save(http.root() + u("/xev/tp/p1.jpg"), "JPG"));

    DialogScript script;
    openOrder("A1", script, [&](Tddxbf &window) {
        ClientDataSet &rows = *m_dm.CDS_bjcddnr;
        rows.first();
        script.expectModal<TForm_tp>([](TForm_tp &viewer) {
            EXPECT_EQ(viewer.windowTitle(), u("图片----P1"));
            EXPECT_TRUE(viewer.hasPicture());
            viewer.accept();
        });
        press(window, "ToolButton1");
        EXPECT_TRUE(QFile::exists(partPictureFile(u("20260601"), u("p1.jpg"))));
        // A part without a picture name, and one whose download fails, show no viewer.
        rows.next();
        script.expectMessage().withTitle(u("提示")).withText(u("没有找到该备件的图片！"));
        press(window, "ToolButton1");
        window.reject();
    });
    ASSERT_TRUE(m_dm.cds_bjcdd->locate(u("zyh"), u("A2")));
    openOrder("A2", script, [&](Tddxbf &window) {
        script.expectMessage().withText(u("没有找到该备件的图片！"));
        press(window, "ToolButton1");
        EXPECT_FALSE(QFile::exists(partPictureFile(u("20260602"), u("p3.jpg"))));
        window.reject();
    });
    setFileTransferSettings(FileTransferSettings());
}

TEST(PartPictureTest, CacheNamesStayInsideTheCacheFolder)
{
    EXPECT_EQ(partPictureFile(u(" 20260601 "), u(" p1.jpg ")),
        partPictureFolder() + u("/20260601_p1.jpg"));
    EXPECT_EQ(QFileInfo(partPictureFile(u("2026"), u("../../x.jpg"))).absolutePath(),
        QFileInfo(partPictureFolder() + u("/a")).absolutePath());
    EXPECT_TRUE(partPictureFile(u("2026"), u("  ")).isEmpty());
    EXPECT_TRUE(partPictureFile(u("2026"), u("..")).isEmpty());
    const QUrl url = partPictureUrl(u("10.1.2.3"), u("xev/tp/"), u("a#b.jpg"), 80);
    EXPECT_EQ(url.host(), u("10.1.2.3"));
    EXPECT_EQ(url.path(), u("/xev/tp/a#b.jpg"));
}

} // namespace
