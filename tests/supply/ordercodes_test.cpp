#include "supply/ordercodes.h"

#include <gtest/gtest.h>

namespace {

QString u(const char *text)
{
    return QString::fromUtf8(text);
}

TEST(OrderCodesTest, StateTextsByFamily)
{
    EXPECT_EQ(afterSalesStateText(u(" 1 ")), u("未受理"));
    EXPECT_EQ(afterSalesStateText(u("4")), u("已验收"));
    EXPECT_EQ(afterSalesStateText(u("5")), QString());
    EXPECT_EQ(warehouseStateText(u("0")), QString());
    EXPECT_EQ(warehouseStateText(u("3")), u("已备料"));
    EXPECT_EQ(warehouseStateText(u("7")), u("已验收"));
    EXPECT_EQ(warehouseStateText(u("12")), QString());
    EXPECT_EQ(planStateText(u("2")), u("未确认"));
    EXPECT_EQ(planStateText(u("1")), QString());
}

TEST(OrderCodesTest, ListTextsQuoteWhatTheyTake)
{
    EXPECT_EQ(afterSalesSearchSql(u("10'0"), QDate(2026, 12, 1), QDate(2026, 12, 15)),
        u("select * from bjcddml where bjzzcdm='10''0' and rq>='20261201' and rq<='20261215' "
          "and zt<>'0' order by rq desc"));
    EXPECT_EQ(warehouseSearchSql(QDate(2026, 12, 1), QDate(2026, 12, 2), u("  ")),
        u("select * from zxkddml where zt<>'0' and rq>='20261201' and rq<='20261202' order by "
          "zyh desc"));
    EXPECT_EQ(warehouseSearchSql(QDate(2026, 12, 1), QDate(2026, 12, 2), u(" ZK'1 ")),
        u("select * from zxkddml where zt<>'0' and rq>='20261201' and rq<='20261202' and "
          "fwzh='ZK''1' order by zyh desc"));
    EXPECT_EQ(orderFindFilter(QString(), u(" D1 ")), u("ddh='D1'"));
    EXPECT_EQ(orderFindFilter(u("zt='1'"), u("D'1")), u("zt='1' and ddh='D''1'"));
}

TEST(OrderCodesTest, AcceptanceCheckOfOrderedAndSuppliedQuantities)
{
    struct Case
    {
        const char *name;
        const char *kinds;
        QVector<AcceptanceLine> lines;
        AcceptanceCheck check;
    };
    const Case cases[] = {
        { "all supplied", "2", { { u("4"), 4, 10 }, { u("1"), 2, 5 } }, AcceptanceCheck::Complete },
        { "empty counts neither way", "2", { { u(""), 4, 10 }, { u(" "), 2, 5 } },
            AcceptanceCheck::Complete },
        { "one zero", "2", { { u(" 0 "), 4, 10 }, { u("1"), 2, 5 } },
            AcceptanceCheck::SomeUnprocessed },
        { "all zero", "2", { { u("0"), 4, 10 }, { u("0"), 2, 5 } },
            AcceptanceCheck::NothingProcessed },
        { "no kinds", "0", { { u("4"), 4, 10 } }, AcceptanceCheck::Incomplete },
        { "kinds not a number", "", { { u("4"), 4, 10 } }, AcceptanceCheck::Incomplete },
        { "no amount", "1", { { u("4"), 4, 0 } }, AcceptanceCheck::Incomplete },
        { "no lines", "1", {}, AcceptanceCheck::Incomplete },
    };
    for (const Case &test : cases) {
        SCOPED_TRACE(test.name);
        EXPECT_EQ(checkAcceptance(u(test.kinds), test.lines).check, test.check);
    }
    // The ordered amount, whatever was supplied.
    EXPECT_DOUBLE_EQ(
        checkAcceptance(u("2"), { { u("0"), 4, 10.5 }, { u("1"), 2, 5 } }).orderedAmount, 52);
}

TEST(OrderCodesTest, PlanTotalsAreFractionsAndNeedPlannedKindsAndAmount)
{
    const std::optional<PlanTotals> totals
        = planTotals(u("4"), u("800.00"), { { 4, 100 }, { 10, 20 }, { 0, 10 }, { 2, 50 } });
    ASSERT_TRUE(totals);
    EXPECT_EQ(totals->suppliedKinds, 3);
    EXPECT_DOUBLE_EQ(totals->suppliedAmount, 700);
    EXPECT_DOUBLE_EQ(totals->kindsRatio, 0.75);
    EXPECT_DOUBLE_EQ(totals->amountRatio, 0.875);

    const std::optional<PlanTotals> nothing = planTotals(u("2"), u("10"), { { 0, 5 }, { 0, 5 } });
    ASSERT_TRUE(nothing);
    EXPECT_EQ(nothing->suppliedKinds, 0);
    EXPECT_DOUBLE_EQ(nothing->kindsRatio, 0);
    EXPECT_DOUBLE_EQ(nothing->amountRatio, 0);

    for (const auto &[kinds, amount] : { std::pair { "0", "10" }, std::pair { "", "10" },
             std::pair { "2", "0.00" }, std::pair { "2", "" } })
        EXPECT_FALSE(planTotals(u(kinds), u(amount), { { 1, 5 } })) << kinds << "/" << amount;
}

} // namespace
