// A grid reads every cell's text by row; where the text is plain it is made from the stored
// bytes. It must be the text the field itself gives on that row, in every case the field
// has a say: formats, masks, handlers, nulls, calculated values and the row being edited.
#include "platform/dataset/clientdataset.h"
#include "tests/platform/dataset/fetchedrows.h"

#include <gtest/gtest.h>

namespace {

class CellTextTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ds.addField(QStringLiteral("bh"), FieldType::String, 20);
        ds.addField(QStringLiteral("rq"), FieldType::String, 8)
            ->setEditMask(QStringLiteral("!9999/99/99;0;_"));
        ds.addField(QStringLiteral("sl"), FieldType::Integer);
        ds.addField(QStringLiteral("bs"), FieldType::Integer)
            ->setDisplayFormat(QStringLiteral("#,##0"));
        ds.addField(QStringLiteral("dj"), FieldType::Float);
        ds.addField(QStringLiteral("zl"), FieldType::Float)
            ->setDisplayFormat(QStringLiteral("#.00"));
        Field *je = ds.addField(QStringLiteral("je"), FieldType::Decimal, 12);
        je->setScale(2);
        ds.addField(QStringLiteral("zt"), FieldType::String, 1)
            ->setTextHandler([](const Field &field, bool display) {
                return (display ? QStringLiteral("状态") : QStringLiteral("edit"))
                    + field.asString();
            });
        ds.addField(QStringLiteral("dj2"), FieldType::Float, 0, FieldKind::Calculated);
        ds.setCalcHandler([](ClientDataSet &d) {
            const Field *price = d.fieldByName(QStringLiteral("dj"));
            if (!price->isNull())
                d.fieldByName(QStringLiteral("dj2"))->setValue(price->asFloat() * 2);
        });
        ds.createDataSet();
        const QVector<QVariantList> rows {
            { "配套厂 ABC", "20260918", 12, 12345, 0.1, 2.5, "-12.05", "1" },
            { "", "2026", -7, 0, 1e20, 0.5, "3", "2" },
            { QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), QVariant(),
                QVariant() },
        };
        appendFetchedRows(ds, rows);
    }

    // Every cell of every row against the field's own texts on that row.
    void expectCellsAsTheFieldsShowThem()
    {
        for (int row = 0; row < ds.recordCount(); ++row) {
            ds.setRecNo(row + 1);
            for (int column = 0; column < ds.fieldCount(); ++column) {
                const Field *field = ds.field(column);
                for (int other = 0; other < ds.recordCount(); ++other) {
                    if (other == row)
                        continue;
                    // Read while the cursor stands elsewhere, then on the row itself.
                    const QString display = ds.displayTextAt(other, column);
                    const QString text = ds.textAt(other, column);
                    ds.setRecNo(other + 1);
                    EXPECT_EQ(display, field->displayText()) << other << ' ' << column;
                    EXPECT_EQ(text, field->text()) << other << ' ' << column;
                    EXPECT_EQ(ds.displayTextAt(other, column), field->displayText());
                    EXPECT_EQ(ds.textAt(other, column), field->text());
                    ds.setRecNo(row + 1);
                }
            }
        }
    }

    ClientDataSet ds { QStringLiteral("cds_spcx") };
};

TEST_F(CellTextTest, EveryCellReadsAsItsFieldShowsIt)
{
    expectCellsAsTheFieldsShowThem();
    ds.setRecNo(1);
    EXPECT_EQ(ds.displayTextAt(0, 0), QStringLiteral("配套厂 ABC"));
    EXPECT_EQ(ds.displayTextAt(0, 2), QStringLiteral("12"));
    EXPECT_EQ(ds.displayTextAt(0, 6), QStringLiteral("-12.05"));
    EXPECT_EQ(ds.displayTextAt(0, 7), QStringLiteral("状态1"));
    EXPECT_EQ(ds.displayTextAt(0, 8), ds.fieldByName(QStringLiteral("dj2"))->displayText());
    EXPECT_FALSE(ds.displayTextAt(0, 8).isEmpty());
}

TEST_F(CellTextTest, TheRowBeingEditedShowsItsBuffer)
{
    ds.setRecNo(2);
    ds.edit();
    ds.fieldByName(QStringLiteral("bh"))->setAsString(QStringLiteral("改"));
    ds.fieldByName(QStringLiteral("sl"))->setValue(99);
    EXPECT_EQ(ds.displayTextAt(1, 0), QStringLiteral("改"));
    EXPECT_EQ(ds.textAt(1, 2), QStringLiteral("99"));
    EXPECT_EQ(ds.displayTextAt(0, 2), QStringLiteral("12")); // other rows as stored
    ds.cancel();
    EXPECT_EQ(ds.displayTextAt(1, 2), QStringLiteral("-7"));
}

} // namespace
