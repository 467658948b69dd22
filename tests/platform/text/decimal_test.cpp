#include "platform/text/decimal.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

TEST(Decimal, ParsesAndWritesPlainDecimalText)
{
    struct Case
    {
        const char *text;
        const char *written; // nullptr when the text is no decimal
    };
    const Case cases[] = {
        { "12.50", "12.50" }, { ".5", "0.5" }, { "-0.05", "-0.05" }, { "+3", "3" }, { "  7 ", "7" },
        { "0", "0" }, { "-", nullptr }, { "", nullptr }, { "1.2.3", nullptr }, { "1e5", nullptr },
        { "12a", nullptr }, { "99999999999999999999", nullptr }, // beyond the mantissa
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        const std::optional<Decimal> parsed = Decimal::parse(QString::fromLatin1(c.text));
        ASSERT_EQ(parsed.has_value(), c.written != nullptr);
        if (parsed) {
            EXPECT_EQ(parsed->toString(), QString::fromLatin1(c.written));
        }
    }
}

TEST(Decimal, FromDoubleRoundsTheDigitsTheDoubleShows)
{
    struct Case
    {
        double value;
        int scale;
        const char *expected;
    };
    const Case cases[] = {
        { 2.675, 2, "2.68" },
        { 1.005, 2, "1.01" },
        { 0.285, 2, "0.29" },
        { -2.675, 2, "-2.68" },
        { 12.006, 2, "12.01" },
        { 0.1 + 0.2, 2, "0.30" },
        { 1234.5, 0, "1235" },
        { 0.004, 2, "0.00" },
        { 3, 2, "3.00" },
        { 123456789.125, 2, "123456789.13" },
        { std::numeric_limits<double>::quiet_NaN(), 2, "0.00" },
        { std::numeric_limits<double>::infinity(), 2, "0.00" },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.value));
        EXPECT_EQ(
            Decimal::fromDouble(c.value, c.scale).toString(), QString::fromLatin1(c.expected));
    }
}

TEST(Decimal, SumsAndComparesAcrossScales)
{
    EXPECT_EQ((Decimal(1, 1) + Decimal(2, 1)).toString(), "0.3");
    EXPECT_EQ((Decimal(150, 2) - Decimal(2, 0)).toString(), "-0.50");
    EXPECT_EQ(Decimal(150, 2), Decimal(15, 1));
    EXPECT_LT(Decimal(-1, 0), Decimal(1, 3));
    EXPECT_DOUBLE_EQ(Decimal(-1234, 2).toDouble(), -12.34);
}

} // namespace
