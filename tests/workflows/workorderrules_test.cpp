/*
 * Checks the rule functions behind the work-order list without a server. searchSql turns a
 * SearchInput into a query that is expected to start with a fixed base for the trimmed supplier
 * and then append one condition per filled input, and borneAmountText formats an amount times a
 * coefficient. The table-driven cases each fill fields on top of supplierInput, and conditionsOf
 * strips the base so only the appended conditions are compared. A numeric range input that does
 * not parse gives an error naming the range and no SQL at all.
 */
#include "platform/text/decimal.h"
#include "workflows/workorderrules.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using workorder::SearchInput;

// The base every successful search must begin with: fzgd rows with zt='5' for which unit 100856
// has a row in fzgdzrhf.
const QString kBase = QStringLiteral(
    "select * from fzgd where zt='5' and exists (select 1 from fzgdzrhf r where r.dwdm='100856' "
    "and r.fwzh=fzgd.fwzh and r.fzdh=fzgd.fzdh)");

SearchInput supplierInput()
{
    SearchInput input;
    // The padding checks that the supplier code is trimmed before it enters the base condition.
    input.supplier = QStringLiteral(" 100856 ");
    return input;
}

QString conditionsOf(const SearchInput &input)
{
    const workorder::Search search = workorder::searchSql(input);
    // EXPECT rather than ASSERT, so a failing case still returns a remainder and the loop goes on
    // to the next case.
    EXPECT_TRUE(search.error.isEmpty()) << search.error.toStdString();
    EXPECT_TRUE(search.sql.startsWith(kBase)) << search.sql.toStdString();
    // Everything after the base; an input that adds no condition yields an empty string.
    return search.sql.mid(kBase.size());
}

TEST(WorkOrderSearch, EachInputAddsItsConditionInPanelOrderAndQuotesText)
{
    struct Case
    {
        std::function<void(SearchInput &)> fill;
        const char *conditions;
    };
    // Text inputs are trimmed, whitespace-only ones add nothing and single quotes are doubled, so
    // E4G'15 becomes 'E4G''15'. List inputs map known captions to fixed values: each shipping way
    // tests one character of pjfyfs, responsibility and fault types become numbers, and an unknown
    // caption adds nothing. A responsible unit repeats the base's exists clause for that unit, so
    // both it and the supplier need a row.
    const Case cases[] = {
        { [](SearchInput &) {}, "" },
        { [](SearchInput &i) { i.station = QStringLiteral("  "); }, "" },
        { [](SearchInput &i) { i.station = QStringLiteral(" 37001 "); }, " and fwzh='37001'" },
        { [](SearchInput &i) { i.engine = QStringLiteral("E4G'15"); }, " and fdjh='E4G''15'" },
        { [](SearchInput &i) { i.model = QStringLiteral("TV6451B"); }, " and xh='TV6451B'" },
        { [](SearchInput &i) { i.stationName = QStringLiteral("济南鸿通"); },
            " and fwzh in (select fwzh from fwzk where fwzjc='济南鸿通')" },
        { [](SearchInput &i) { i.chassis = QStringLiteral("LTV1"); }, " and dph='LTV1'" },
        { [](SearchInput &i) { i.province = QStringLiteral("山东"); }, " and szsf='山东'" },
        { [](SearchInput &i) { i.plate = QStringLiteral("鲁A·1"); }, " and cph='鲁A·1'" },
        { [](SearchInput &i) { i.shippingWay = QStringLiteral("终端铺货"); },
            " and substring(pjfyfs,1,1)='1'" },
        { [](SearchInput &i) { i.shippingWay = QStringLiteral("配件联系直发"); },
            " and substring(pjfyfs,2,1)='1'" },
        { [](SearchInput &i) { i.shippingWay = QStringLiteral("常规订购"); },
            " and substring(pjfyfs,3,1)='1'" },
        { [](SearchInput &i) { i.shippingWay = QStringLiteral("三包联系直发"); },
            " and substring(pjfyfs,4,1)='1'" },
        { [](SearchInput &i) { i.shippingWay = QStringLiteral("空运"); }, "" },
        { [](SearchInput &i) { i.responsibleUnit = QStringLiteral("44001"); },
            " and exists (select 1 from fzgdzrhf r where r.dwdm='44001' and r.fwzh=fzgd.fwzh and "
            "r.fzdh=fzgd.fzdh)" },
        { [](SearchInput &i) { i.responsibilityType = QStringLiteral("含配件责任"); },
            " and zrlx=0" },
        { [](SearchInput &i) { i.responsibilityType = QStringLiteral("不含配件责任"); },
            " and zrlx=1" },
        { [](SearchInput &i) { i.responsibilityType = QStringLiteral("其他"); }, "" },
        { [](SearchInput &i) { i.faultType = QStringLiteral("发动机故障"); }, " and gzlx=0" },
        { [](SearchInput &i) { i.faultType = QStringLiteral("变速器故障"); }, " and gzlx=1" },
        { [](SearchInput &i) { i.faultType = QStringLiteral("电器故障"); }, " and gzlx=2" },
        { [](SearchInput &i) { i.faultType = QStringLiteral("其他"); }, " and gzlx=3" },
        { [](SearchInput &i) {
             // Filled as plate, station, fault, yet the expected conditions come out in panel
             // order: station, plate, fault.
             i.plate = QStringLiteral("P");
             i.station = QStringLiteral("S");
             i.faultType = QStringLiteral("其他");
         },
            " and fwzh='S' and cph='P' and gzlx=3" },
    };
    for (const Case &c : cases) {
        // Each case starts from a fresh supplier-only input, so fields set by earlier cases cannot
        // leak in.
        SearchInput input = supplierInput();
        c.fill(input);
        EXPECT_EQ(conditionsOf(input), QString::fromUtf8(c.conditions)) << c.conditions;
    }
}

