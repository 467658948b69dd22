#include "platform/text/decimal.h"
#include "platform/widgets/datagrid.h"
#include "platform/widgets/datanavigator.h"
#include "platform/widgets/groupinggrid.h"
#include "tests/platform/widgets/widgetfixture.h"

#include <QAction>
#include <QHeaderView>
#include <QMenu>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace widgettest;

namespace {

using Kind = GroupingModel::RowKind;

class GroupingTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        makeStock(ds);
        grid.setColumns(
            { { QStringLiteral("cgy"), QStringLiteral("采购员") }, { QStringLiteral("clh") },
                { QStringLiteral("zt"), QStringLiteral("状态") }, { QStringLiteral("kcl") } });
        grid.setGroupFields({ QStringLiteral("cgy") });
        grid.setSumFields({ QStringLiteral("kcl") });
        grid.setCountPrefix(QStringLiteral("共计数量："));
        grid.setDataSet(&ds);
    }

    QString text(const QModelIndex &index, int column = 0) const
    {
        return index.siblingAtColumn(column).data().toString();
    }

    ClientDataSet ds { QStringLiteral("cds_cgycx") };
    GroupingGrid grid;
};

TEST_F(GroupingTest, GroupsWithCountsGroupFootersAndAFooter)
{
    const GroupingModel *model = grid.groupingModel();
    ASSERT_EQ(model->rowCount(), 3); // two purchasers and the footer
    const QModelIndex li = model->index(0, 0);
    const QModelIndex wang = model->index(1, 0);
    const QModelIndex footer = model->index(2, 0);
    EXPECT_EQ(model->rowKind(li), Kind::Group);
    EXPECT_EQ(text(li), QStringLiteral("采购员 : 李  共计数量：2"));
    EXPECT_EQ(text(wang), QStringLiteral("采购员 : 王  共计数量：2"));
    EXPECT_EQ(model->rowKind(footer), Kind::Footer);
    EXPECT_EQ(text(footer, 3), QStringLiteral("14"));
    EXPECT_EQ(text(footer, 1), QString()); // not summed

    // Inside a group: its records in the dataset's order, then its footer.
    ASSERT_EQ(model->rowCount(wang), 3);
    EXPECT_EQ(model->recordRow(model->index(0, 0, wang)), 0);
    EXPECT_EQ(text(model->index(0, 0, wang), 1), QStringLiteral("A100"));
    EXPECT_EQ(text(model->index(1, 0, wang), 1), QStringLiteral("C300"));
    EXPECT_EQ(text(model->index(0, 0, wang), 2), QString()); // the blanked state stays empty
    const QModelIndex wangFooter = model->index(2, 0, wang);
    EXPECT_EQ(model->rowKind(wangFooter), Kind::GroupFooter);
    EXPECT_EQ(model->recordRow(wangFooter), -1);
    EXPECT_EQ(text(wangFooter, 3), QStringLiteral("5"));
    EXPECT_EQ(text(model->index(2, 0, li), 3), QStringLiteral("9"));
    EXPECT_EQ(model->flags(li) & Qt::ItemIsEditable, Qt::NoItemFlags);
    EXPECT_EQ(model->headerData(2, Qt::Horizontal).toString(), QStringLiteral("状态"));
}

TEST_F(GroupingTest, NestedGroupsAndRebuildOnChange)
{
    grid.setGroupFields({ QStringLiteral("cgy"), QStringLiteral("zt") });
    const GroupingModel *model = grid.groupingModel();
    const QModelIndex li = model->index(0, 0);
    ASSERT_EQ(model->rowCount(li), 3); // zt "" and "0", then the footer of 李
    EXPECT_EQ(model->recordCount(model->index(0, 0, li)), 1);
    EXPECT_EQ(model->rowKind(model->index(0, 0, model->index(0, 0, li))), Kind::Record);

    ds.first();
    ds.edit();
    ds.fieldByName(QStringLiteral("kcl"))->setValue(10);
    ds.post();
    EXPECT_EQ(text(model->index(model->rowCount() - 1, 0), 3), QStringLiteral("19"));
    ds.close();
    EXPECT_EQ(model->rowCount(), 0);
}

// The action of a menu (or of its submenus) by its text; nullptr when there is none.
QAction *actionOf(const QMenu *menu, const QString &text)
{
    for (QAction *action : menu->actions()) {
        if (action->text() == text)
            return action;
        if (action->menu())
            if (QAction *found = actionOf(action->menu(), text))
                return found;
    }
    return nullptr;
}

