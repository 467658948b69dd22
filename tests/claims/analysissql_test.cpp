#include "claims/analysisconditions.h"
#include "claims/analysissql.h"
#include "claims/claimquerysql.h"

#include <gtest/gtest.h>

namespace {

using namespace analysissql;

QString u(const char *text)
{
    return QString::fromUtf8(text);
}

AnalysisConditions build(
    const AnalysisFilterInput &input, QStringList *asked = nullptr, bool correct = false)
{
    AnalysisConditionSources sources;
    sources.askCorrectDate = [asked, correct](const QString &kind) {
        if (asked)
            asked->append(kind);
        return correct;
    };
    return buildAnalysisConditions(input, sources);
}

AnalysisScope scope()
{
    return { u("100856"), u("2"), { u("100856"), 100000 } };
}

const char *const kRejected = "gzd.shbz<>'×' and gzd.jjbz<>'×' and ";
const char *const kScope = "gzd.bjzzcdm='100856' and gzd.zt>='2'";

TEST(AnalysisConditions, EveryInputInSlotOrderWithItsTables)
{
    AnalysisFilterInput input;
    input.claimNumberFrom = u(" 202601 ");
    input.claimNumberTo = u("202603");
    input.productionFrom = u("2025-01-01");
    input.productionTo = u("2025-12-31");
    input.repairFrom = u("2026-1-5");
    input.repairTo = u("2026-02-28");
    input.mileageFrom = u("1000");
    input.mileageTo = u(" 50000");
    input.faultCategory = u("漏油");
    input.region = u("湖北");
    input.attribution = u("一厂");
    input.series = u("锐");
    input.partNumber = u("P1");
    input.claimType = u("续保索赔");
    const AnalysisConditions built = build(input);
    ASSERT_EQ(built.outcome, AnalysisConditions::Outcome::Built);
    EXPECT_EQ(built.conditionText(),
        u("gzd.sqdh>='202601' and left(gzd.sqdh,6)<='202603' and "
          "gzd.scrq between '20250101' and '20251231' and "
          "gzd.xlrq between '20260105' and '20260228' and "
          "gzd.gzlbdm=gzlb.gzlbdm and gzd.gzfzh=gzlb.fzh and gzlb.gzlbmc='漏油' and "
          "gzd.xslc between 1000 and 50000 and "
          "gzd.fwzh=fwzk.fwzh and fwzk.szsf='湖北' and "
          "gzd.xh=xhk.xh and xhk.gszzc2='一厂' and "
          "gzd.cx like '锐%' and gzd.clh='P1' and gzd.splb='2' and ")
            + u(kRejected));
    EXPECT_EQ(built.extraTablesText(), u(",gzlb,fwzk,xhk "));
    // A query that joins a table itself leaves out that table and its join only.
    EXPECT_EQ(built.extraTablesText(AnalysisTable::Station), u(",gzlb,xhk "));
    EXPECT_TRUE(built.conditionText(AnalysisTable::Station).contains(u(" and fwzk.szsf='湖北'")));
    EXPECT_FALSE(built.conditionText(AnalysisTable::Station).contains(u("gzd.fwzh=fwzk.fwzh")));
}

TEST(AnalysisConditions, EmptyDialogExcludesOnlyTheRejectedClaims)
{
    const AnalysisConditions built = build(AnalysisFilterInput());
    EXPECT_EQ(built.conditionText(), u(kRejected));
    EXPECT_TRUE(built.extraTablesText().isEmpty());
}

TEST(AnalysisConditions, QuotesAreDoubledAndOddTypesAreOrdinary)
{
    AnalysisFilterInput input;
    input.partNumber = u("P'1");
    input.claimType = u("备件索赔");
    EXPECT_EQ(
        build(input).conditionText(), u("gzd.clh='P''1' and gzd.splb='2' and ") + u(kRejected));
    input.claimType = u("别的");
    EXPECT_TRUE(build(input).conditionText().contains(u("gzd.splb='' and")));
}

TEST(AnalysisConditions, DatesAndNumbers)
{
    AnalysisFilterInput input;
    input.productionFrom = u("2026-13-01");
    input.productionTo = u("2026-12-01");
    input.repairFrom = u("2026-09-__");
    input.repairTo = u("2026-09-30");
    QStringList asked;
    // No: the pair is dropped; the partly filled pair is ignored without a word.
    AnalysisConditions built = build(input, &asked, false);
    EXPECT_EQ(built.outcome, AnalysisConditions::Outcome::Built);
    EXPECT_EQ(asked, QStringList { u("生产") });
    EXPECT_EQ(built.conditionText(), u(kRejected));
    // Yes: nothing is built.
    EXPECT_EQ(build(input, nullptr, true).outcome, AnalysisConditions::Outcome::CorrectDates);

    AnalysisFilterInput mileage;
    mileage.mileageFrom = u("1000");
    mileage.mileageTo = u("5万");
    built = build(mileage);
    EXPECT_EQ(built.outcome, AnalysisConditions::Outcome::BadNumber);
    EXPECT_EQ(built.message, u("行驶里程必须输入整数！"));
    // One end empty: no range.
    mileage.mileageTo.clear();
    EXPECT_EQ(build(mileage).conditionText(), u(kRejected));
}

struct DimensionCase
{
    ClaimDimension dimension;
    const char *title;
    const char *column;
    const char *sql;
};

class DimensionSelectTest : public testing::TestWithParam<DimensionCase>
{
};

TEST_P(DimensionSelectTest, RendersTheDimensionQuery)
{
    const DimensionCase &c = GetParam();
    const DimensionNames names = dimensionNames(c.dimension);
    EXPECT_EQ(names.title, u(c.title));
    EXPECT_EQ(names.column, u(c.column));
    EXPECT_EQ(dimensionSelect(c.dimension, build(AnalysisFilterInput()), scope()), u(c.sql));
}

INSTANTIATE_TEST_SUITE_P(Dimensions, DimensionSelectTest,
    testing::Values(
        DimensionCase { ClaimDimension::PartAndFault, "故障统计表", "故障名称",
            "select gzd.clh as 零件号,gzlb.gzlbmc as 故障名称,count(*) as 频次,"
            "sum(gzd.spjebjc) as 金额 from gzd left join gzlb on gzd.gzlbdm=gzlb.gzlbdm and "
            "gzd.gzfzh=gzlb.fzh where gzd.shbz<>'×' and gzd.jjbz<>'×' and "
            "gzd.bjzzcdm='100856' and gzd.zt>='2' group by gzd.clh,gzlb.gzlbmc order by "
            "gzd.clh,gzlb.gzlbmc" },
        DimensionCase { ClaimDimension::Series, "车系统计表", "车系",
            "select gzd.cx as 车系,count(*) as 频次,sum(gzd.spjebjc) as 金额 from gzd where "
            "gzd.shbz<>'×' and gzd.jjbz<>'×' and gzd.bjzzcdm='100856' and gzd.zt>='2' group "
            "by gzd.cx order by count(*) desc,gzd.cx" },
        DimensionCase { ClaimDimension::MonthsOfUse, "月份数统计表", "月份数",
            "select yfs.yfs as 月份数,count(gzd.spje) as 频次,sum(gzd.spjebjc) as 金额 from "
            "gzd cross join yfs where (case  when cast(DATEDIFF(day,lzrq,xlrq)/31 as int)>50 then "
            "0 else "
            "cast(DATEDIFF(day,lzrq,xlrq)/31 as int) end)<=yfs.yfs and gzd.shbz<>'×' and "
            "gzd.jjbz<>'×' and gzd.bjzzcdm='100856' and gzd.zt>='2' group by yfs.yfs order by "
            "count(gzd.spje),yfs.yfs" },
        DimensionCase { ClaimDimension::Mileage, "行驶里程统计表", "行驶里程",
            "select xslc_ptc.xslc as 行驶里程,count(gzd.spje) as 频次,sum(gzd.spjebjc) as 金额 "
            "from gzd,xslc_ptc where xslc_ptc.bjzzcdm='100856' and (case when gzd.xslc>100000 "
            "then 100000 else gzd.xslc end)<=xslc_ptc.xslc and gzd.shbz<>'×' and "
            "gzd.jjbz<>'×' and gzd.bjzzcdm='100856' and gzd.zt>='2' group by xslc_ptc.xslc "
            "order by xslc_ptc.xslc" },
        DimensionCase { ClaimDimension::ProductionMonth, "生产月份统计表", "生产月份",
            "select left(gzd.scrq,6) as 生产月份,count(gzd.spjebjc) as 频次,sum(gzd.spjebjc) "
            "as 金额 from gzd where gzd.shbz<>'×' and gzd.jjbz<>'×' and gzd.bjzzcdm='100856' "
            "and gzd.zt>='2' group by left(gzd.scrq,6) order by left(gzd.scrq,6)" },
        DimensionCase { ClaimDimension::Province, "省份统计表", "省份",
            "select fwzk.szsf as 省份,count(gzd.spje) as 频次,sum(gzd.spjebjc) as 金额 from gzd "
            "left join fwzk on gzd.fwzh=fwzk.fwzh where gzd.shbz<>'×' and gzd.jjbz<>'×' and "
            "gzd.bjzzcdm='100856' and gzd.zt>='2' group by fwzk.szsf order by count(gzd.spje) "
            "desc,fwzk.szsf" },
        DimensionCase { ClaimDimension::Part, "零件统计表", "零件号",
            "select gzd.clh as 零件号,clk.clmc as 材料名称,count(*) as 频次,sum(gzd.spjebjc) as "
            "金额 from gzd left join clk on gzd.clh=clk.clh where gzd.shbz<>'×' and "
            "gzd.jjbz<>'×' and gzd.bjzzcdm='100856' and gzd.zt>='2' group by gzd.clh,clk.clmc "
            "order by gzd.clh,clk.clmc" }));

TEST(DimensionSelect, JoinedTablesMeetTheConditionsTables)
{
    AnalysisFilterInput input;
    input.faultCategory = u("漏油");
    input.region = u("湖北");
    const AnalysisConditions built = build(input);
    // The dimension's own left join replaces the condition's table and join; the other table
    // stays in the FROM list with its join among the conditions.
    EXPECT_EQ(dimensionSelect(ClaimDimension::PartAndFault, built, scope()),
        u("select gzd.clh as 零件号,gzlb.gzlbmc as 故障名称,count(*) as 频次,"
          "sum(gzd.spjebjc) as 金额 from gzd left join gzlb on gzd.gzlbdm=gzlb.gzlbdm and "
          "gzd.gzfzh=gzlb.fzh,fwzk where gzlb.gzlbmc='漏油' and gzd.fwzh=fwzk.fwzh and "
          "fwzk.szsf='湖北' and ")
            + u(kRejected) + u(kScope)
            + u(" group by gzd.clh,gzlb.gzlbmc order by gzd.clh,gzlb.gzlbmc"));
    EXPECT_EQ(dimensionSelect(ClaimDimension::Province, built, scope()),
        u("select fwzk.szsf as 省份,count(gzd.spje) as 频次,sum(gzd.spjebjc) as 金额 from gzd "
          "left join fwzk on gzd.fwzh=fwzk.fwzh,gzlb where gzd.gzlbdm=gzlb.gzlbdm and "
          "gzd.gzfzh=gzlb.fzh and gzlb.gzlbmc='漏油' and fwzk.szsf='湖北' and ")
            + u(kRejected) + u(kScope)
            + u(" group by fwzk.szsf order by count(gzd.spje) desc,fwzk.szsf"));
    EXPECT_EQ(dimensionSelect(ClaimDimension::Series, built, scope()),
        u("select gzd.cx as 车系,count(*) as 频次,sum(gzd.spjebjc) as 金额 from gzd,gzlb,fwzk "
          "where gzd.gzlbdm=gzlb.gzlbdm and gzd.gzfzh=gzlb.fzh and gzlb.gzlbmc='漏油' and "
          "gzd.fwzh=fwzk.fwzh and fwzk.szsf='湖北' and ")
            + u(kRejected) + u(kScope) + u(" group by gzd.cx order by count(*) desc,gzd.cx"));
}

TEST(MileageBands, TheSuppliersElseTheCommonElseNone)
{
    struct Case
    {
        std::optional<QString> own, common;
        const char *owner;
        qlonglong top;
    } cases[] = {
        { u("60000"), u("100000"), "100856", 60000 },
        { u(" 60000 "), std::nullopt, "100856", 60000 },
        { u(""), u("100000"), "000000", 100000 },
        { std::nullopt, u("100000"), "000000", 100000 },
        // A top that is no whole number never reaches the SQL.
        { u("1e5"), u("100000"), "000000", 100000 },
        { u("6万"), std::nullopt, "000000", 0 },
        { std::nullopt, std::nullopt, "000000", 0 },
    };
    for (const Case &c : cases) {
        const MileageBands bands = mileageBands(u("100856"), c.own, c.common);
        EXPECT_EQ(bands.owner, u(c.owner)) << c.own.value_or(u("-")).toStdString();
        EXPECT_EQ(bands.top, c.top) << c.own.value_or(u("-")).toStdString();
    }
    EXPECT_EQ(
        topBandSql(u("100'856")), u("select max(xslc) from xslc_ptc where bjzzcdm='100''856'"));
}

TEST(DrillDown, EachDimensionAddsItsRowCondition)
{
    AnalysisFilterInput input;
    input.region = u("湖北");
    const AnalysisConditions built = build(input);
    const QString head = claimsql::claimSelectHead()
        + u("gzd.zt>='2' and gzd.fwzh=fwzk.fwzh and "
            "fwzk.szsf='湖北' and ")
        + u(kRejected);
    const QString tail = u(" and gzd.bjzzcdm='100856' and shbz<>'×' and jjbz<>'×'");
    const struct
    {
        ClaimDimension dimension;
        AnalysisRowKey key;
        const char *own;
    } cases[] = {
        { ClaimDimension::PartAndFault, { u(" P1 "), u("漏油 ") },
            "gzlb.gzlbmc='漏油' and gzd.clh='P1'" },
        { ClaimDimension::Series, { u("锐'途") }, "gzd.cx='锐''途'" },
        { ClaimDimension::MonthsOfUse, { u("6") },
            "(case  when cast(DATEDIFF(day,lzrq,xlrq)/31 as int)>50 then 0 else "
            "cast(DATEDIFF(day,lzrq,xlrq)/31 as int) end)<=6" },
        { ClaimDimension::Mileage, { u("50000") }, "gzd.xslc<=50000" },
        { ClaimDimension::ProductionMonth, { u("202401") }, "left(gzd.scrq,6)='202401'" },
        { ClaimDimension::Province, { u("湖北") }, "fwzk.szsf='湖北'" },
        { ClaimDimension::Part, { u("P2") }, "gzd.clh='P2'" },
    };
    for (const auto &c : cases) {
        EXPECT_EQ(drillDownSelect(c.dimension, built, scope(), c.key), head + u(c.own) + tail)
            << int(c.dimension);
    }
    EXPECT_EQ(drillDownSelect(ClaimDimension::Mileage, built, scope(), { u("") }), std::nullopt);
}

} // namespace
