/*
 * Drives the work-order list window TForm_fzgdgl against the fixture's server after seeding
 * stations, orders and per-unit shares. The tests type into the search panel by object name, call
 * the window's handlers directly and read results back from the data module's cds_fzgd set.
 * DialogScript holds the expected message, save-file and modal-window calls, so each handler's
 * dialogs are answered without a user and must be queued before the call that shows them. Covered
 * are the supplier filter, each condition, a rejected numeric input, the province list, title
 * sorting, xls export and the viewer TForm_fzgd with its borne amounts and paging.
 */
#include "tests/workflows/workflowserverfixture.h"

#include "platform/dialogs/dialogscript.h"
#include "platform/sheet/xlsreader.h"
#include "platform/widgets/datagrid.h"
#include "platform/widgets/lazycombobox.h"
#include "platform/widgets/maskedlineedit.h"
#include "platform/widgets/waitarea.h"
#include "tests/support/testfolders.h"
#include "workflows/stationpicker.h"
#include "workflows/workorderlistwindow.h"
#include "workflows/workorderviewer.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

namespace {

class WorkOrderTest : public WorkflowServerTest
{
protected:
    void SetUp() override
    {
        WorkflowServerTest::SetUp();
        // Per-supplier coefficients: the signed-in supplier 100856 has 0.3, which the viewer
        // multiplies into each of its amounts.
        run("insert into bjzzc (bjzzcdm, bjzzcmc, gsspxs) values ('100856', '华锐制动', 0.3), "
            "('100931', '恒达电器', 1)");
        // Station 11001 has a blank province so the province list can be shown to skip it.
        run("insert into fwzk (fwzh, fwzjc, szsf) values ('37001', '济南鸿通', '山东'), "
            "('44001', '广州粤通', '广东'), ('32001', '南京宁安', '江苏'), "
            "('37002', '青岛海顺', '山东'), ('11001', '北京京顺', ' ')");
        // FZ3 has only another unit's share and FZ4 is not approved: neither is ever listed.
        run("insert into fzgd (fwzh, fzdh, zt, xh, lzrq, xslc, pjfyfs, zrlx, gzlx, bckhfy, "
            "jtfspdh, clrmc, clsj) values "
            "('37001', 'FZ1', '5', 'TV6451B', '20250820', 23500, '1010', 0, 2, 150.00, 'JT1', "
            "'韩冰', '20261203143000'), "
            "('44001', 'FZ2', '5', 'TV7152A', '20240101', 9000, '0100', 1, 0, 80.50, 'JT2', '', "
            "''), "
            "('32001', 'FZ3', '5', 'TV6451B', '20250820', 23500, '1111', 0, 2, 0, '', '', ''), "
            "('37001', 'FZ4', '4', 'TV6451B', '20250820', 23500, '1111', 0, 2, 0, '', '', ''), "
            "('37001', 'FZ5', '5', 'TV7182E', '20251231', 30000, '0010', 0, 3, 0, 'JT5', '', '')");
        // Each row is one unit's share of an order; FZ2 and FZ5 each have a second unit, which the
        // responsible-unit filter and the viewer's own-row rule rely on.
        run("insert into fzgdzrhf (fwzh, fzdh, dwdm, zrdwmc, cdje, jsbh, memo) values "
            "('37001', 'FZ1', '100856', '华锐制动', 123.45, 'JS1', '制动盘'), "
            "('44001', 'FZ2', '100856', '华锐制动', 10.00, '', ''), "
            "('44001', 'FZ2', '100931', '恒达电器', 5.00, '', ''), "
            "('32001', 'FZ3', '100931', '恒达电器', 7.00, '', ''), "
            "('37001', 'FZ4', '100856', '华锐制动', 1.00, '', ''), "
            "('37001', 'FZ5', '100856', '华锐制动', 20.00, '', ''), "
            "('37001', 'FZ5', '44001', '广州粤通', 8.00, '', '')");
        m_window = new TForm_fzgdgl(m_dm);
        m_window->show();
    }

    void TearDown() override
    {
        // m_window is a QPointer, so it reads null when closing has already deleted the window,
        // and deleting a null pointer does nothing.
        delete m_window.data();
        WorkflowServerTest::TearDown();
    }

