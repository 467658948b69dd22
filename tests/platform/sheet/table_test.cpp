#include "platform/sheet/table.h"
#include "platform/text/decimal.h"
#include "tests/platform/sheet/sheettestsupport.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace sheet;

TEST(CellText, ShowsNumbersWithTheColumnDecimalsOrTheirOwn)
{
    struct Case
    {
        QVariant cell;
        int decimals;
        QString text;
    };
    const Case cases[] = {
        { QVariant::fromValue(Decimal(123450, 2)), -1, "1234.50" },
        { QVariant::fromValue(Decimal(123450, 2)), 0, "1235" },
        { QVariant::fromValue(Decimal(-1235, 3)), 2, "-1.24" },
        { QVariant::fromValue(Decimal(5, 1)), 3, "0.500" },
        { 0.1, -1, "0.1" },
        { 2.675, 2, "2.68" },
        { 1e20, 2, "1E20" },
        { std::nan(""), -1, "" },
        { 3, -1, "3" },
        { QVariant(), 2, "" },
        { QStringLiteral("0012"), 2, "0012" },
    };
    for (const Case &c : cases) {
        Column column;
        column.decimals = c.decimals;
        EXPECT_EQ(cellText(c.cell, column), c.text)
            << c.cell.toString().toStdString() << " " << c.decimals;
    }
}

TEST(CellType, TellsEmptyTextAndNumbers)
{
    EXPECT_EQ(cellType(QVariant()), CellType::Empty);
    EXPECT_EQ(cellType(QStringLiteral("")), CellType::Text) << "an empty text is still a text";
    EXPECT_EQ(cellType(QVariant::fromValue(Decimal(1, 0))), CellType::Exact);
    EXPECT_EQ(cellType(qlonglong(7)), CellType::Number);
    EXPECT_EQ(cellType(QDate(2026, 12, 15)), CellType::Text);
}

TEST(SpreadsheetNumber, RoundsOnlyWhenDigitsGo)
{
    EXPECT_EQ(spreadsheetNumber(Decimal(1235, 3), 2), 1.24);
    EXPECT_EQ(spreadsheetNumber(Decimal(-1235, 3), 2), -1.24);
    EXPECT_EQ(spreadsheetNumber(Decimal(5, 1), 3), 0.5);
    EXPECT_EQ(spreadsheetNumber(Decimal(INT64_MAX, 0), 6), double(INT64_MAX)) << "no overflow";
}
