/*
 * Exercises DataGrid over the stock dataset. A column table sets titles, widths, alignment,
 * colours and hidden columns, and cellLook returns what a cell shows, with an optional cell hook
 * adjusting text, colour and offset. The grid's current row and the dataset cursor drive each
 * other both ways: across two grids on one dataset, and for a grid held back on a hidden tab.
 * Edits go through the dataset with byte limits, masks and error reports. Read-only can be set per
 * column, per grid or per dataset, and a column's context menu wins over the grid's.
 */
#include "platform/widgets/datagrid.h"
#include "platform/widgets/gridmodel.h"
#include "platform/widgets/inputlineedit.h"
#include "platform/widgets/maskedlineedit.h"
#include "tests/platform/widgets/widgetfixture.h"

#include <QContextMenuEvent>
#include <QHeaderView>
#include <QImage>
#include <QMenu>
#include <QPointer>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTest>
#include <gtest/gtest.h>

using namespace widgettest;

namespace {

const QColor red(255, 0, 0);

// The purchaser stock query's state column: the word in red at (10, 3) over the blanked
// cell, never in the selected cell.
void paintState(const CellContext &cell, CellLook &look)
{
    // Returns early for other columns, for a cell with no field, and for the selected cell,
    // leaving the look as the grid built it.
    if (!cell.field || cell.field->name() != QStringLiteral("zt") || cell.selected)
        return;
    const QString code = cell.string(QStringLiteral("zt"));
    // A code other than '1' or '0' gives empty text, yet colour and offset are still set. Row 3
    // shows this: its text is empty and its offset is (10, 3).
    look.text = code == QStringLiteral("1") ? QStringLiteral("正常")
        : code == QStringLiteral("0")       ? QStringLiteral("禁用")
                                            : QString();
    look.color = red;
    look.textOffset = QPoint(10, 3);
}

// Five columns in the order zt, clh, clmc, kcl, cgy. A column given only a field name takes its
// title from the field, as clmc's '配件名称' shows. cgy stays in the table but is hidden, so it still
// counts as column 4.
QVector<GridColumn> stockColumns()
{
    GridColumn state { QStringLiteral("zt"), QStringLiteral("状态"), 80 };
    GridColumn part { QStringLiteral("clh"), QStringLiteral("配件编号"), 90 };
    part.titleAlignment = Qt::AlignCenter;
    GridColumn name { QStringLiteral("clmc") }; // title from the field
    GridColumn stock { QStringLiteral("kcl"), QStringLiteral("库存量"), 60 };
    stock.alignment = Qt::AlignCenter;
    stock.background = QColor(201, 225, 223);
    GridColumn buyer { QStringLiteral("cgy"), QStringLiteral("采购员") };
    buyer.visible = false;
    return { state, part, name, stock, buyer };
}

// Enter in a cell editor commits through a queued call, which the event loop delivers.
void commit(QWidget *editor)
{
    QTest::keyClick(editor, Qt::Key_Return);
    // Running queued events makes the committed text reach the field before the next check.
    QCoreApplication::processEvents();
}

// Counts the strongly red pixels in rect, edges included. The loose limits accept shades near pure
// red, such as the edges of drawn text. topLeft receives the smallest x and the smallest y found,
// each on its own, and it stays at the rect's bottom-right corner when no pixel matches.
int redPixels(const QImage &image, const QRect &rect, QPoint *topLeft = nullptr)
{
    int count = 0;
    QPoint first(rect.right(), rect.bottom());
    for (int y = rect.top(); y <= rect.bottom(); ++y)
        for (int x = rect.left(); x <= rect.right(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (c.red() > 200 && c.green() < 90 && c.blue() < 90) {
                ++count;
                first.setX(std::min(first.x(), x));
                first.setY(std::min(first.y(), y));
            }
        }
    if (topLeft)
        *topLeft = first;
    return count;
}

// Each test gets a fresh dataset and a 600 by 240 grid already bound to the dataset and laid out
// with stockColumns.
class DataGridTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        makeStock(ds);
        grid.resize(600, 240);
        grid.setDataSet(&ds);
        grid.setColumns(stockColumns());
    }

    QModelIndex cell(int row, int column) const { return grid.model()->index(row, column); }

    ClientDataSet ds { QStringLiteral("cds_cgycx") };
    DataGrid grid;
};

