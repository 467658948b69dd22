/*
 * Tests the pure condition builder and SQL builders behind the claim filter dialog.
 * buildClaimConditions takes a ClaimFilterInput and a ClaimConditionSources of callbacks. It
 * returns an outcome, a WHERE fragment ending in "and ", numbered slot texts and the extra tables
 * to join. The Sources helper fakes the server date, the service activity prefix, the lowest state
 * and the yes-or-no date questions. The claimsql functions wrap such a fragment with the supplier
 * and the shbz and jjbz exclusions.
 */
#include "claims/claimconditions.h"
#include "claims/claimquerysql.h"

#include <gtest/gtest.h>

namespace {

QString u(const char *text)
{
    return QString::fromUtf8(text);
}

// Sources with the demo parameters; the questions are recorded and answered from a list.
struct Sources
{
    QString prefix = QStringLiteral("FW");
    QString lowest;
    QStringList answers; // "yes" or "no", one per question
    QStringList asked;
    int prefixReads = 0;

    // The lambdas capture this, so a Sources must outlive every use of the sources it returns;
    // each test keeps it on the stack around the build.
    ClaimConditionSources get()
    {
        ClaimConditionSources sources;
        // 20260918 is the base for both the default 30-day limit and recentDays: 30 days back
        // gives 20260819.
        sources.serverDate = QStringLiteral("20260918");
        sources.serviceActivityPrefix = [this] {
            ++prefixReads;
            return prefix;
        };
        sources.lowestState = [this] { return lowest; };
        sources.askCorrectDate = [this](const QString &kind) {
            asked.append(kind);
            // An empty answer list reads as "no", so a test without answers never ends in
            // CorrectDates.
            return !answers.isEmpty() && answers.takeFirst() == QLatin1String("yes");
        };
        return sources;
    }
};

// What every query ends with: 30 days before the server date, and the lowest state.
const char *const kDefaultTail = "xlrq>='20260819' and gzd.zt>='2' and ";

TEST(ClaimConditions, FreshDialogLimitsToThirtyDaysAndTheLowestState)
{
    Sources sources;
    // A default ClaimFilterInput carries the 30-day limit, which is why the other tests clear
    // recentDays.
    const ClaimConditions built = buildClaimConditions(ClaimFilterInput(), sources.get());
    EXPECT_EQ(built.outcome, ClaimConditions::Outcome::Built);
    EXPECT_EQ(built.condition, u(kDefaultTail));
    EXPECT_TRUE(built.extraTables.isEmpty());
    for (const QString &slot : built.slotTexts)
        EXPECT_TRUE(slot.isEmpty());
    // The prefix callback is read only when service activity is asked for.
    EXPECT_EQ(sources.prefixReads, 0);

    // The lowest state is trimmed before it is quoted.
    sources.lowest = QStringLiteral(" 3 ");
    EXPECT_EQ(buildClaimConditions(ClaimFilterInput(), sources.get()).condition,
        u("xlrq>='20260819' and gzd.zt>='3' and "));
}

TEST(ClaimConditions, TheClaimSelectEndsWithTheSupplierAndTheRejectedClaims)
{
    // claimSelect puts the supplier code and the shbz and jjbz exclusions after the given
    // condition and before the ordering.
    const QString sql = claimsql::claimSelect(u("gzd.zt>='2' and "), u("100856"));
    EXPECT_TRUE(sql.startsWith(claimsql::claimSelectHead()));
    EXPECT_TRUE(sql.endsWith(u("where gzd.zt>='2' and gzd.bjzzcdm='100856' and shbz<>'×' and "
                               "jjbz<>'×' order by gzd.fwzh,sqdh")))
        << sql.toStdString();
}

struct SlotCase
{
    // slot counts slotTexts from 1, while the whole condition must equal text followed by the
    // state tail.
    void (*fill)(ClaimFilterInput &);
    int slot; // 0: the condition after the slotTexts
    const char *text;
};

TEST(ClaimConditions, EachInputFillsItsSlot)
{
    // Both ends of a range are needed, dates lose their dashes and numbers are trimmed; slot 11
    // joins station, damaged part and service activity in that order, and days beyond the calendar
    // clamp to 00010101.
    const SlotCase cases[] = {
        { [](ClaimFilterInput &in) {
             in.claimNumberFrom = u(" 202609001 "), in.claimNumberTo = u("202609009");
         },
            1, "gzd.sqdh>='202609001' and gzd.sqdh<='202609009' and " },
        { [](ClaimFilterInput &in) {
             in.productionFrom = u("2025-01-02"), in.productionTo = u("2025-12-31");
         },
            2, "gzd.scrq>='20250102' and gzd.scrq<='20251231' and " },
        { [](ClaimFilterInput &in) {
             in.repairFrom = u("2026-09-01"), in.repairTo = u("2026-09-18");
         },
            3, "gzd.xlrq>='20260901' and gzd.xlrq<='20260918' and " },
        { [](ClaimFilterInput &in) { in.faultCategory = u("漏油"); }, 4,
            "gzlb.gzlbmc='漏油' and " },
        { [](ClaimFilterInput &in) {
             in.reviewFrom = u("2026-08-01"), in.reviewTo = u("2026-08-31");
         },
            5, "gzd.shrq>='20260801' and gzd.shrq<='20260831' and " },
        { [](ClaimFilterInput &in) { in.mileageFrom = u(" 1000"), in.mileageTo = u("20000 "); }, 6,
            "gzd.xslc>=1000 and gzd.xslc<=20000 and " },
        { [](ClaimFilterInput &in) { in.region = u("湖北"); }, 7, "fwzk.szsf='湖北' and " },
        { [](ClaimFilterInput &in) { in.series = u("EQ"); }, 8, "gzd.cx like 'EQ%' and " },
        { [](ClaimFilterInput &in) { in.partNumber = u("3501-00"); }, 9, "gzd.clh='3501-00' and " },
        { [](ClaimFilterInput &in) {
             in.settlementFrom = u("AB-01-001"), in.settlementTo = u("AB-01-009");
         },
            10, "gzd.jsbh2>='AB-01-001' and gzd.jsbh2<='AB-01-009' and " },
        { [](ClaimFilterInput &in) { in.station = u("F001"); }, 11, "gzd.fwzh='F001' and " },
        { [](ClaimFilterInput &in) { in.damagedPart = u("35"); }, 11, "gzd.ssjdm like '35%' and " },
        { [](ClaimFilterInput &in) { in.serviceActivity = true; }, 11,
            "gzd.ssjdm like 'FW%' and " },
        { [](ClaimFilterInput &in) {
             in.station = u("F001"), in.damagedPart = u("35"), in.serviceActivity = true;
         },
            11, "gzd.fwzh='F001' and gzd.ssjdm like '35%' and gzd.ssjdm like 'FW%' and " },
        { [](ClaimFilterInput &in) { in.saleFrom = u("2024-02-29"), in.saleTo = u("2024-03-01"); },
            12, "gzd.lzrq>='20240229' and gzd.lzrq<='20240301' and " },
        { [](ClaimFilterInput &in) { in.claimType = u("特殊索赔"); }, 13, "gzd.splb='3' and " },
        { [](ClaimFilterInput &in) { in.engineNumber = u("ab12"); }, 0,
            "gzd.fdjh like '%ab12%' and " },
        { [](ClaimFilterInput &in) { in.system = u("XT"); }, 0, "gzd.xt like '%XT%' and " },
        { [](ClaimFilterInput &in) { in.subsystem = u("ZX"); }, 0, "gzd.zxt like '%ZX%' and " },
        { [](ClaimFilterInput &in) { in.faultPosition = u("BW"); }, 0,
            "gzd.gzbwdm like '%BW%' and " },
        { [](ClaimFilterInput &in) { in.faultCause = u("YY"); }, 0,
            "gzd.gzyydm1 like '%YY%' and " },
        { [](ClaimFilterInput &in) { in.make = u("东风"); }, 0, "gzd.cp='东风' and " },
        { [](ClaimFilterInput &in) { in.financeAttribution = u("股份"); }, 0,
            "gzd.cwgs='股份' and " },
        { [](ClaimFilterInput &in) { in.recentDays = u("7"); }, 0, "xlrq>='20260911' and " },
        { [](ClaimFilterInput &in) { in.recentDays = u("0"); }, 0, "xlrq>='20260918' and " },
        // More days than the calendar has stop at its first day.
        { [](ClaimFilterInput &in) { in.recentDays = u("99999999999"); }, 0,
            "xlrq>='00010101' and " },
        { [](ClaimFilterInput &in) { in.recentDays = u("123456789012345678901234"); }, 0,
            "xlrq>='00010101' and " },
        // Only one end of a range: nothing.
        { [](ClaimFilterInput &in) { in.claimNumberFrom = u("2026"); }, 1, "" },
        { [](ClaimFilterInput &in) { in.mileageTo = u("abc"); }, 6, "" },
        { [](ClaimFilterInput &in) { in.settlementFrom = u("  "), in.settlementTo = u("X"); }, 10,
            "" },
    };
    for (const SlotCase &c : cases) {
        ClaimFilterInput input;
        // Clearing recentDays drops the 30-day limit, so the condition is only the case text plus
        // the state.
        input.recentDays.clear();
        c.fill(input);
        Sources sources;
        const ClaimConditions built = buildClaimConditions(input, sources.get());
        ASSERT_EQ(built.outcome, ClaimConditions::Outcome::Built) << c.text;
        if (c.slot > 0) {
            EXPECT_EQ(built.slotTexts[size_t(c.slot - 1)], u(c.text)) << c.slot;
        }
        // With no lowest state given, the state tail uses 2.
        EXPECT_EQ(built.condition, u(c.text) + u("gzd.zt>='2' and "));
    }
}

TEST(ClaimConditions, SlotsJoinInTheirOrderAndTheRestFollows)
{
    ClaimFilterInput in;
    in.claimType = u("续保索赔");
    in.station = u("F001");
    in.partNumber = u("P1");
    in.region = u("湖北");
    in.claimNumberFrom = u("A");
    in.claimNumberTo = u("B");
    in.faultCategory = u("漏油");
    in.make = u("东风");
    in.engineNumber = u("E");
    in.settlementFrom = u("S1");
    in.settlementTo = u("S2");
    Sources sources;
    const ClaimConditions built = buildClaimConditions(in, sources.get());
    // Filled slots come first in slot order, whatever the order the fields were set in; then come
    // the unslotted inputs (engine number, the default 30 days, then make), and the state comes
    // last.
    EXPECT_EQ(built.condition,
        u("gzd.sqdh>='A' and gzd.sqdh<='B' and gzlb.gzlbmc='漏油' and fwzk.szsf='湖北' and "
          "gzd.clh='P1' and gzd.jsbh2>='S1' and gzd.jsbh2<='S2' and gzd.fwzh='F001' and "
          "gzd.splb='2' and gzd.fdjh like '%E%' and xlrq>='20260819' and gzd.cp='东风' and "
          "gzd.zt>='2' and "));
    // 故障类别 is named before 地区 on screen, yet the tables follow the order of the
    // conditions: the region's first.
    EXPECT_EQ(built.extraTables, u(",fwzk,gzlb"));
}

TEST(ClaimConditions, ClaimTypeTextsMapToTheirCodes)
{
    // Type texts are trimmed and mapped to a code; 正常索赔, 超保索赔 and unknown texts all give an empty
    // code.
    const std::pair<const char *, const char *> cases[] = {
        { "正常索赔", "" },
        { "特殊索赔", "3" },
        { "续保索赔", "2" },
        { "备件索赔", "2" },
        { " 商品车索赔 ", "1" },
        { "超保索赔", "" },
        { "whatever", "" },
    };
    for (const auto &[typed, code] : cases)
        EXPECT_EQ(claimTypeCode(u(typed)), u(code)) << typed;

    ClaimFilterInput in;
    in.recentDays.clear();
    in.claimType = u("正常索赔");
    Sources sources;
    // 正常索赔 still fills slot 13 with an empty code, while an unset type leaves that slot empty.
    EXPECT_EQ(buildClaimConditions(in, sources.get()).slotTexts[12], u("gzd.splb='' and "));
}

struct DateCase
{
    const char *from;
    const char *to;
    QStringList answers;
    ClaimConditions::Outcome outcome;
    const char *slot3;
    QStringList asked;
};

TEST(ClaimConditions, DatePairsCountOnlyWhenCompleteAndValid)
{
    using Outcome = ClaimConditions::Outcome;
    const QStringList none;
    // Dates with underscores are incomplete and skipped without a question; impossible dates such
    // as month 13 or 2026-02-30 ask about 修理, where "no" drops the pair and "yes" stops with
    // CorrectDates and no condition.
    const DateCase cases[] = {
        { "2026-09-01", "2026-09-18", none, Outcome::Built,
            "gzd.xlrq>='20260901' and gzd.xlrq<='20260918' and ", none },
        { "2026-09-__", "2026-09-18", none, Outcome::Built, "", none },
        { "2026-09-01", "____-__-__", none, Outcome::Built, "", none },
        { "2026-13-01", "2026-09-18", { "no" }, Outcome::Built, "", { u("修理") } },
        { "2026-09-01", "2026-02-30", { "no" }, Outcome::Built, "", { u("修理") } },
        { "2026-13-01", "2026-09-18", { "yes" }, Outcome::CorrectDates, "", { u("修理") } },
    };
    for (const DateCase &c : cases) {
        ClaimFilterInput in;
        in.repairFrom = u(c.from);
        in.repairTo = u(c.to);
        Sources sources;
        sources.answers = c.answers;
        const ClaimConditions built = buildClaimConditions(in, sources.get());
        EXPECT_EQ(built.outcome, c.outcome) << c.from << " " << c.to;
        EXPECT_EQ(built.slotTexts[2], u(c.slot3)) << c.from << " " << c.to;
        EXPECT_EQ(sources.asked, c.asked);
        if (c.outcome == Outcome::CorrectDates) {
            EXPECT_TRUE(built.condition.isEmpty());
        }
    }
    EXPECT_EQ(dateFormatQuestion(u("修理")), u("修理日期输入格式有错，是否修改？未修改视为无效！"));
}

TEST(ClaimConditions, DatePairsAreCheckedSaleProductionRepairReview)
{
    ClaimFilterInput in;
    in.reviewFrom = u("2026-00-01");
    in.reviewTo = in.reviewFrom;
    in.repairFrom = u("2026-13-01");
    in.repairTo = in.repairFrom;
    in.productionFrom = u("2025-01-01");
    in.productionTo = u("2025-01-32");
    in.saleFrom = u("2025-02-30");
    in.saleTo = u("2025-03-01");
    Sources sources;
    // Each invalid pair asks once, in the order sale, production, repair, review; the "yes" at
    // repair stops the build before review is checked.
    sources.answers = QStringList { u("no"), u("no"), u("yes") };
    EXPECT_EQ(
        buildClaimConditions(in, sources.get()).outcome, ClaimConditions::Outcome::CorrectDates);
    EXPECT_EQ(sources.asked, (QStringList { u("销售"), u("生产"), u("修理") }));
}

TEST(ClaimConditions, MileageThatIsNoWholeNumberNeverReachesTheSql)
{
    // Both ends are set, so the bad end is validated; text that is not a whole number, even a
    // quoted fragment, ends in BadNumber and not in escaping.
    for (const char *bad : { "12a", "1.5", "1e3", "' or 1=1 --" }) {
        ClaimFilterInput in;
        in.mileageFrom = u("100");
        in.mileageTo = u(bad);
        Sources sources;
        const ClaimConditions built = buildClaimConditions(in, sources.get());
        EXPECT_EQ(built.outcome, ClaimConditions::Outcome::BadNumber) << bad;
        EXPECT_EQ(built.message, u("行驶里程必须输入整数！"));
        EXPECT_TRUE(built.condition.isEmpty());
    }
}

// Every quoted value has its single quotes doubled, including the lowest state and the prefix that
// come from the sources.
TEST(ClaimConditions, QuotesInInputsAreDoubled)
{
    ClaimFilterInput in;
    in.recentDays.clear();
    in.partNumber = u("P'1");
    in.engineNumber = u("E'");
    in.make = u("'; delete from gzd --");
    Sources sources;
    sources.lowest = u("2'");
    EXPECT_EQ(buildClaimConditions(in, sources.get()).condition,
        u("gzd.clh='P''1' and gzd.fdjh like '%E''%' and gzd.cp='''; delete from gzd --' and "
          "gzd.zt>='2''' and "));

    in = ClaimFilterInput();
    in.recentDays.clear();
    in.serviceActivity = true;
    sources.prefix = u("F'W");
    sources.lowest.clear();
    EXPECT_EQ(buildClaimConditions(in, sources.get()).condition,
        u("gzd.ssjdm like 'F''W%' and gzd.zt>='2' and "));
    // right(60) compares only the tail, where the quoted supplier code sits.
    EXPECT_EQ(claimsql::claimSelect(QString(), u("10'0")).right(60),
        u("where gzd.bjzzcdm='10''0' and shbz<>'×' and jjbz<>'×' order by gzd.fwzh,sqdh")
            .right(60));
}

// gzd always joins bzk and bjcjs; each extra table name adds a left join in the order given, fwzk
// on the station and gzlb on both the code and the group.
TEST(ClaimStatisticsSql, ExtraTablesAreJoinedOnTheirKeys)
{
    const QString tail = u(" where gzd.zt>='2' and gzd.bjzzcdm='S' and shbz<>'×' and jjbz<>'×' "
                           "group by gzd.clh,bzk.clmc order by count(*) desc");
    const QString head
        = u("select gzd.clh as 材料号,bzk.clmc as 材料名称,count(*) as 累计次数 from "
            "gzd inner join bzk on gzd.clh=bzk.clh left join bjcjs on "
            "gzd.jsbh2=bjcjs.jsbh");
    const QString fwzk = u(" left join fwzk on gzd.fwzh=fwzk.fwzh");
    const QString gzlb = u(" left join gzlb on gzd.gzlbdm=gzlb.gzlbdm and gzd.gzfzh=gzlb.fzh");
    const std::pair<const char *, QString> cases[] = {
        { "", head + tail },
        { ",fwzk", head + fwzk + tail },
        { ",gzlb", head + gzlb + tail },
        { ",fwzk,gzlb", head + fwzk + gzlb + tail },
    };
    for (const auto &[tables, sql] : cases)
        EXPECT_EQ(claimsql::statisticsSelect(u("gzd.zt>='2' and "), u(tables), u("S")), sql);
}

TEST(ClaimStatisticsSql, DrillDownSelectsTheTrimmedPart)
{
    // The part is trimmed and quoted, and its condition sits between the supplier and the shbz and
    // jjbz exclusions.
    const QString sql = claimsql::drillDownSelect(u("gzd.zt>='2' and "), u("S"), u(" P'1 "));
    EXPECT_TRUE(sql.startsWith(claimsql::drillDownSelectHead()));
    EXPECT_TRUE(sql.endsWith(u("where gzd.zt>='2' and gzd.bjzzcdm='S' and gzd.clh='P''1' and "
                               "shbz<>'×' and jjbz<>'×' order by gzd.fwzh,sqdh")))
        << sql.toStdString();
}

} // namespace