TEST(WorkOrderSearch, RangePairsNeedTheFirstValueAndNumbersEnterAsParsed)
{
    struct Case
    {
        workorder::RangeField field;
        const char *from;
        const char *to;
        const char *conditions;
    };
    // The from value decides: with no from nothing is added even when a to is given, a from alone
    // compares equal, and both give an inclusive >= and <= pair. Numbers go in unquoted after
    // trimming; .5 becomes 0.5 while 200.00 keeps its zeros.
    const Case cases[] = {
        { workorder::Mileage, "", "30000", "" },
        { workorder::Mileage, " 23500 ", "", " and xslc=23500" },
        { workorder::Mileage, "10000", "30000", " and xslc>=10000 and xslc<=30000" },
        { workorder::RepairDays, "3", "", " and sjwxts=3" },
        { workorder::CompensationDays, "1", "2", " and bckhts>=1 and bckhts<=2" },
        { workorder::CompensationCost, ".5", "200.00", " and bckhfy>=0.5 and bckhfy<=200.00" },
        { workorder::PartsOverdueDays, "-1", "", " and pjchzdhcsts=-1" },
        { workorder::PartsShippingDays, "4", "", " and pjchzdhysts=4" },
        { workorder::SystemRepairDays, "5", "8", " and xtwxts>=5 and xtwxts<=8" },
        { workorder::StationSettlementDays, "12", "", " and xfwzjsts=12" },
        { workorder::StationSettlementCost, "300", "", " and xfwzjsfy=300" },
        // The purchase date and the transport claim number compare as text.
        { workorder::PurchaseDate, "20250101", "20251231",
            " and lzrq>='20250101' and lzrq<='20251231'" },
        { workorder::PurchaseDate, "2025", "", " and lzrq='2025'" },
        { workorder::TransportClaim, "JT'1", "", " and jtfspdh='JT''1'" },
        { workorder::TransportClaim, "", "JT9", "" },
    };
    for (const Case &c : cases) {
        SearchInput input = supplierInput();
        // Only the field under test is set; every other range pair stays empty.
        input.ranges[c.field] = { QString::fromLatin1(c.from), QString::fromLatin1(c.to) };
        EXPECT_EQ(conditionsOf(input), QString::fromLatin1(c.conditions)) << c.conditions;
    }

    // One from value in every range shows the fixed order in which range conditions are appended.
    SearchInput every = supplierInput();
    for (int i = 0; i < workorder::kRangeCount; ++i)
        every.ranges[i] = { QStringLiteral("1"), QString() };
    EXPECT_EQ(conditionsOf(every),
        QStringLiteral(" and sjwxts=1 and lzrq='1' and bckhts=1 and xslc=1 and bckhfy=1 and "
                       "pjchzdhcsts=1 and pjchzdhysts=1 and xtwxts=1 and xfwzjsts=1 and "
                       "jtfspdh='1' and xfwzjsfy=1"));
}

TEST(WorkOrderSearch, ANumericRangeInputThatIsNoNumberBuildsNoQuery)
{
    // Each input mixes a number with something else: trailing SQL, a non-digit suffix on the to
    // value, an exponent, hex and digit grouping are all rejected.
    const struct
    {
        workorder::RangeField field;
        const char *from;
        const char *to;
    } cases[] = {
        { workorder::Mileage, "1 or 1=1", "" },
        { workorder::Mileage, "10000", "3万" },
        { workorder::CompensationCost, "1e3", "" },
        { workorder::RepairDays, "0x10", "" },
        { workorder::StationSettlementCost, "1,000", "" },
    };
    for (const auto &c : cases) {
        SearchInput input = supplierInput();
        input.ranges[c.field] = { QString::fromUtf8(c.from), QString::fromUtf8(c.to) };
        const workorder::Search search = workorder::searchSql(input);
        // A rejected input yields no SQL at all rather than a query without that condition.
        EXPECT_TRUE(search.sql.isEmpty()) << c.from;
        // The error begins with the caption of the failing range.
        EXPECT_TRUE(search.error.startsWith(workorder::rangeCaption(c.field)))
            << search.error.toStdString();
    }
}

TEST(WorkOrderAmount, TheBorneAmountShowsFifteenDigitsWithoutTrailingZeros)
{
    const struct
    {
        const char *cdje;
        const char *gsspxs;
        const char *shown;
    } cases[] = {
        { "123.45", "0.3", "37.035" },
        { "123.45", "1", "123.45" },
        { "100.00", "1.0000", "100" },
        { "0", "0.85", "0" },
        { "95.50", "0.8500", "81.175" },
    };
    // The shown amount is cdje times gsspxs without trailing zeros: 123.45 × 0.3 = 37.035, 95.50 ×
    // 0.8500 = 81.175, and 100.00 × 1.0000 shows as 100. Every literal is a valid decimal, so the
    // parse result is dereferenced directly.
    for (const auto &c : cases)
        EXPECT_EQ(workorder::borneAmountText(*Decimal::parse(QString::fromLatin1(c.cdje)),
                      *Decimal::parse(QString::fromLatin1(c.gsspxs))),
            QString::fromLatin1(c.shown))
            << c.cdje << " x " << c.gsspxs;
}

} // namespace