// The second pass runs after close and setData with the same packet, so every check must hold
// again once the model has been reset. columnOf matches 'KCL' to kcl whatever the case.
TEST_F(DataGridTest, AppliesTheColumnTableAndKeepsItAcrossAReopen)
{
    for (int pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE(pass);
        ASSERT_EQ(grid.columnCount(), 5);
        const QAbstractItemModel *model = grid.model();
        EXPECT_EQ(model->headerData(0, Qt::Horizontal).toString(), QStringLiteral("状态"));
        EXPECT_EQ(model->headerData(2, Qt::Horizontal).toString(), QStringLiteral("配件名称"));
        EXPECT_EQ(
            model->headerData(1, Qt::Horizontal, Qt::TextAlignmentRole).value<Qt::Alignment>(),
            Qt::AlignCenter);
        EXPECT_EQ(grid.columnWidth(0), 80);
        EXPECT_EQ(grid.columnWidth(3), 60);
        EXPECT_TRUE(grid.isColumnHidden(4));
        const CellLook stock = grid.cellLook(1, 3);
        EXPECT_EQ(stock.text, QStringLiteral("7"));
        EXPECT_EQ(stock.alignment, Qt::AlignCenter);
        EXPECT_EQ(stock.background, QColor(201, 225, 223));
        EXPECT_EQ(grid.cellLook(1, 0).text, QString()); // the blanked state code
        EXPECT_EQ(grid.columnOf(QStringLiteral("KCL")), 3);
        // Closing and opening again resets the model, which must not lose the layout.
        const DataPacket packet = ds.data();
        ds.close();
        ds.setData(packet);
    }
}

// cellLook reads any row without painting, and a third argument of true asks for the selected
// look, where paintState leaves the text empty.
TEST_F(DataGridTest, CellHookGivesTheStateTextWithoutPaintingAndPaintsItAtTheOffset)
{
    grid.setCellHook(paintState);
    // What an export reads: no painting, never selected.
    const struct
    {
        int row;
        QString text;
    } cases[] = {
        { 0, QStringLiteral("正常") },
        { 1, QStringLiteral("禁用") },
        { 2, QStringLiteral("正常") },
        { 3, QString() },
    };
    // The cursor is placed on record 2 to show that reading rows 0 to 3 leaves it there.
    ds.setRecNo(2);
    for (const auto &c : cases) {
        const CellLook look = grid.cellLook(c.row, 0);
        EXPECT_EQ(look.text, c.text) << c.row;
        EXPECT_EQ(look.textOffset, std::optional<QPoint>(QPoint(10, 3)));
    }
    EXPECT_EQ(ds.recNo(), 2); // reading other rows left the cursor alone
    EXPECT_EQ(grid.cellLook(0, 0, true).text, QString());
    ds.first();

    // Record 1 is current, so cell (0, 0) is selected and stays free of red. Row 1's state is
    // '禁用', which is painted at least 10 and 3 pixels in from the cell's top-left corner.
    grid.show();
    ASSERT_EQ(ds.recNo(), 1);
    ASSERT_TRUE(grid.selectionModel()->isSelected(cell(0, 0)));
    const QImage image = grid.viewport()->grab().toImage();
    QPoint topLeft;
    const QRect disabled = grid.visualRect(cell(1, 0));
    EXPECT_GT(redPixels(image, disabled, &topLeft), 10);
    EXPECT_GE(topLeft.x(), disabled.left() + 10);
    EXPECT_GE(topLeft.y(), disabled.top() + 3);
    EXPECT_EQ(redPixels(image, grid.visualRect(cell(0, 0))), 0); // the selected cell
    EXPECT_EQ(redPixels(image, grid.visualRect(cell(3, 0))), 0); // no state
    EXPECT_EQ(redPixels(image, grid.visualRect(cell(1, 1))), 0); // other columns
}

// Through the context the hook reads kcl, a field other than the cell's own, so a whole row is
// coloured. Rows 2 and 3 have stock below 3 and row 0 does not.
TEST_F(DataGridTest, CellHookColoursWholeRowsFromTheRowsValues)
{
    // Rows short of stock get a background in every column but the selected cell.
    grid.setCellHook([](const CellContext &cell, CellLook &look) {
        if (!cell.selected && cell.value(QStringLiteral("kcl")).toInt() < 3)
            look.background = QColor(221, 165, 223);
    });
    const QColor shortOfStock(221, 165, 223);
    for (int column = 0; column < 4; ++column) {
        EXPECT_EQ(grid.cellLook(2, column).background, shortOfStock) << column;
        EXPECT_EQ(grid.cellLook(3, column).background, shortOfStock) << column;
        EXPECT_NE(grid.cellLook(0, column).background, shortOfStock) << column;
    }
    // The selected look of row 3 gets no background, because the hook skips selected cells.
    EXPECT_FALSE(grid.cellLook(3, 1, true).background.isValid());
    EXPECT_EQ(grid.cellLook(1, 3).background, QColor(201, 225, 223)); // the column's own
}

