#include "platform/report/reportfonts.h"
#include "platform/report/textmetrics.h"
#include "tests/platform/report/reportfixtures.h"

#include <QFontInfo>

#include <gtest/gtest.h>

using namespace report;

TEST(ReportText, ChineseFamiliesMapToTheInstalledCjkFont)
{
    struct Case
    {
        const char *family;
        const char *installed;
    };
    for (const Case &c : { Case { "宋体", "WenQuanYi Micro Hei" },
             Case { "黑体", "WenQuanYi Micro Hei" }, Case { "DejaVu Sans", "DejaVu Sans" } }) {
        SCOPED_TRACE(c.family);
        EXPECT_EQ(installedFamily(QString::fromUtf8(c.family)), QString::fromUtf8(c.installed));
    }
    const QFont font = referenceFont({ "黑体", 12, true });
    EXPECT_EQ(QFontInfo(font).family(), "WenQuanYi Micro Hei");
    EXPECT_TRUE(font.bold());
    // Drawn on a 300 dpi device with the painter scaled from 1200 dpi: four times the size.
    EXPECT_DOUBLE_EQ(deviceFont({ "宋体", 9, false }, 300).pointSizeF(), 36);
}

TEST(ReportText, WrapsBetweenWordsAndBetweenChineseCharacters)
{
    const FontSpec font { "宋体", 10, false };
    const double width = textWidthMm("alpha beta", font) + 0.1;
    EXPECT_EQ(
        breakLines("alpha beta gamma", font, width, true), QStringList({ "alpha beta", "gamma" }));
    EXPECT_EQ(
        breakLines("alpha beta gamma", font, width, false), QStringList({ "alpha beta gamma" }));
    const double twoCharacters = textWidthMm("故障", font) + 0.1;
    EXPECT_EQ(breakLines("故障现象描述", font, twoCharacters, true),
        QStringList({ "故障", "现象", "描述" }));
    EXPECT_EQ(breakLines("", font, twoCharacters, true), QStringList({ "" }));
    // Line height grows with the point size.
    EXPECT_GT(lineHeightMm({ "宋体", 20, false }), 1.9 * lineHeightMm(font));
}