TEST_F(GroupingTest, FooterMenuChoosesTheSummaryOfAColumn)
{
    const GroupingModel *model = grid.groupingModel();
    const auto footerCell = [&] { return model->index(model->rowCount() - 1, 3); };
    const auto wangFooterCell = [&] { return model->index(2, 3, model->index(1, 0)); };
    EXPECT_EQ(grid.makeFooterMenu(model->index(0, 3), &grid), nullptr); // a group row
    struct Case
    {
        const char *choice;
        const char *total;
        const char *wang; // 5 and 0
    };
    const Case cases[] = {
        { "最小值", "0", "0" },
        { "最大值", "7", "5" },
        { "计数", "4", "2" },
        { "平均值", "3.50", "2.50" },
        { "无", "", "" },
        { "求和", "14", "5" },
    };
    for (const Case &c : cases) {
        std::unique_ptr<QMenu> menu(grid.makeFooterMenu(footerCell(), nullptr));
        ASSERT_TRUE(menu);
        QAction *action = actionOf(menu.get(), QString::fromUtf8(c.choice));
        ASSERT_TRUE(action) << c.choice;
        action->trigger();
        EXPECT_EQ(text(footerCell(), 3), QString::fromUtf8(c.total)) << c.choice;
        EXPECT_EQ(text(wangFooterCell(), 3), QString::fromUtf8(c.wang)) << c.choice;
        std::unique_ptr<QMenu> again(grid.makeFooterMenu(wangFooterCell(), nullptr));
        EXPECT_TRUE(actionOf(again.get(), QString::fromUtf8(c.choice))->isChecked());
    }
    // A summary chosen here survives a new dataset.
    grid.setDataSet(&ds);
    EXPECT_EQ(text(grid.groupingModel()->index(grid.groupingModel()->rowCount() - 1, 3), 3),
        QStringLiteral("14"));
}

TEST_F(GroupingTest, HeaderMenuGroupsOrdersAndHidesWithoutTouchingTheDataSet)
{
    const auto trigger = [&](int column, const char *text) {
        std::unique_ptr<QMenu> menu(grid.makeHeaderMenu(column, nullptr));
        QAction *action = actionOf(menu.get(), QString::fromUtf8(text));
        ASSERT_TRUE(action) << text;
        ASSERT_TRUE(action->isEnabled()) << text;
        action->trigger();
    };
    const GroupingModel *model = grid.groupingModel();
    trigger(0, "取消此列分组");
    EXPECT_TRUE(grid.groupFields().isEmpty());
    ASSERT_EQ(model->rowCount(), 5); // the records and the footer
    EXPECT_EQ(model->rowKind(model->index(0, 0)), Kind::Record);

    trigger(3, "降序排序"); // kcl
    QStringList order;
    for (int row = 0; row < 4; ++row)
        order << text(model->index(row, 0), 1);
    EXPECT_EQ(order, QStringList({ "B200", "A100", "D400", "C300" }));
    EXPECT_EQ(ds.recNo(), 1); // the dataset keeps its own order and row
    EXPECT_EQ(ds.fieldByName(QStringLiteral("clh"))->asString(), QStringLiteral("A100"));

    trigger(0, "按此列分组");
    trigger(0, "降序排序"); // groups of the ordering field follow its direction
    EXPECT_EQ(text(model->index(0, 0)), QStringLiteral("采购员 : 王  共计数量：2"));
    trigger(0, "清除排序");
    EXPECT_EQ(text(model->index(0, 0)), QStringLiteral("采购员 : 李  共计数量：2"));

    trigger(0, "显示分组页脚");
    EXPECT_EQ(model->rowCount(model->index(0, 0)), 2); // the records alone
    trigger(0, "显示页脚");
    EXPECT_EQ(model->rowCount(), 2);
    EXPECT_EQ(model->rowKind(model->index(1, 0)), Kind::Group);

    trigger(2, "隐藏此列");
    EXPECT_TRUE(grid.isColumnHidden(2));
    trigger(0, "状态"); // the column chooser shows it again
    EXPECT_FALSE(grid.isColumnHidden(2));
}

// The group rows below parent and its groups, depth first.
QModelIndexList groupRows(const GroupingModel *model, const QModelIndex &parent = {})
{
    QModelIndexList rows;
    for (int row = 0; row < model->rowCount(parent); ++row) {
        const QModelIndex index = model->index(row, 0, parent);
        if (model->rowKind(index) != Kind::Group)
            continue;
        rows << index;
        rows << groupRows(model, index);
    }
    return rows;
}

