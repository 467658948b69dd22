/*
 * Tests DataSetModel, the Qt item model over a ClientDataSet, together with DataSetCursorLink and
 * FieldLink. The fixture builds an in-memory dataset of four rows with a labelled String field, a
 * formatted Float field, a field whose text handler blanks it, and a hidden field. The model shows
 * the visible fields as columns with their display texts, writes edits back into the dataset and
 * turns dataset notifications into item-model signals, while the links keep a view's current index
 * and a single field's text in step with the dataset's current row.
 */
#include "platform/dataset/clientdataset.h"
#include "platform/dataset/datasetmodel.h"
#include "platform/dataset/fieldlink.h"

#include <QItemSelectionModel>
#include <QSignalSpy>
#include <gtest/gtest.h>

namespace {

class ModelTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ds.addField(QStringLiteral("bh"), FieldType::String, 4)
            ->setDisplayLabel(QStringLiteral("编号"));
        Field *amount = ds.addField(QStringLiteral("je"), FieldType::Float);
        // The format pads to two decimals and drops a zero integer part: 0.5 shows as ".50".
        amount->setDisplayFormat(QStringLiteral("#.00"));
        ds.addField(QStringLiteral("zt"), FieldType::String, 1)
            ->setTextHandler([](const Field &, bool) { return QString(); });
        // Not visible, so the default model shows three columns instead of four.
        ds.addField(QStringLiteral("hidden"), FieldType::String, 1)->setVisible(false);
        ds.createDataSet();
        for (int i = 0; i < 4; ++i) {
            ds.append();
            ds.fieldByName(QStringLiteral("bh"))->setAsString(QStringLiteral("%1").arg(i + 1));
            // je holds 0, 0.5, 1.0 and 1.5 in rows one to four.
            ds.fieldByName(QStringLiteral("je"))->setValue(i * 0.5);
            ds.fieldByName(QStringLiteral("zt"))->setAsString(QStringLiteral("1"));
            ds.post();
        }
        ds.first();
    }

    ClientDataSet ds { QStringLiteral("ds") };
};

TEST_F(ModelTest, ShowsDisplayTextsOfTheVisibleFields)
{
    DataSetModel model(&ds);
    EXPECT_EQ(model.rowCount(), 4);
    EXPECT_EQ(model.columnCount(), 3);
    EXPECT_EQ(model.headerData(0, Qt::Horizontal).toString(), QStringLiteral("编号"));
    // DisplayRole goes through the display format, EditRole gives the plain value: 0.5 appears as
    // ".50" and "0.5".
    EXPECT_EQ(model.data(model.index(1, 1)).toString(), QStringLiteral(".50"));
    EXPECT_EQ(model.data(model.index(1, 1), Qt::EditRole).toString(), QStringLiteral("0.5"));
    EXPECT_EQ(model.data(model.index(1, 2)).toString(), QString()); // blanked
    // The numeric field aligns right, the String field left.
    EXPECT_EQ(model.data(model.index(1, 1), Qt::TextAlignmentRole).toInt(),
        int(Qt::AlignRight | Qt::AlignVCenter));
    EXPECT_EQ(model.data(model.index(1, 0), Qt::TextAlignmentRole).toInt(),
        int(Qt::AlignLeft | Qt::AlignVCenter));
    // An explicit field list decides the columns, hidden fields included.
    DataSetModel listed(&ds, { QStringLiteral("je"), QStringLiteral("hidden") });
    EXPECT_EQ(listed.columnCount(), 2);
}

TEST_F(ModelTest, EditsThroughTheDataSetAndRefusesTextThatDoesNotFit)
{
    DataSetModel model(&ds);
    QSignalSpy refused(&model, &DataSetModel::editRefused);
    // setData moves the dataset to the edited row, model row 2 being recNo 3, and leaves it in
    // Edit without posting.
    EXPECT_TRUE(model.setData(model.index(2, 1), QStringLiteral("7.5")));
    EXPECT_EQ(ds.recNo(), 3);
    EXPECT_EQ(ds.state(), DataSetState::Edit);
    // Five characters do not fit a String field of size 4: setData returns false and emits
    // editRefused with the message.
    EXPECT_FALSE(model.setData(model.index(2, 0), QStringLiteral("12345")));
    ASSERT_EQ(refused.count(), 1);
    EXPECT_EQ(
        refused[0][0].toString(), QStringLiteral("Field 'bh': '12345' is longer than 4 bytes"));
    ds.post();
    // The accepted 7.5 shows formatted as "7.50"; the refused text left bh at 3.
    EXPECT_EQ(model.data(model.index(2, 1)).toString(), QStringLiteral("7.50"));
    EXPECT_EQ(model.data(model.index(2, 0)).toString(), QStringLiteral("3"));
}

