#include "supply/partlabels.h"
#include "tests/support/qtprinting.h"

#include <gtest/gtest.h>

using namespace partlabels;

namespace {

QString u(const char *text)
{
    return QString::fromUtf8(text);
}

std::optional<qint64> blank = std::nullopt;

LabelRow counts(std::optional<qint64> bzl, std::optional<qint64> bqs)
{
    LabelRow row;
    row.clh = u("P1");
    row.bzl = bzl;
    row.bqs = bqs;
    return row;
}

} // namespace

TEST(PartLabelRules, TypedTextsEnterTheSearchAsQuotedPrefixes)
{
    EXPECT_EQ(searchSql(u("100856"), u("  "), u("")),
        u("select th,clh,clmc,ywm,wlh,bzl from v_bzkcgj where bjzzcdm='100856' order by clh"));
    EXPECT_EQ(searchSql(u("100856"), u(" 35' or ''='"), u("前制动")),
        u("select th,clh,clmc,ywm,wlh,bzl from v_bzkcgj where bjzzcdm='100856' and clh like "
          "'35'' or ''''=''%' and clmc like '前制动%' order by clh"));
    EXPECT_EQ(lookupSql(u("100856"), u("X'1")),
        u("select th,clh,clmc,ywm,wlh,bzl from v_bzkcgj where bjzzcdm='100856' and "
          "clh='X''1' order by clh"));
}

TEST(PartLabelRules, PickedPartGetsOneLabelPerPackOrPerPiece)
{
    const struct
    {
        std::optional<qint64> pack;
        bool considerPack;
        LabelRow expected;
    } cases[] = {
        { 10, true, counts(10, 1) },
        { 10, false, counts(1, 10) },
        { 0, true, counts(1, 1) }, // 0 labels become 1
        { 0, false, counts(1, 1) },
        { blank, true, counts(1, blank) }, // a blank pack leaves the label count blank
        { blank, false, counts(1, blank) },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.pack.value_or(-1) << " " << c.considerPack);
        EXPECT_EQ(pickedRow(counts(blank, blank), c.pack, c.considerPack), c.expected);
    }
}

TEST(PartLabelRules, ImportSplitsTheOrderIntoFullPacksAndARemainder)
{
    const struct
    {
        std::optional<qint64> pack;
        std::optional<qint64> ordered;
        bool considerPack;
        QList<LabelRow> expected;
    } cases[] = {
        { 10, 25, true, { counts(10, 2), counts(5, 1) } },
        { 10, 30, true, { counts(10, 3) } },
        { 10, 4, true, { counts(10, 0), counts(4, 1) } },
        { 0, 7, true, { counts(1, 7) } },
        { blank, 7, true, { counts(1, 7) } },
        { 10, 7, false, { counts(1, 7) } },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message()
            << c.pack.value_or(-1) << " " << *c.ordered << " " << c.considerPack);
        EXPECT_EQ(
            importedRows(counts(blank, blank), c.pack, c.ordered, c.considerPack), c.expected);
    }
}

TEST(PartLabelRules, CodeAndCopiesFallBackToOne)
{
    EXPECT_EQ(labelCode(u(" 3501010-K08 "), 4), u("3501010-K08  4"));
    EXPECT_EQ(labelCode(u("P1"), 0), u("P1  1"));
    EXPECT_EQ(labelCode(u("P1"), blank), u("P1  1"));
    EXPECT_EQ(labelCopies(3), 3);
    for (const std::optional<qint64> copies :
        { blank, std::optional<qint64>(0), std::optional<qint64>(-2) })
        EXPECT_EQ(labelCopies(copies), 1);
}

TEST(PartLabelRules, LabelTextHoldsTheSevenItemsWithTheirBlanks)
{
    const LabelPhones phones { u("400-1"), u("0717-2") };
    EXPECT_EQ(labelText(u("P1  10"), u("制动盘,前;左"), u("DISC"), phones),
        u("配 件 名 称:制动盘,前;左,1,14,黑体,22,1;"
          "PART     NAME:DISC,1,17,Arial,22,1;"
          "配件编号     数量  PART CODE     NUMBER,12,23,Arial,28,0;"
          "P1,12,27,Arial,30,1;"
          "10,49,27,Arial,30,1;"
          "SERVICE DIRECT LINE: 400-1,7,41,Arial,20,1;"
          "国内配件部电话:0717-2             MADE IN CHINA,7,43,Arial,20,1"));
    // A part number with a blank in it: the number is cut at the blank and the quantity
    // item takes what follows the blank and the character after it.
    const QStringList items = labelText(u("AB C  10"), u(""), u(""), phones).split(u';');
    EXPECT_EQ(items.value(3), u("AB,12,27,Arial,30,1"));
    EXPECT_EQ(items.value(4), u("10,49,27,Arial,30,1"));
    EXPECT_EQ(labelText(u("AB CD  10"), u(""), u(""), phones).split(u';').value(4),
        u("D  10,49,27,Arial,30,1"));
}

TEST(PartLabelRules, IniLinesLoseLineBreaksOnly)
{
    EXPECT_EQ(iniLine(u("前制动\r\n盘\r;,=[x]\t")), u("前制动盘;,=[x]\t"));
}