TEST_F(GroupingTest, EveryGroupOpensAgainAfterARegroupAndTheOperatorClosesOne)
{
    grid.setGroupFields({ QStringLiteral("cgy"), QStringLiteral("zt") });
    const GroupingModel *model = grid.groupingModel();
    const QModelIndexList groups = groupRows(model);
    ASSERT_EQ(groups.size(), 5); // two purchasers, the rows of 李 in two states, of 王 in one
    for (const QModelIndex &group : groups)
        EXPECT_TRUE(grid.isExpanded(group)) << text(group).toStdString();
    const QModelIndex li = model->index(0, 0);
    const QModelIndex record = model->index(0, 0, model->index(0, 0, li));
    EXPECT_FALSE(grid.isExpanded(record)); // records are never opened
    EXPECT_TRUE(grid.visualRect(record).isValid());

    grid.collapse(li);
    EXPECT_FALSE(grid.visualRect(record).isValid());
    EXPECT_TRUE(grid.visualRect(model->index(1, 0)).isValid());

    grid.setGroupFields({ QStringLiteral("zt") });
    for (const QModelIndex &group : groupRows(model))
        EXPECT_TRUE(grid.isExpanded(group)) << text(group).toStdString();
}

// Pixels darker than mid grey (text) inside the rectangle.
int inkPixels(const QImage &image, const QRect &rect)
{
    int ink = 0;
    for (int y = rect.top(); y <= rect.bottom(); ++y)
        for (int x = rect.left(); x <= rect.right(); ++x)
            ink += qGray(image.pixel(x, y)) < 128;
    return ink;
}

TEST_F(GroupingTest, AGroupCaptionCoversItsRow)
{
    const GroupingModel *model = grid.groupingModel();
    grid.resize(600, 300);
    grid.setColumnWidth(0, 24); // far narrower than the caption
    grid.show();
    const QModelIndex li = model->index(0, 0);
    const QModelIndex record = model->index(0, 0, li);
    const QRect groupRow = grid.visualRect(li);
    const int right = grid.columnViewportPosition(3) + grid.columnWidth(3) - 1;
    const QRect laterColumns(grid.columnViewportPosition(1), groupRow.top(),
        right - grid.columnViewportPosition(1), groupRow.height());
    const QImage plain = grid.viewport()->grab().toImage();
    EXPECT_GT(inkPixels(plain, laterColumns), 20);

    // Chosen, the whole row is marked; anywhere on it, it answers as its first cell, so a
    // double click there closes and opens the group.
    const QPoint farRight(right - 2, groupRow.center().y());
    EXPECT_EQ(grid.indexAt(farRight), li);
    EXPECT_EQ(grid.indexAt(QPoint(farRight.x(), grid.visualRect(record).center().y())),
        record.siblingAtColumn(3));
    grid.setCurrentIndex(li);
    const QColor marked = grid.viewport()->grab().toImage().pixelColor(farRight);
    EXPECT_TRUE(marked == grid.palette().color(QPalette::Active, QPalette::Highlight)
        || marked == grid.palette().color(QPalette::Inactive, QPalette::Highlight))
        << marked.name().toStdString();
    const auto doubleClick = [&] { // a click, then the double-click event and its release
        QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, farRight);
        QTest::mouseDClick(grid.viewport(), Qt::LeftButton, {}, farRight);
    };
    doubleClick();
    EXPECT_FALSE(grid.isExpanded(li));
    doubleClick();
    EXPECT_TRUE(grid.isExpanded(li));
}

TEST_F(GroupingTest, FittingTheFirstColumnLeavesTheCaptionsOut)
{
    grid.setColumnWidth(0, 24);
    std::unique_ptr<QMenu> menu(grid.makeHeaderMenu(0, nullptr));
    QAction *fit = actionOf(menu.get(), QStringLiteral("最佳宽度"));
    ASSERT_TRUE(fit);
    fit->trigger();
    QFont bold = grid.font();
    bold.setBold(true);
    const int caption
        = QFontMetrics(bold).horizontalAdvance(text(grid.groupingModel()->index(0, 0)));
    EXPECT_GT(grid.columnWidth(0), 24);
    EXPECT_LT(grid.columnWidth(0), caption);
}