// titleClicked carries the column index and the field name, and cellDoubleClicked carries the row
// and the column. With the grid read-only, the double click leaves the dataset in Browse.
TEST_F(DataGridTest, TitleClickAndDoubleClickNameTheColumnAndTheRow)
{
    grid.setReadOnly(true);
    grid.show();
    QSignalSpy titles(&grid, &DataGrid::titleClicked);
    QSignalSpy doubles(&grid, &DataGrid::cellDoubleClicked);

    QHeaderView *header = grid.horizontalHeader();
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
        QPoint(header->sectionViewportPosition(3) + 5, header->height() / 2));
    ASSERT_EQ(titles.count(), 1);
    EXPECT_EQ(titles[0][0].toInt(), 3);
    EXPECT_EQ(titles[0][1].toString(), QStringLiteral("kcl"));

    // A real double click: a click, then the double-click event and its release.
    const QPoint at = grid.visualRect(cell(2, 1)).center();
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(grid.viewport(), Qt::LeftButton, {}, at);
    ASSERT_EQ(doubles.count(), 1);
    EXPECT_EQ(doubles[0][0].toInt(), 2);
    EXPECT_EQ(doubles[0][1].toInt(), 1);
    EXPECT_EQ(ds.recNo(), 3); // the click moved the cursor before the double click
    EXPECT_EQ(ds.state(), DataSetState::Browse);
}

// Moving either grid moves the dataset cursor, and the other grid follows to the same row while
// keeping its own current column. The row-select grid selects the whole row.
TEST_F(DataGridTest, TwoGridsOnOneDataSetShareItsCursor)
{
    DataGrid other;
    other.setDataSet(&ds);
    other.setRowSelect(true);
    other.setColumns({ { QStringLiteral("clmc") }, { QStringLiteral("kcl") } });

    grid.setCurrentIndex(cell(2, 1));
    EXPECT_EQ(ds.recNo(), 3);
    EXPECT_EQ(other.currentIndex().row(), 2);
    EXPECT_TRUE(other.selectionModel()->isRowSelected(2, {}));

    other.setCurrentIndex(other.model()->index(1, 0));
    EXPECT_EQ(ds.recNo(), 2);
    EXPECT_EQ(grid.currentIndex(), cell(1, 1)); // keeps its column

    ds.last();
    EXPECT_EQ(grid.currentIndex().row(), 3);
    EXPECT_EQ(other.currentIndex().row(), 3);
}

// A grid on a page out of sight takes a whole change of its rows when its page comes to the
// front; meanwhile it changes nothing of the dataset's cursor and its cells still read as shown.
TEST_F(DataGridTest, AGridOutOfSightTakesItsRowsWhenShown)
{
    QTabWidget tabs;
    auto *front = new DataGrid;
    auto *behind = new DataGrid;
    tabs.addTab(front, QStringLiteral("front"));
    tabs.addTab(behind, QStringLiteral("behind"));
    for (DataGrid *each : { front, behind }) {
        each->setDataSet(&ds);
        each->setColumns(stockColumns());
    }
    tabs.show();
    ASSERT_EQ(behind->model()->rowCount(), 4);

    ds.setFilter(QStringLiteral("kcl > 1"));
    ds.setFiltered(true); // A100, B200, D400
    ds.last();
    EXPECT_EQ(front->model()->rowCount(), 3);
    EXPECT_EQ(front->currentIndex().row(), 2);
    // While its page is hidden, the behind grid's model holds no rows.
    EXPECT_EQ(behind->model()->rowCount(), 0);
    // Even so, cellLook reads the filtered dataset itself, so row 1 is B200, the second filtered
    // record.
    EXPECT_EQ(behind->cellLook(1, 1).text, QStringLiteral("B200"));
    ds.edit(); // a row changes and one arrives while the rows are held back
    ds.fieldByName(QStringLiteral("clmc"))->setAsString(QStringLiteral("灯"));
    ds.post();
    ds.append();
    ds.fieldByName(QStringLiteral("clh"))->setAsString(QStringLiteral("E500"));
    ds.fieldByName(QStringLiteral("kcl"))->setValue(9);
    ds.post();
    EXPECT_EQ(behind->model()->rowCount(), 0);
    EXPECT_EQ(ds.fieldByName(QStringLiteral("clh"))->asString(), QStringLiteral("E500"));

    tabs.setCurrentWidget(behind);
    // Four rows show: the three filtered records plus E500, whose stock of 9 passes the filter.
    ASSERT_EQ(behind->model()->rowCount(), 4);
    EXPECT_EQ(behind->currentIndex().row(), ds.currentRow());
    EXPECT_EQ(behind->cellLook(2, 2).text, QStringLiteral("灯"));
    EXPECT_EQ(behind->cellLook(3, 1).text, QStringLiteral("E500"));
    tabs.setCurrentWidget(front); // held again only at the next whole change
    EXPECT_EQ(behind->model()->rowCount(), 4);
}

