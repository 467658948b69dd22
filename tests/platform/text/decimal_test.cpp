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
        { "12.50", "12.50" },
        { ".5", "0.5" },
        { "-0.05", "-0.05" },
        { "+3", "3" },
        { "  7 ", "7" },
        { "0", "0" },
        { "-", nullptr },
        { "", nullptr },
        { "1.2.3", nullptr },
        { "1e5", nullptr },
        { "12a", nullptr },
        { "99999999999999999999", "99999999999999999999" },
        { "99999999999999999999999999999999999999", "99999999999999999999999999999999999999" },
        { "999999999999999999999999999999999999999", nullptr }, // beyond 38 digits
        { "-0.00000000000000000000000000000000000001",
            "-0.00000000000000000000000000000000000001" },
        { "0.000000000000000000000000000000000000001", nullptr }, // beyond scale 38
        { "1.50000000000000000000000000000000000000000000", "1.5" }, // zeros beyond the range go
        { "1.50", "1.50" },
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

TEST(Decimal, ParsesAnyNumberOfDigitsRoundedToAScale)
{
    struct Case
    {
        std::string text;
        int scale;
        const char *expected; // "overflow", or nullptr when the text is no decimal
    };
    static const std::string nines(38, '9');
    const Case cases[] = {
        { "0." + std::string(64, '0'), 0, "0" },
        { "0." + std::string(64, '0') + "5", 2, "0.00" },
        { "0.4" + std::string(64, '9'), 0, "0" }, // only the first dropped digit counts
        { "0.5", 0, "1" },
        { "-0.5", 0, "-1" },
        { "2.675", 2, "2.68" },
        { "-2.665", 2, "-2.67" },
        { "12345678901234567.5", 0, "12345678901234568" },
        { "1.5", 30, "1.500000000000000000000000000000" },
        { nines + ".4", 0, nines.c_str() },
        { std::string(38, '9') + ".5", 0, "overflow" }, // rounds to 39 digits
        { std::string(200, '9'), 0, "overflow" },
        { "1", 38, "overflow" },
        { std::string(300, '0') + "7", 0, "7" },
        { "", 2, nullptr },
        { ".", 2, nullptr },
        { "1.2.3", 2, nullptr },
        { "1e3", 0, nullptr },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        try {
            const std::optional<Decimal> parsed
                = Decimal::parse(QString::fromStdString(c.text), c.scale);
            ASSERT_EQ(parsed.has_value(), c.expected != nullptr);
            if (parsed) {
                EXPECT_EQ(parsed->toString().toStdString(), c.expected);
            }
        } catch (const DecimalOverflow &) {
            EXPECT_STREQ(c.expected, "overflow");
        }
    }
}

TEST(Decimal, RescalesAndSumsWithoutWrapping)
{
    const Decimal largest = *Decimal::parse(QString(38, u'9'));
    EXPECT_THROW(largest.rescaled(1), DecimalOverflow);
    EXPECT_THROW(largest + Decimal(1, 0), DecimalOverflow);
    EXPECT_EQ((largest - Decimal(1, 0)).toString(), QString(37, u'9') + u'8');
    EXPECT_THROW(Decimal::fromInt(99999999999999999).rescaled(30), DecimalOverflow);
    EXPECT_EQ(Decimal::fromInt(99999999999999999).rescaled(21).toString(),
        QStringLiteral("99999999999999999.") + QString(21, u'0'));
    EXPECT_EQ(Decimal(15, 1).rescaled(37).rescaled(0).toString(), QStringLiteral("2"));
    EXPECT_THROW(Decimal(15, 1).rescaled(38), DecimalOverflow);
    EXPECT_EQ(Decimal(-25, 1).rescaledHalfEven(0).toString(), QStringLiteral("-2"));
    EXPECT_EQ(
        Decimal(-5, 38).rescaled(37).toString(), QStringLiteral("-0.") + QString(36, u'0') + u'1');
    EXPECT_TRUE(Decimal(12345, 2).fitsPrecision(5));
    EXPECT_FALSE(Decimal(123456, 2).fitsPrecision(5));
    EXPECT_THROW(Decimal(1, 39), DecimalOverflow);
}

TEST(Decimal, ComparesValuesWhoseCommonScaleWouldLeaveTheRange)
{
    const Decimal large = *Decimal::parse(QString(38, u'9'));
    const Decimal tiny = *Decimal::parse(QStringLiteral("0.") + QString(37, u'0') + u'1');
    EXPECT_GT(large, tiny);
    EXPECT_LT(-large, tiny);
    EXPECT_LT(-tiny, Decimal(0, 0));
    EXPECT_EQ(Decimal(10, 1), Decimal(1, 0));
    EXPECT_LT(*Decimal::parse(QStringLiteral("-1.5")), *Decimal::parse(QStringLiteral("-1.2")));
    EXPECT_LT(*Decimal::parse(QStringLiteral("-1")), *Decimal::parse(QStringLiteral("-0.9")));
    EXPECT_DOUBLE_EQ(large.toDouble(), 1e38);
    EXPECT_DOUBLE_EQ(tiny.toDouble(), 1e-38);
}

} // namespace
