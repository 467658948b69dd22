/*
 * Checks the two double rounding helpers and the Decimal rescaling methods against tables of
 * expected results, half away from zero against half to even. Each row runs one value through both
 * rules: rows where the rules agree are not ties, and rows where they differ are exact halves.
 * Values that are not finite pass through unchanged.
 */
#include "platform/text/decimal.h"
#include "platform/text/rounding.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

TEST(Rounding, HalfAwayFromZeroAndHalfEven)
{
    struct Case
    {
        double value;
        int decimals;
        double awayFromZero;
        double toEven;
    };
    // Rows such as 1.005 and 1.2 * 10.005 expect rounding from the decimal digits shown, not from
    // the nearest binary double, so 1.005 still rounds up. A negative decimal count rounds left of
    // the point, so 1250 at -2 is a tie between 1200 and 1300.
    const Case cases[] = {
        { 1234.5, 0, 1235, 1234 },
        { 1235.5, 0, 1236, 1236 },
        { -1234.5, 0, -1235, -1234 },
        { 0.5, 0, 1, 0 },
        { -0.5, 0, -1, -0.0 },
        { 2.5, 0, 3, 2 },
        { 2.675, 2, 2.68, 2.68 }, // the digits shown are 2.675, an exact half
        { 2.665, 2, 2.67, 2.66 },
        { 1.005, 2, 1.01, 1.0 },
        { 12.006, 2, 12.01, 12.01 },
        { 0.125, 2, 0.13, 0.12 },
        { 1.2 * 10.005, 2, 12.01, 12.01 },
        { 123.456, 1, 123.5, 123.5 },
        { 9.96, 1, 10, 10 },
        { 0.004, 2, 0, 0 },
        { 1250, -2, 1300, 1200 },
        { 1234.5678, 4, 1234.5678, 1234.5678 },
        { 0, 2, 0, 0 },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.value) + " to " + std::to_string(c.decimals));
        // EXPECT_EQ compares doubles exactly, so each helper must return the double nearest the
        // rounded decimal, such as 2.68 itself.
        EXPECT_EQ(text::roundHalfAwayFromZero(c.value, c.decimals), c.awayFromZero);
        EXPECT_EQ(text::roundHalfEven(c.value, c.decimals), c.toEven);
    }
}

TEST(Rounding, ValuesThatAreNotFiniteStayAsTheyAre)
{
    const double infinity = std::numeric_limits<double>::infinity();
    EXPECT_EQ(text::roundHalfEven(infinity, 2), infinity);
    EXPECT_EQ(text::roundHalfAwayFromZero(-infinity, 2), -infinity);
    // NaN never equals itself, so it is checked with isnan rather than EXPECT_EQ.
    EXPECT_TRUE(std::isnan(text::roundHalfEven(std::nan(""), 2)));
}

TEST(DecimalRounding, HalfEvenAgainstHalfAwayFromZero)
{
    struct Case
    {
        Decimal value;
        int scale;
        Decimal toEven;
        Decimal awayFromZero;
    };
    // Decimal(123450, 2) is 1234.50, an unscaled integer with a count of decimal places. In the
    // last row the scale rises from 1 to 3, so 123.4 becomes 123.400 and both rules give the same
    // result.
    const Case cases[] = {
        { Decimal(123450, 2), 0, Decimal(1234, 0), Decimal(1235, 0) },
        { Decimal(123550, 2), 0, Decimal(1236, 0), Decimal(1236, 0) },
        { Decimal(-123450, 2), 0, Decimal(-1234, 0), Decimal(-1235, 0) },
        { Decimal(123451, 3), 1, Decimal(1235, 1), Decimal(1235, 1) },
        { Decimal(5, 1), 0, Decimal(0, 0), Decimal(1, 0) },
        { Decimal(15, 1), 0, Decimal(2, 0), Decimal(2, 0) },
        { Decimal(1234, 1), 3, Decimal(123400, 3), Decimal(123400, 3) },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.value.toString().toStdString());
        EXPECT_EQ(c.value.rescaledHalfEven(c.scale).toString(), c.toEven.toString());
        EXPECT_EQ(c.value.rescaled(c.scale).toString(), c.awayFromZero.toString());
    }
}

} // namespace