// kcl is made required and then cleared, so the post refuses. Moving to row 2 reports one error,
// and the dataset stays on record 2 in Edit while the grid stays on row 1.
TEST_F(DataGridTest, AMoveTheDataSetRefusesLeavesTheGridOnItsRow)
{
    ErrorSpy errors;
    ds.fieldByName(QStringLiteral("kcl"))->setRequired(true);
    grid.setCurrentIndex(cell(1, 3));
    ds.edit();
    ds.fieldByName(QStringLiteral("kcl"))->clear(); // the post will refuse this row
    grid.setCurrentIndex(cell(2, 3));
    EXPECT_EQ(errors.messages.size(), 1);
    EXPECT_EQ(ds.recNo(), 2);
    EXPECT_EQ(ds.state(), DataSetState::Edit);
    EXPECT_EQ(grid.currentIndex(), cell(1, 3));
}

// Each key press moves the dataset cursor, and Ctrl+End goes to the last of the four records.
TEST_F(DataGridTest, ArrowKeysMoveTheCursor)
{
    grid.show();
    grid.setFocus();
    QTest::keyClick(&grid, Qt::Key_Down);
    QTest::keyClick(&grid, Qt::Key_Down);
    EXPECT_EQ(ds.recNo(), 3);
    QTest::keyClick(&grid, Qt::Key_Up);
    EXPECT_EQ(ds.recNo(), 2);
    QTest::keyClick(&grid, Qt::Key_End, Qt::ControlModifier);
    EXPECT_EQ(ds.recNo(), 4);
}

// Read-only set on a column affects only that column, while read-only on the grid or on the
// dataset affects all of them. Column 1 is set editable again first, so the grid checks that
// follow show the grid's setting alone.
TEST_F(DataGridTest, ReadOnlyCanBeSwitchedPerColumnAndForTheGrid)
{
    const auto editable = [&](int column) {
        return bool(grid.model()->flags(cell(0, column)) & Qt::ItemIsEditable);
    };
    EXPECT_TRUE(editable(1));
    EXPECT_TRUE(editable(3));
    grid.setColumnReadOnly(1, true);
    EXPECT_FALSE(editable(1));
    EXPECT_TRUE(editable(3));
    grid.setColumnReadOnly(1, false);
    grid.setReadOnly(true);
    EXPECT_FALSE(editable(1));
    EXPECT_FALSE(editable(3));
    grid.setReadOnly(false);
    ds.setReadOnly(true);
    EXPECT_FALSE(editable(1));
}

TEST_F(DataGridTest, EditsGoThroughTheDataSetAndARefusedTextIsReported)
{
    ErrorSpy errors;
    grid.show();

    // A string field edits within its byte size.
    grid.setCurrentIndex(cell(1, 1));
    grid.edit(cell(1, 1));
    auto *edit = grid.viewport()->findChild<InputLineEdit *>();
    ASSERT_NE(edit, nullptr);
    // clh allows 10 bytes, and the cell editor takes that as its byte limit.
    EXPECT_EQ(edit->maxBytes(), 10);
    edit->setText(QStringLiteral("B201"));
    commit(edit);
    EXPECT_EQ(ds.state(), DataSetState::Edit);
    EXPECT_EQ(ds.fieldValue(QStringLiteral("clh")).toString(), QStringLiteral("B201"));

    // Text that is no number is refused and reported, never dropped silently.
    grid.edit(cell(1, 3));
    // Several line edits can be children of the viewport, so the visible one is taken as kcl's
    // editor.
    QLineEdit *number = nullptr;
    for (QLineEdit *candidate : grid.viewport()->findChildren<QLineEdit *>())
        if (candidate->isVisible())
            number = candidate;
    ASSERT_NE(number, nullptr);
    number->setText(QStringLiteral("七"));
    commit(number);
    // '七' is no number: kcl keeps 7 and one error is reported.
    EXPECT_EQ(ds.fieldValue(QStringLiteral("kcl")).toInt(), 7);
    EXPECT_EQ(errors.messages.size(), 1);

    // Moving on posts the edit.
    grid.setCurrentIndex(cell(2, 1));
    EXPECT_EQ(ds.state(), DataSetState::Browse);
    EXPECT_EQ(grid.cellLook(1, 1).text, QStringLiteral("B201"));
}