    template <typename T> T *child(const char *name)
    {
        // A missing name is reported as a failure naming the child.
        T *found = m_window->findChild<T *>(QString::fromLatin1(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }

    void type(const char *name, const QString &value) { child<QLineEdit>(name)->setText(value); }

    QStringList numbers()
    {
        ClientDataSet &orders = *m_dm.cds_fzgd;
        QStringList values;
        // Before any search, or after a failed one, the set is inactive and the list is empty.
        if (!orders.isActive())
            return values;
        const int column = orders.fieldByName(QStringLiteral("fzdh"))->index();
        for (int row = 0; row < orders.recordCount(); ++row)
            values << orders.textAt(row, column);
        // Sorted so comparisons depend neither on the server's row order nor on grid sorting.
        values.sort();
        return values;
    }

    QStringList searched()
    {
        m_window->search_btnClick();
        return numbers();
    }

    QPointer<TForm_fzgdgl> m_window;
    DialogScript m_dialogs;
};

TEST_F(WorkOrderTest, ListsOnlyApprovedOrdersInWhichTheSupplierBearsAShare)
{
    EXPECT_EQ(m_window->windowTitle(), QStringLiteral("分责工单"));
    // The count label stays hidden until a search has run.
    EXPECT_FALSE(child<QLabel>("count_lbl")->isVisibleTo(m_window));
    EXPECT_EQ(searched(), (QStringList { "FZ1", "FZ2", "FZ5" }));
    EXPECT_EQ(child<QLabel>("count_lbl")->text(), QStringLiteral("共【3】份"));
    EXPECT_TRUE(child<QLabel>("count_lbl")->isVisibleTo(m_window));
    EXPECT_TRUE(child<WaitArea>("wait_pbx")->text().isEmpty());
    DataGrid *grid = m_window->grid();
    EXPECT_EQ(grid->columnCount(), 12);
    // Sorting by number puts FZ1 in row 0 for the cell checks below.
    m_dm.cds_fzgd->setIndexFieldNames(QStringLiteral("fzdh"));
    // Stored values are shown through display formatting: zt as a state caption, lzrq with
    // slashes, clsj with slashes and colons.
    EXPECT_EQ(
        grid->cellLook(0, grid->columnOf(QStringLiteral("zt"))).text, QStringLiteral("已审批"));
    EXPECT_EQ(grid->cellLook(0, grid->columnOf(QStringLiteral("lzrq"))).text,
        QStringLiteral("2025/08/20"));
    EXPECT_EQ(grid->cellLook(0, grid->columnOf(QStringLiteral("clsj"))).text,
        QStringLiteral("2026/12/03 14:30:00"));
}

TEST_F(WorkOrderTest, ConditionsAndRangePairsNarrowTheSearch)
{
    // Edit1 takes the station number, so a padded 37001 finds FZ1 and FZ5; unit 100931 leaves FZ2,
    // the only supplier order it shares; 80.5 matches the stored 80.50 as a number.
    const struct
    {
        const char *edit;
        const char *value;
        QStringList expected;
    } inputs[] = {
        { "Edit1", " 37001 ", { "FZ1", "FZ5" } },
        { "fwzjc_edt", "广州粤通", { "FZ2" } },
        // Another responsible unit narrows within the supplier's orders.
        { "dwdm_edt", "44001", { "FZ5" } },
        { "dwdm_edt", "100931", { "FZ2" } },
        { "xslc1_edt", "23500", { "FZ1" } },
        { "xslc1_edt", " 9000 ", { "FZ2" } },
        { "xslc2_edt", "10000", {} }, // a second value alone is ignored
        { "bckhfy1_edt", "80.5", { "FZ2" } },
        { "jtfspdh1_edt", "JT1", { "FZ1" } },
    };
    for (const auto &input : inputs) {
        QLineEdit *edit = child<QLineEdit>(input.edit);
        edit->setText(QString::fromUtf8(input.value));
        QStringList expected = input.expected;
        // An empty expectation stands for the unfiltered three orders.
        if (expected.isEmpty())
            expected = { "FZ1", "FZ2", "FZ5" };
        EXPECT_EQ(searched(), expected) << input.edit << " " << input.value;
        edit->clear();
    }

    type("xslc1_edt", QStringLiteral("10000"));
    type("xslc2_edt", QStringLiteral("30000"));
    // The inclusive range 10000 to 30000 takes FZ1 at 23500 and FZ5 at 30000 but not FZ2 at 9000.
    EXPECT_EQ(searched(), (QStringList { "FZ1", "FZ5" }));
    type("xslc1_edt", QString());
    type("xslc2_edt", QString());

    auto *from = child<MaskedLineEdit>("lzrq1_edt");
    auto *to = child<MaskedLineEdit>("lzrq2_edt");
    // setStoredText takes the bare digits, and editText shows them through the mask with slashes.
    from->setStoredText(QStringLiteral("20250101"));
    to->setStoredText(QStringLiteral("20251231"));
    EXPECT_EQ(from->editText(), QStringLiteral("2025/01/01"));
    EXPECT_EQ(searched(), (QStringList { "FZ1", "FZ5" }));
    to->setStoredText(QString());
    // With the to value cleared, the from value compares equal, which only FZ2's lzrq matches.
    from->setStoredText(QStringLiteral("20240101"));
    EXPECT_EQ(searched(), (QStringList { "FZ2" }));
    from->setStoredText(QString());

    const struct
    {
        const char *combo;
        const char *text;
        QStringList expected;
    } lists[] = {
        // FZ1 marks ways 1 and 3, FZ2 way 2, FZ5 way 3.
        { "pjfyfs_cbb", "常规订购", { "FZ1", "FZ5" } },
        { "pjfyfs_cbb", "配件联系直发", { "FZ2" } },
        { "pjfyfs_cbb", "三包联系直发", {} },
        { "zrlx_cbb", "不含配件责任", { "FZ2" } },
        { "gzlx_cbb", "其他", { "FZ5" } },
        { "gzlx_cbb", "电器故障", { "FZ1" } },
    };
    // Here an empty list really means no rows: no listed order marks way 4.
    for (const auto &list : lists) {
        auto *combo = child<QComboBox>(list.combo);
        combo->setCurrentText(QString::fromUtf8(list.text));
        EXPECT_EQ(searched(), list.expected) << list.combo << " " << list.text;
        // Index 0 must add no condition, or later cases would be narrowed twice.
        combo->setCurrentIndex(0);
    }
}

TEST_F(WorkOrderTest, ANumericRangeInputThatIsNoNumberFailsTheSearchAndReachesNoSql)
{
    // A first good search makes the set active, so its inactive state below shows the failed
    // search closed it.
    m_window->search_btnClick();
    type("xslc1_edt", QStringLiteral("1 or 1=1"));
    m_dialogs.expectMessage()
        .withTitle(QStringLiteral("提示"))
        .withIcon(DialogIcon::Information)
        .withText(QStringLiteral("检索数据失败，请重试！"));
    m_window->search_btnClick();
    EXPECT_FALSE(m_dm.cds_fzgd->isActive());
    EXPECT_FALSE(child<QLabel>("count_lbl")->isVisibleTo(m_window));
    EXPECT_TRUE(child<WaitArea>("wait_pbx")->text().isEmpty());
    // The log entry names the failing range by its caption.
    EXPECT_TRUE(exeLogText().contains(QStringLiteral("分责工单检索数据出错：行使里程")))
        << exeLogText().toStdString();
    // The rejected text never reaches the data set's command.
    EXPECT_FALSE(m_dm.cds_fzgd->commandText().contains(QStringLiteral("1=1")));
}

TEST_F(WorkOrderTest, TheProvinceListIsReloadedFromTheStationsOnEveryDropDown)
{
    auto *provinces = child<LazyComboBox>("szsf_cbb");
    auto items = [&] {
        // The list fills when it drops down, so each call opens and closes the popup to load it.
        provinces->showPopup();
        provinces->hidePopup();
        QStringList texts;
        for (int i = 0; i < provinces->count(); ++i)
            texts << provinces->itemText(i);
        return texts;
    };
    const QStringList first = items();
    // Five stations give three provinces: the duplicate is merged and the blank one skipped.
    EXPECT_EQ(first.size(), 3);
    EXPECT_TRUE(first.contains(QStringLiteral("山东")));
    EXPECT_FALSE(first.contains(QStringLiteral(" ")));
    run("insert into fwzk (fwzh, fwzjc, szsf) values ('51001', '成都蜀通', '四川')");
    // A station added after the first load shows up at the next drop-down.
    EXPECT_EQ(items().size(), 4);
    provinces->setCurrentText(QStringLiteral("广东"));
    EXPECT_EQ(searched(), (QStringList {})); // the test orders carry no province
}

TEST_F(WorkOrderTest, ATitleClickSortsAndASecondReversesFromTheFirstRow)
{
    m_window->search_btnClick();
    ClientDataSet &orders = *m_dm.cds_fzgd;
    DataGrid *grid = m_window->grid();
    const int mileage = grid->columnOf(QStringLiteral("xslc"));
    auto firstNumber
        = [&] { return orders.textAt(0, orders.fieldByName(QStringLiteral("fzdh"))->index()); };
    // The first click sorts ascending by xslc, putting FZ2 with 9000 first.
    emit grid->titleClicked(mileage, QStringLiteral("xslc"));
    EXPECT_EQ(firstNumber(), QStringLiteral("FZ2"));
    orders.last();
    // A second click on the same title reverses the order, putting FZ5 with 30000 first, and
    // returns to record 1 though the cursor was on the last.
    emit grid->titleClicked(mileage, QStringLiteral("xslc"));
    EXPECT_EQ(firstNumber(), QStringLiteral("FZ5"));
    EXPECT_EQ(orders.recNo(), 1);
    // A new search starts unsorted.
    m_window->search_btnClick();
    // Both the field list and any named index are cleared.
    EXPECT_TRUE(orders.indexFieldNames().isEmpty());
    EXPECT_TRUE(orders.indexName().isEmpty());
}

TEST_F(WorkOrderTest, ExportNeedsRowsAndACancelledDialogEndsIt)
{
    m_window->dc_btnClick(); // no dialog before a search
    m_window->search_btnClick();
    m_dialogs.expectSaveFileCancelled();
    m_window->dc_btnClick(); // and no message after the cancel
}

TEST_F(WorkOrderTest, ExportReadsBackWithTheGridsTitlesAndShownTexts)
{
    m_window->search_btnClick();
    // Sorting by number fixes the sheet's row order, so FZ1 lands in row 1 and FZ5 in row 3.
    m_dm.cds_fzgd->setIndexFieldNames(QStringLiteral("fzdh"));
    const QString file
        = testfolders::freshFolder(QStringLiteral("workorderexport")) + QStringLiteral("/分责.xls");
    // Both dialogs are queued before the click, in the order the handler shows them.
    m_dialogs.expectSaveFile(file).withTitle(QStringLiteral("导出到Excel"));
    m_dialogs.expectMessage().withTitle(QStringLiteral("提示"));
    m_window->dc_btnClick();
    ASSERT_FALSE(m_dialogs.calls().isEmpty());
    EXPECT_EQ(m_dialogs.calls().first().file.filter,
        QStringLiteral("Microsoft Excel 工作表(*.xls)|*.xls"));

    sheet::XlsReader reader;
    ASSERT_TRUE(reader.open(file)) << reader.errorString().toStdString();
    const QList<sheet::Row> rows = reader.readSheet(0);
    // One title row plus the three orders.
    ASSERT_EQ(rows.size(), 4);
    QStringList titles;
    for (const QVariant &cell : rows.first())
        titles << cell.toString();
    EXPECT_EQ(titles,
        (QStringList { "服务站号", "分责单号", "状态", "省份", "型号", "VIN号", "发动机号",
            "购车日期", "行驶里程", "车牌号", "处理人", "处理时间" }));
    EXPECT_EQ(rows[1].value(1).toString(), QStringLiteral("FZ1"));
    // Cells hold the shown texts, such as the state caption rather than the stored zt.
    EXPECT_EQ(rows[1].value(2).toString(), QStringLiteral("已审批"));
    EXPECT_EQ(rows[1].value(10).toString(), QStringLiteral("韩冰"));
    EXPECT_EQ(rows[3].value(1).toString(), QStringLiteral("FZ5"));
}

TEST_F(WorkOrderTest, TheViewerShowsTheSuppliersRowsWithItsAmountAndPagesWithinTheList)
{
    m_window->open_btnClick(); // nothing before a search
    m_window->search_btnClick();
    m_dm.cds_fzgd->setIndexFieldNames(QStringLiteral("fzdh"));
    m_dm.cds_fzgd->first();
    m_dialogs.expectModal<TForm_fzgd>([&](TForm_fzgd &viewer) {
        EXPECT_EQ(viewer.windowTitle(), QStringLiteral("分责工单"));
        EXPECT_EQ(viewer.stateLabel()->text(), QStringLiteral("已审批"));
        // FZ1's share 123.45 times the supplier's coefficient 0.3 gives 37.035.
        EXPECT_EQ(viewer.totalLabel()->text(), QStringLiteral("37.035"));
        auto *stationName = viewer.findChild<QLineEdit *>(QStringLiteral("DBEdit_fwzjc"));
        ASSERT_NE(stationName, nullptr);
        EXPECT_EQ(stationName->text(), QStringLiteral("济南鸿通"));
        EXPECT_TRUE(stationName->isReadOnly());
        DataGrid *rows = viewer.grid();
        const int amount = rows->columnOf(QStringLiteral("cdje"));
        EXPECT_EQ(rows->columnTitle(amount), QStringLiteral("承担金额"));
        const CellLook look = rows->cellLook(0, amount);
        EXPECT_EQ(look.text, QStringLiteral("37.035"));
        EXPECT_EQ(look.color, QColor(0, 128, 0));
        EXPECT_TRUE(look.alignment & Qt::AlignHCenter);
        // Red only in the selected cell while the grid has the focus.
        rows->clearFocus();
        EXPECT_EQ(rows->cellLook(0, amount, true).color, QColor(0, 128, 0));
        // The offscreen platform cannot activate a window on request, and it leaves the
        // viewer inactive once the list window has been active a while.
        QT_WARNING_PUSH
        QT_WARNING_DISABLE_DEPRECATED
        QApplication::setActiveWindow(&viewer);
        QT_WARNING_POP
        ASSERT_TRUE(viewer.isActiveWindow());
        rows->setFocus();
        EXPECT_EQ(rows->cellLook(0, amount, true).color, QColor(255, 0, 0));

        viewer.ToolButton1Click(); // the first order stays
        EXPECT_EQ(m_dm.cds_fzgd->recNo(), 1);
        viewer.ToolButton2Click();
        // FZ2's share 10.00 × 0.3 shows as 3.
        EXPECT_EQ(viewer.totalLabel()->text(), QStringLiteral("3"));
        EXPECT_EQ(stationName->text(), QStringLiteral("广州粤通"));
        // Only the supplier's own row of the two.
        EXPECT_EQ(m_dm.cds_fzgdzrhf->recordCount(), 1);
        viewer.ToolButton2Click();
        viewer.ToolButton2Click(); // the last order stays
        EXPECT_EQ(m_dm.cds_fzgd->recNo(), 3);
        // FZ5's share 20.00 × 0.3 shows as 6; the share of unit 44001 on FZ5 is not counted.
        EXPECT_EQ(viewer.totalLabel()->text(), QStringLiteral("6"));
        viewer.close();
    });
    m_window->open_btnClick();
    // After the viewer closes, the share set is closed and writable again, while the list keeps
    // its three rows and the record the viewer paged to.
    EXPECT_FALSE(m_dm.cds_fzgdzrhf->isActive());
    EXPECT_FALSE(m_dm.cds_fzgdzrhf->isReadOnly());
    EXPECT_EQ(m_dm.cds_fzgd->recordCount(), 3);
    EXPECT_EQ(m_dm.cds_fzgd->recNo(), 3);
}

TEST_F(WorkOrderTest, ACoefficientOfOneShowsTheStoredAmounts)
{
    // With a coefficient of 1 the shown amount keeps the stored cdje unchanged.
    run("update bjzzc set gsspxs = 1 where bjzzcdm = '100856'");
    m_window->search_btnClick();
    // Positions the list on FZ1, whose share the viewer must then show.
    ASSERT_TRUE(m_dm.cds_fzgd->locate(QStringLiteral("fzdh"), QStringLiteral("FZ1")));
    m_dialogs.expectModal<TForm_fzgd>([&](TForm_fzgd &viewer) {
        EXPECT_EQ(viewer.totalLabel()->text(), QStringLiteral("123.45"));
        EXPECT_EQ(viewer.grid()->cellLook(0, viewer.grid()->columnOf(QStringLiteral("cdje"))).text,
            QStringLiteral("123.45"));
        viewer.close();
    });
    // A double click on the grid opens the viewer as the open button does.
    emit m_window->grid()->cellDoubleClicked(0, 0);
}

TEST_F(WorkOrderTest, TheStationPickerFillsTheStationNumberAndClosingClosesTheDataSets)
{
    m_dialogs.expectModal<Tform_fwzcx>([&](Tform_fwzcx &picker) {
        // Double-clicking the station number edit opens the picker aimed at that edit for the
        // code, with no name target.
        EXPECT_EQ(picker.codeTarget.data(), child<QLineEdit>("Edit1"));
        EXPECT_EQ(picker.nameTarget.data(), nullptr);
        picker.reject();
    });
    QTest::mouseDClick(child<QLineEdit>("Edit1"), Qt::LeftButton);

    m_window->search_btnClick();
    ASSERT_TRUE(m_dm.cds_fzgd->isActive());
    m_window->close();
    // Closing may delete the window, which the QPointer then reports as null.
    EXPECT_TRUE(m_window.isNull() || !m_window->isVisible());
    EXPECT_FALSE(m_dm.cds_fzgd->isActive());
}

} // namespace
