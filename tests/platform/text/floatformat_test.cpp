#include "platform/text/floatformat.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

struct FormatCase
{
    const char16_t *format;
    double value;
    const char16_t *expected;
};

TEST(FormatFloat, PlaceholdersRoundingAndSections)
{
    const FormatCase cases[] = {
        // '#' before the point shows no zero of its own.
        { u"#.00", 0.5, u".50" },
        { u"#.00", 0, u".00" },
        { u"#.00", 1234.5, u"1234.50" },
        { u"#.00", -0.5, u"-.50" },
        { u"#.00", 0.004, u".00" },
        { u"#.00", -0.004, u".00" }, // rounds to zero: no sign
        { u"0.00", 0.125, u"0.13" }, // half away from zero
        { u"0.00", -0.125, u"-0.13" },
        { u"0.00", 2.675, u"2.68" }, // on the digits shown, not the binary value
        { u"0.00", 1.005, u"1.01" },
        { u"0.00", 0.30000000000000004, u"0.30" },
        { u"0.00", 9.995, u"10.00" },
        { u"0", 0.5, u"1" },
        { u"0", 2.5, u"3" },
        { u"0", -2.5, u"-3" },
        { u"0", 1234.4, u"1234" },
        { u"#", 0, u"" },
        { u"000", 7, u"007" },
        { u"#0.##", 3, u"3" }, // no point when no fraction digit shows
        { u"#0.##", 3.1, u"3.1" },
        { u"0.0#", 3.14159, u"3.14" },
        { u"#,##0.00", 1234567.891, u"1,234,567.89" },
        { u"#,##0.00", 999.999, u"1,000.00" },
        { u"#,##0.00", 12, u"12.00" },
        { u"#,##0.00", -1234.5, u"-1,234.50" },
        { u"#,##0", 100, u"100" },
        { u"#,##0", 0, u"0" },
        // Literal text, as in the progress texts.
        { u"0.00 MB ", 1000000.0 / 1048576, u"0.95 MB " },
        { u"0.00 KB/S ", 1250, u"1250.00 KB/S " },
        { u"0 % ", 48.5, u"49 % " },
        { u" (共 0 秒)", 2.4, u" (共 2 秒)" },
        { u"'#'0", 5, u"#5" },
        { u"\"0.\"0", 5, u"0.5" },
        // Sections for positive, negative and zero values.
        { u"0.00;(0.00);零", 5, u"5.00" },
        { u"0.00;(0.00);零", -5, u"(5.00)" },
        { u"0.00;(0.00);零", 0, u"零" },
        { u"0.00;(0.00);零", -0.001, u"零" },
        { u"0.00;;零", -5, u"-5.00" },
        { u"0.00;(0.00)", 0, u"0.00" },
        // An empty format or positive section is the general format.
        { u"", 37.035, u"37.035" },
        { u";0", 1.5, u"1.5" },
        { u"0", 1e18, u"1E18" },
        { u"0", 123456789012345678.0, u"123456789012346000" },
    };
    for (const FormatCase &c : cases) {
        const QString format = QString::fromUtf16(c.format);
        SCOPED_TRACE(format.toStdString() + " with " + std::to_string(c.value));
        EXPECT_EQ(text::formatFloat(format, c.value), QString::fromUtf16(c.expected));
    }
}

TEST(FormatFloat, DecimalsAreFormattedOnTheirExactDigits)
{
    struct Case
    {
        const char16_t *format;
        Decimal value;
        const char16_t *expected;
    };
    const Case cases[] = {
        { u"#.00", Decimal(50, 2), u".50" },
        { u"#.00", Decimal(0, 2), u".00" },
        { u"#,##0.00", Decimal(123456789012345678, 2), u"1,234,567,890,123,456.78" },
        { u"0.00", Decimal(-1005, 3), u"-1.01" },
        { u"0", Decimal(25, 1), u"3" },
        { u"0.00", Decimal(INT64_MIN, 18), u"-9.22" },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.value.toString().toStdString());
        EXPECT_EQ(text::formatFloat(QString::fromUtf16(c.format), c.value),
            QString::fromUtf16(c.expected));
    }
}

TEST(FormatGeneral, FifteenSignificantDigits)
{
    struct Case
    {
        double value;
        const char *expected;
    };
    const Case cases[] = {
        { 123.45 * 0.3, "37.035" },
        { 0.1 + 0.2, "0.3" },
        { 0, "0" },
        { -0.0, "0" },
        { 1234.5, "1234.5" },
        { -1234.5, "-1234.5" },
        { 100, "100" },
        { 1.0 / 3, "0.333333333333333" },
        { 2.0 / 3, "0.666666666666667" },
        { 123456789012345, "123456789012345" },
        { 999999999999999, "999999999999999" },
        { 1e15, "1E15" },
        { 1234567890123456789.0, "1.23456789012346E18" },
        { 0.0001, "0.0001" },
        { 0.00001, "1E-5" },
        { -1.5e-7, "-1.5E-7" },
        { std::numeric_limits<double>::infinity(), "INF" },
        { -std::numeric_limits<double>::infinity(), "-INF" },
        { std::nan(""), "NAN" },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.expected);
        EXPECT_EQ(text::formatGeneral(c.value), QString::fromLatin1(c.expected));
    }
    EXPECT_EQ(text::formatGeneral(Decimal(123450, 3)), "123.45");
    EXPECT_EQ(text::formatGeneral(Decimal(-5, 4)), "-0.0005");
    EXPECT_EQ(text::formatGeneral(Decimal(1234567890123456789, 2)), "1.23456789012346E16");
    EXPECT_EQ(text::formatGeneral(Decimal(0, 2)), "0");
}

} // namespace