// Switching to read-only closes the editor, and QPointer turns null if the editor is deleted. The
// typed 'X' never reaches the dataset.
TEST_F(DataGridTest, SwitchingToReadOnlyClosesAnOpenEditorWithoutWriting)
{
    grid.show();
    grid.setCurrentIndex(cell(0, 1));
    grid.edit(cell(0, 1));
    QPointer<InputLineEdit> edit = grid.viewport()->findChild<InputLineEdit *>();
    ASSERT_NE(edit, nullptr);
    edit->setText(QStringLiteral("X"));
    grid.setReadOnly(true);
    QCoreApplication::processEvents();
    EXPECT_TRUE(!edit || !edit->isVisible());
    EXPECT_EQ(ds.state(), DataSetState::Browse);
    EXPECT_EQ(ds.fieldValue(QStringLiteral("clh")).toString(), QStringLiteral("A100"));
}

// The rq cell shows its masked form, and its editor is a MaskedLineEdit. setStoredText takes the
// eight plain digits, and the commit writes them as they are.
TEST_F(DataGridTest, MaskedFieldsEditInTheirShownForm)
{
    grid.setColumns({ { QStringLiteral("clh") }, { QStringLiteral("rq") } });
    grid.show();
    EXPECT_EQ(grid.cellLook(0, 1).text, QStringLiteral("2024/01/31"));
    grid.setCurrentIndex(cell(0, 1));
    grid.edit(cell(0, 1));
    auto *edit = grid.viewport()->findChild<MaskedLineEdit *>();
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(edit->editText(), QStringLiteral("2024/01/31"));
    edit->setStoredText(QStringLiteral("20240301"));
    commit(edit);
    EXPECT_EQ(ds.fieldValue(QStringLiteral("rq")).toString(), QStringLiteral("20240301"));
}

// A column's own popup menu takes the place of the grid's on that column's cells, and the other
// columns get the grid's menu. For a menu shared by two grids, popupGrid returns the grid that
// opened it most recently.
TEST_F(DataGridTest, PopupOfTheColumnWinsAndTheMenuKnowsItsGrid)
{
    QMenu gridMenu;
    gridMenu.addAction(QStringLiteral("显示全部库存信息"));
    QMenu columnMenu;
    columnMenu.addAction(QStringLiteral("下载附件... ... "));
    QVector<GridColumn> columns = stockColumns();
    columns[1].popupMenu = &columnMenu;
    grid.setColumns(columns);
    grid.setPopupMenu(&gridMenu);
    DataGrid other;
    other.setDataSet(&ds);
    other.setPopupMenu(&gridMenu);
    grid.show();
    other.show();

    // The context-menu event goes straight to the viewport, as a mouse right click delivers it
    // there.
    const auto rightClick = [](DataGrid &target, const QPoint &pos) {
        QContextMenuEvent event(QContextMenuEvent::Mouse, pos, target.viewport()->mapToGlobal(pos));
        QApplication::sendEvent(target.viewport(), &event);
    };
    rightClick(grid, grid.visualRect(cell(0, 1)).center());
    EXPECT_TRUE(columnMenu.isVisible());
    EXPECT_FALSE(gridMenu.isVisible());
    EXPECT_EQ(DataGrid::popupGrid(&columnMenu), &grid);
    columnMenu.hide();

    rightClick(grid, grid.visualRect(cell(0, 3)).center());
    EXPECT_TRUE(gridMenu.isVisible());
    EXPECT_EQ(DataGrid::popupGrid(&gridMenu), &grid);
    gridMenu.hide();

    rightClick(other, other.visualRect(other.model()->index(0, 0)).center());
    EXPECT_EQ(DataGrid::popupGrid(&gridMenu), &other);
    gridMenu.hide();
    EXPECT_EQ(ds.recNo(), 1); // a right click does not move the cursor
}

} // namespace
