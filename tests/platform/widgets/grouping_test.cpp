#include "platform/widgets/datagrid.h"
#include "platform/widgets/datanavigator.h"
#include "platform/widgets/groupinggrid.h"
#include "tests/platform/widgets/widgetfixture.h"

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
