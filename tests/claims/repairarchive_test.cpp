/*
 * Checks the pure rule functions of the repair archive, using no server. They derive a work-order
 * number from the work-order text, match a visit to a claim, and turn repair-class, property and
 * material-remark codes into display texts.
 */
#include "claims/repairarchive.h"

#include <gtest/gtest.h>

TEST(RepairArchiveRules, OnlyATenCharacterWorkOrderTextGivesAWorkOrderNumber)
{
    // Only a ten-character text gives a number, and that number is the text without its first two
    // characters: "1026091234" gives "26091234". Texts of nine or eleven characters, and an empty
    // text, give an empty number.
    const std::pair<const char *, const char *> cases[] = {
        { "1026091234", "26091234" },
        { "102609123", "" },
        { "10260912345", "" },
        { "", "" },
    };
    for (const auto &[text, number] : cases)
        EXPECT_EQ(archiveWorkOrder(QString::fromLatin1(text)), QString::fromLatin1(number)) << text;
}

TEST(RepairArchiveRules, TheClaimVisitMatchesOnTrimmedStationWorkOrderAndChassis)
{
    const ArchiveClaim claim { QStringLiteral("F001"), QStringLiteral("26091234"),
        QStringLiteral("LTV123") };
    // Surrounding spaces on the station, work order and chassis do not prevent a match.
    EXPECT_TRUE(isClaimVisit(
        claim, QStringLiteral("F001 "), QStringLiteral(" 26091234"), QStringLiteral("LTV123  ")));
    EXPECT_FALSE(isClaimVisit(
        claim, QStringLiteral("F002"), QStringLiteral("26091234"), QStringLiteral("LTV123")));
    EXPECT_FALSE(isClaimVisit(
        claim, QStringLiteral("F001"), QStringLiteral("26091235"), QStringLiteral("LTV123")));
    EXPECT_FALSE(isClaimVisit(
        claim, QStringLiteral("F001"), QStringLiteral("26091234"), QStringLiteral("LTV124")));
    // Without a work-order number only visits without one can be the claim's.
    const ArchiveClaim noNumber { QStringLiteral("F001"), QString(), QStringLiteral("LTV123") };
    // A claim without a work-order number matches only a visit whose work order is empty.
    EXPECT_FALSE(isClaimVisit(
        noNumber, QStringLiteral("F001"), QStringLiteral("26091234"), QStringLiteral("LTV123")));
    EXPECT_TRUE(isClaimVisit(
        noNumber, QStringLiteral("F001"), QStringLiteral(""), QStringLiteral("LTV123")));
}

TEST(RepairArchiveRules, RepairClassFromTheCodeElseFromTheWorkOrder)
{
    // A code that is non-empty after trimming is used as it stands. Otherwise the first character
    // of the work order decides: "0" gives 首保, "1" gives 索赔, and any other character or an empty
    // work order gives 正常修理.
    const std::tuple<const char *, const char *, const char *> cases[] = {
        { " 保养 ", "01234567", "保养" },
        { "", "01234567", "首保" },
        { "  ", "11234567", "索赔" },
        { "", "21234567", "正常修理" },
        { "", "", "正常修理" },
    };
    for (const auto &[code, order, text] : cases)
        EXPECT_EQ(repairClassText(QString::fromUtf8(code), QString::fromUtf8(order)),
            QString::fromUtf8(text))
            << code << "/" << order;
}

TEST(RepairArchiveRules, PropertyAndRemarkTexts)
{
    // Codes 0 to 6 have texts. An unknown code such as "7" is shown as it is, and an empty code
    // stays empty.
    const std::pair<const char *, const char *> properties[]
        = { { "0", "正常" }, { "1", "免保" }, { "2", "索赔" }, { "3", "站索" }, { "4", "另项" },
              { "5", "免费" }, { "6", "消费卡" }, { "7", "7" }, { "", "" } };
    for (const auto &[code, text] : properties)
        EXPECT_EQ(visitPropertyText(QString::fromLatin1(code)), QString::fromUtf8(text)) << code;
    // Only "0" has a remark text; other codes pass through, and a null string stays null.
    EXPECT_EQ(materialRemarkText(QStringLiteral("0")), QStringLiteral("前台料"));
    EXPECT_EQ(materialRemarkText(QStringLiteral("1")), QStringLiteral("1"));
    EXPECT_EQ(materialRemarkText(QString()), QString());
}