TEST_F(GroupingTest, SharesTheCursorWithAPlainGrid)
{
    DataGrid plain;
    plain.setDataSet(&ds);
    const GroupingModel *model = grid.groupingModel();
    const QModelIndex wang = model->index(1, 0);

    grid.setCurrentIndex(model->index(1, 0, wang)); // C300
    EXPECT_EQ(ds.recNo(), 3);
    EXPECT_EQ(plain.currentIndex().row(), 2);

    grid.setCurrentIndex(model->index(2, 0, wang)); // a footer is no record
    EXPECT_EQ(ds.recNo(), 3);

    plain.setCurrentIndex(plain.model()->index(1, 0)); // B200, under 李
    EXPECT_EQ(model->recordRow(grid.currentIndex()), 1);
}

// Every row of the model below parent, depth first: a group's caption, "row N" for a record,
// "footer" or "total" with the summarised cells for a footer.
QStringList outline(const GroupingModel *model, const QModelIndex &parent = {})
{
    QStringList lines;
    for (int row = 0; row < model->rowCount(parent); ++row) {
        const QModelIndex index = model->index(row, 0, parent);
        switch (model->rowKind(index)) {
        case Kind::Group:
            lines << index.data().toString();
            lines << outline(model, index);
            break;
        case Kind::Record:
            lines << QStringLiteral("row %1").arg(model->recordRow(index));
            break;
        default:
            lines << QStringLiteral("%1 %2 | %3")
                         .arg(model->rowKind(index) == Kind::Footer ? "total" : "footer",
                             index.siblingAtColumn(1).data().toString(),
                             index.siblingAtColumn(2).data().toString());
        }
    }
    return lines;
}

// Texts differing only in case or trailing blanks, Chinese texts, empty texts and nulls, with
// integer and decimal values to summarise.
class MixedGroupingTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        DataPacket packet;
        packet.fields = { { QStringLiteral("name"), FieldType::String, 20 },
            { QStringLiteral("qty"), FieldType::Integer },
            { QStringLiteral("price"), FieldType::Decimal, 12, 2 } };
        const auto price = [](const char *text) {
            return text ? QVariant::fromValue(*Decimal::parse(QString::fromLatin1(text), 2))
                        : QVariant();
        };
        const auto name = [](const char *text) {
            return text ? QVariant(QString::fromUtf8(text)) : QVariant();
        };
        const QVariant none;
        const QVariantList rows[] = {
            { name("王"), 3, price("1.50") },
            { name("Abc"), none, price("2.25") },
            { name("abc"), 5, price(nullptr) },
            { name("abc "), 1, price("0.10") },
            { name(""), 2, price("4.00") },
            { name(nullptr), 7, price("1.00") },
            { name("采购员"), -4, price("3.33") },
            { name("Abc"), 6, price("-1.25") },
            { name("王 "), 0, price(nullptr) },
            { name(nullptr), none, price("2.00") },
            { name(""), 3, price("0.50") },
            { name("王"), 10, price("5.55") },
        };
        for (const QVariantList &values : rows)
            packet.rows.append({ RowState::Unchanged, values });
        ds.setData(packet);
        model.setColumns({ { QStringLiteral("name"), QStringLiteral("名称") },
            { QStringLiteral("qty") }, { QStringLiteral("price") } });
        model.setSumFields({ QStringLiteral("qty"), QStringLiteral("price") });
        model.setCountPrefix(QStringLiteral("件数"));
    }

    ClientDataSet ds;
    GroupingModel model { &ds };
};

TEST_F(MixedGroupingTest, GroupsEveryDistinctTextNullAndEmptyApartInOrder)
{
    model.setGroupFields({ QStringLiteral("name") });
    EXPECT_EQ(outline(&model),
        QStringList({
            "名称 :   件数2",
            "row 5",
            "row 9",
            "footer 7 | 3.00", //
            "名称 :   件数2",
            "row 4",
            "row 10",
            "footer 5 | 4.50", //
            "名称 : Abc  件数2",
            "row 1",
            "row 7",
            "footer 6 | 1.00", //
            "名称 : abc  件数1",
            "row 2",
            "footer 5 | 0", //
            "名称 : abc   件数1",
            "row 3",
            "footer 1 | 0.10", //
            "名称 : 王  件数2",
            "row 0",
            "row 11",
            "footer 13 | 7.05", //
            "名称 : 王   件数1",
            "row 8",
            "footer 0 | 0", //
            "名称 : 采购员  件数1",
            "row 6",
            "footer -4 | 3.33", //
            "total 33 | 18.98",
        }));
}

