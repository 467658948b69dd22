/*
 * Checks the code-to-text tables of claimcodes from a single case list: each function maps a code,
 * after trimming, to its screen or print text, and maps an unknown code to an empty string.
 */
#include "claims/claimcodes.h"

#include <gtest/gtest.h>

namespace {

using namespace claimcodes;

QString u(const char *text)
{
    return QString::fromUtf8(text);
}

struct CodeCase
{
    // Every table is a function from code to text, so one loop can drive them all.
    QString (*table)(const QString &);
    const char *code;
    const char *text;
};

TEST(ClaimCodes, EveryTableReadsTheTrimmedCode)
{
    // A blank code means 正常索赔 in both claim type tables; 0 and blank read 未跟踪 only in the print
    // text, and "11" is an unknown rescue code.
    const CodeCase cases[] = {
        { stateText, "1", "未审单" },
        { stateText, " 2", "已审单" },
        { stateText, "3 ", "已审件" },
        { stateText, "4", "已结算" },
        { stateText, "5", "" },
        { stateText, "", "" },
        { claimTypeScreenText, "", "正常索赔" },
        { claimTypeScreenText, "  ", "正常索赔" },
        { claimTypeScreenText, "1", "商品车索赔" },
        { claimTypeScreenText, "2", "续保索赔" },
        { claimTypeScreenText, "3", "超保索赔" },
        { claimTypeScreenText, "4", "商务索赔" },
        { claimTypeScreenText, "5", "交通费补偿" },
        { claimTypeScreenText, "6", "" },
        { claimTypePrintText, "", "正常索赔" },
        { claimTypePrintText, "1", "商品车索赔" },
        { claimTypePrintText, "2", "备件索赔" },
        { claimTypePrintText, "3", "特殊索赔" },
        { claimTypePrintText, "4", "" },
        { claimTypePrintText, "5", "" },
        { vehicleUseText, "1", "出租" },
        { vehicleUseText, "2", "个人" },
        { vehicleUseText, "3", "公务" },
        { vehicleUseText, "4", "" },
        { trackingScreenText, "1", "已跟踪" },
        { trackingScreenText, "0", "" },
        { trackingPrintText, "1", "已跟踪" },
        { trackingPrintText, "0", "未跟踪" },
        { trackingPrintText, "", "未跟踪" },
        { rescueMark, "1", "√" },
        { rescueMark, "0", "" },
        { rescueMark, "11", "" },
    };
    for (const CodeCase &c : cases)
        EXPECT_EQ(c.table(u(c.code)), u(c.text)) << c.code << " -> " << c.text;
}

} // namespace