TEST_F(ModelTest, SignalsAreBatched)
{
    DataSetModel model(&ds);
    QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
    QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
    QSignalSpy removed(&model, &QAbstractItemModel::rowsRemoved);
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);

    // Append inserts a model row at once, and cancel removes it again.
    ds.append();
    EXPECT_EQ(inserted.count(), 1);
    EXPECT_EQ(model.rowCount(), 5);
    ds.cancel();
    EXPECT_EQ(removed.count(), 1);
    EXPECT_EQ(model.rowCount(), 4);
    ds.edit();
    ds.fieldByName(QStringLiteral("bh"))->setAsString(QStringLiteral("9"));
    ds.post();
    // A posted edit comes as dataChanged, not as a reset.
    EXPECT_GE(changed.count(), 1);
    EXPECT_EQ(resets.count(), 0);

    // A hundred changes under disabled controls: one reset.
    changed.clear();
    // While controls are disabled, no per-row signals are sent; enableControls sends one reset in
    // their place.
    ds.disableControls();
    for (ds.first(); !ds.eof(); ds.next()) {
        ds.edit();
        ds.fieldByName(QStringLiteral("je"))->setValue(1.0);
        ds.post();
    }
    ds.enableControls();
    EXPECT_EQ(resets.count(), 1);
    EXPECT_EQ(changed.count(), 0);
    // Turning a filter on resets the model, which then holds only the matching row.
    ds.setFilter(QStringLiteral("bh = '2'"));
    ds.setFiltered(true);
    EXPECT_EQ(resets.count(), 2);
    EXPECT_EQ(model.rowCount(), 1);
}

TEST_F(ModelTest, ViewAndDataSetShareTheCurrentRow)
{
    DataSetModel model(&ds);
    QItemSelectionModel selection(&model);
    // The link keeps the selection's current row at recNo minus one, in both directions.
    DataSetCursorLink link(&model, &selection);
    EXPECT_EQ(selection.currentIndex().row(), 0);
    ds.setRecNo(3);
    EXPECT_EQ(selection.currentIndex().row(), 2);
    // Moving the view's current index to row 1 moves the dataset to recNo 2.
    selection.setCurrentIndex(model.index(1, 0), QItemSelectionModel::ClearAndSelect);
    EXPECT_EQ(ds.recNo(), 2);
    // A second view on the same dataset follows as well.
    DataSetModel other(&ds);
    QItemSelectionModel otherSelection(&other);
    DataSetCursorLink otherLink(&other, &otherSelection);
    // Both links follow the one dataset: last puts each view on row 3.
    ds.last();
    EXPECT_EQ(selection.currentIndex().row(), 3);
    EXPECT_EQ(otherSelection.currentIndex().row(), 3);
}

TEST_F(ModelTest, FieldLinkWritesThroughAndTellsOfChanges)
{
    FieldLink link(&ds, QStringLiteral("bh"));
    QSignalSpy changed(&link, &FieldLink::changed);
    EXPECT_EQ(link.text(), QStringLiteral("1"));
    ds.next();
    EXPECT_EQ(link.text(), QStringLiteral("2"));
    // Moving to another row emits changed.
    EXPECT_GE(changed.count(), 1);
    EXPECT_TRUE(link.canModify());
    // Writing through the link puts the dataset into Edit.
    link.setText(QStringLiteral("22"));
    EXPECT_EQ(ds.state(), DataSetState::Edit);
    // "too long" exceeds the size of 4 and throws; the field keeps "22".
    EXPECT_THROW(link.setText(QStringLiteral("too long")), DataSetError);
    EXPECT_EQ(link.text(), QStringLiteral("22"));
    ds.setReadOnly(true);
    // A read-only dataset makes the link refuse changes.
    EXPECT_FALSE(link.canModify());
}

} // namespace