TEST_F(MixedGroupingTest, GroupsByNumbersAndBySeveralFields)
{
    model.setGroupFields({ QStringLiteral("qty"), QStringLiteral("name") });
    model.setGroupFootersVisible(false);
    model.setFooterVisible(false);
    EXPECT_EQ(outline(&model),
        QStringList({
            "qty :   件数2", "名称 :   件数1", "row 9", "名称 : Abc  件数1", "row 1", //
            "qty : -4  件数1", "名称 : 采购员  件数1", "row 6", //
            "qty : 0  件数1", "名称 : 王   件数1", "row 8", //
            "qty : 1  件数1", "名称 : abc   件数1", "row 3", //
            "qty : 2  件数1", "名称 :   件数1", "row 4", //
            "qty : 3  件数2", "名称 :   件数1", "row 10", "名称 : 王  件数1", "row 0", //
            "qty : 5  件数1", "名称 : abc  件数1", "row 2", //
            "qty : 6  件数1", "名称 : Abc  件数1", "row 7", //
            "qty : 7  件数1", "名称 :   件数1", "row 5", //
            "qty : 10  件数1", "名称 : 王  件数1", "row 11", //
        }));
}

TEST_F(MixedGroupingTest, EverySummaryOfIntegersAndDecimals)
{
    model.setGroupFields({ QStringLiteral("name") });
    struct Case
    {
        GroupingModel::Summary summary;
        QStringList footers; // of the groups in their order, then the total
    };
    using S = GroupingModel::Summary;
    const Case cases[] = {
        { S::Count,
            { "footer 1 | 2", "footer 2 | 2", "footer 1 | 2", "footer 1 | 0", "footer 1 | 1",
                "footer 2 | 2", "footer 1 | 0", "footer 1 | 1", "total 10 | 10" } },
        { S::Average,
            { "footer 7.00 | 1.50", "footer 2.50 | 2.25", "footer 6.00 | 0.50", "footer 5.00 | ",
                "footer 1.00 | 0.10", "footer 6.50 | 3.52", "footer 0.00 | ", "footer -4.00 | 3.33",
                "total 3.30 | 1.90" } },
        { S::Min,
            { "footer 7 | 1.00", "footer 2 | 0.50", "footer 6 | -1.25", "footer 5 | ",
                "footer 1 | 0.10", "footer 3 | 1.50", "footer 0 | ", "footer -4 | 3.33",
                "total -4 | -1.25" } },
        { S::Max,
            { "footer 7 | 2.00", "footer 3 | 4.00", "footer 6 | 2.25", "footer 5 | ",
                "footer 1 | 0.10", "footer 10 | 5.55", "footer 0 | ", "footer -4 | 3.33",
                "total 10 | 5.55" } },
    };
    for (const Case &c : cases) {
        model.setSummary(QStringLiteral("qty"), c.summary);
        model.setSummary(QStringLiteral("price"), c.summary);
        QStringList footers;
        for (const QString &line : outline(&model))
            if (line.startsWith(u"footer") || line.startsWith(u"total"))
                footers << line;
        EXPECT_EQ(footers, c.footers) << int(c.summary);
    }
}

TEST_F(MixedGroupingTest, ARowBeingEditedGroupsByItsNewValue)
{
    ds.first();
    ds.edit();
    ds.fieldByName(QStringLiteral("name"))->setAsString(QStringLiteral("abc"));
    model.setGroupFields({ QStringLiteral("name") });
    const QStringList lines = outline(&model);
    const qsizetype abc = lines.indexOf(QStringLiteral("名称 : abc  件数2"));
    ASSERT_GE(abc, 0);
    EXPECT_EQ(lines.mid(abc + 1, 3), QStringList({ "row 0", "row 2", "footer 8 | 1.50" }));
    EXPECT_TRUE(lines.contains(QStringLiteral("名称 : 王  件数1")));
}

TEST_F(GroupingTest, NavigatorMovesTheCursorAndKnowsTheEnds)
{
    DataNavigator navigator;
    navigator.setDataSet(&ds);
    auto *first = navigator.findChild<QToolButton *>(QStringLiteral("first"));
    auto *next = navigator.findChild<QToolButton *>(QStringLiteral("next"));
    auto *last = navigator.findChild<QToolButton *>(QStringLiteral("last"));
    ASSERT_TRUE(first && next && last);
    EXPECT_FALSE(first->isEnabled());
    next->click();
    EXPECT_EQ(ds.recNo(), 2);
    EXPECT_TRUE(first->isEnabled());
    last->click();
    EXPECT_EQ(ds.recNo(), 4);
    EXPECT_FALSE(next->isEnabled());
    EXPECT_EQ(grid.groupingModel()->recordRow(grid.currentIndex()), 3);
}

} // namespace
