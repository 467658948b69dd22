/*
 * Builds the SQL texts of the claim analysis. shapeOf gives each dimension its columns, counted
 * expression, joins, own condition, grouping and order, and dimensionSelect splices that shape
 * with the conditions and the supplier scope into one grouped query. drillDownSelect turns one
 * result row back into a condition on the claim SELECT, and mileageBands picks the 行驶里程 bands from
 * the reads the window makes. Texts enter through sqlQuoted and numbers through wholeNumber before
 * they reach the SQL.
 */
#include "claims/analysissql.h"

#include "claims/claimconditions.h"
#include "claims/claimquerysql.h"
#include "core/connection/datamodulefields.h"
#include "platform/text/trim.h"

namespace analysissql {

namespace {

using datamodule::sqlQuoted;

// count(*) counts every claim row; count(gzd.spje) skips claims whose spje is null.
const QString kCountAll = QStringLiteral("count(*)");
const QString kCountAmounts = QStringLiteral("count(gzd.spje)");

struct DimensionShape
{
    QString columns; // the dimension columns, each with its alias
    QString counted; // what 频次 counts
    QString from; // the tables after gzd that the dimension itself needs
    AnalysisTable joined = AnalysisTable::None; // a condition table the dimension joins
    QString where; // the dimension's own condition, followed by " and "
    QString groupBy;
    QString orderBy;
};

DimensionShape shapeOf(ClaimDimension dimension, const AnalysisScope &scope)
{
    switch (dimension) {
    case ClaimDimension::PartAndFault:
        return { QStringLiteral("gzd.clh as 零件号,gzlb.gzlbmc as 故障名称"), kCountAll,
            QStringLiteral(" left join gzlb on gzd.gzlbdm=gzlb.gzlbdm and gzd.gzfzh=gzlb.fzh"),
            AnalysisTable::FaultCategory, {}, QStringLiteral("gzd.clh,gzlb.gzlbmc"),
            QStringLiteral("gzd.clh,gzlb.gzlbmc") };
    case ClaimDimension::Series:
        return { QStringLiteral("gzd.cx as 车系"), kCountAll, {}, AnalysisTable::None, {},
            QStringLiteral("gzd.cx"), QStringLiteral("count(*) desc,gzd.cx") };
    // Each claim joins every band with yfs.yfs at or above its months, so a band counts all claims
    // up to it: a claim of 3 months counts in bands 3, 4, 5 and onward.
    case ClaimDimension::MonthsOfUse:
        // Claims first: each claim's months are then taken once against the month bands,
        // instead of every claim read again for each band.
        return { QStringLiteral("yfs.yfs as 月份数"), kCountAmounts,
            QStringLiteral(" cross join yfs"), AnalysisTable::None,
            monthsOfUse() + QStringLiteral("<=yfs.yfs and "), QStringLiteral("yfs.yfs"),
            QStringLiteral("count(gzd.spje),yfs.yfs") };
    // Mileage above the top band is capped at it, so with top 100000 a claim at 150000 counts as
    // 100000; as with 月份数, each claim counts in every band at or above its mileage. arg fills both
    // %1 of the literal only, never the quoted owner.
    case ClaimDimension::Mileage: {
        const QString top = QString::number(scope.bands.top);
        return { QStringLiteral("xslc_ptc.xslc as 行驶里程"), kCountAmounts,
            QStringLiteral(",xslc_ptc"), AnalysisTable::None,
            QStringLiteral("xslc_ptc.bjzzcdm=") + sqlQuoted(scope.bands.owner)
                + QStringLiteral(" and (case when gzd.xslc>%1 then %1 else gzd.xslc end)"
                                 "<=xslc_ptc.xslc and ")
                      .arg(top),
            QStringLiteral("xslc_ptc.xslc"), QStringLiteral("xslc_ptc.xslc") };
    }
    case ClaimDimension::ProductionMonth:
        return { QStringLiteral("left(gzd.scrq,6) as 生产月份"),
            QStringLiteral("count(gzd.spjebjc)"), {}, AnalysisTable::None, {},
            QStringLiteral("left(gzd.scrq,6)"), QStringLiteral("left(gzd.scrq,6)") };
    // fwzk is joined here, and Station is handed to both condition texts as the table the
    // dimension joins.
    case ClaimDimension::Province:
        return { QStringLiteral("fwzk.szsf as 省份"), kCountAmounts,
            QStringLiteral(" left join fwzk on gzd.fwzh=fwzk.fwzh"), AnalysisTable::Station, {},
            QStringLiteral("fwzk.szsf"), QStringLiteral("count(gzd.spje) desc,fwzk.szsf") };
    case ClaimDimension::Part:
        return { QStringLiteral("gzd.clh as 零件号,clk.clmc as 材料名称"), kCountAll,
            QStringLiteral(" left join clk on gzd.clh=clk.clh"), AnalysisTable::None, {},
            QStringLiteral("gzd.clh,clk.clmc"), QStringLiteral("gzd.clh,clk.clmc") };
    }
    // Reached only for a value outside the enum; the shape is then empty.
    return {};
}

QString scopeText(const AnalysisScope &scope)
{
    // The lowest state is compared as quoted text against gzd.zt.
    return QStringLiteral("gzd.bjzzcdm=") + sqlQuoted(scope.supplierCode)
        + QStringLiteral(" and gzd.zt>=") + sqlQuoted(scope.lowestState);
}

} // namespace

// title heads the chart and goes to AnalysisTitle; column is the dimension column the chart plots
// and AnalysisDimension holds.
DimensionNames dimensionNames(ClaimDimension dimension)
{
    switch (dimension) {
    case ClaimDimension::PartAndFault:
        return { QStringLiteral("故障统计表"), QStringLiteral("故障名称") };
    case ClaimDimension::Series:
        return { QStringLiteral("车系统计表"), QStringLiteral("车系") };
    case ClaimDimension::MonthsOfUse:
        return { QStringLiteral("月份数统计表"), QStringLiteral("月份数") };
    case ClaimDimension::Mileage:
        return { QStringLiteral("行驶里程统计表"), QStringLiteral("行驶里程") };
    case ClaimDimension::ProductionMonth:
        return { QStringLiteral("生产月份统计表"), QStringLiteral("生产月份") };
    case ClaimDimension::Province:
        return { QStringLiteral("省份统计表"), QStringLiteral("省份") };
    case ClaimDimension::Part:
        return { QStringLiteral("零件统计表"), QStringLiteral("零件号") };
    }
    return {};
}

// Example: supplier read "120000" gives {supplierCode, 120000}; a failed or non-numeric supplier
// read with a default read "80000" gives {"000000", 80000}; neither gives {"000000", 0}.
MileageBands mileageBands(const QString &supplierCode, const std::optional<QString> &supplierTop,
    const std::optional<QString> &defaultTop)
{
    // The top band enters the SQL as a number, so only a whole number is taken from a read.
    auto top = [](const std::optional<QString> &read) {
        return read ? wholeNumber(*read) : std::nullopt;
    };
    if (const auto own = top(supplierTop))
        return { supplierCode, *own };
    if (const auto common = top(defaultTop))
        return { kDefaultBandOwner, *common };
    return { kDefaultBandOwner, 0 };
}

QString topBandSql(const QString &owner)
{
    // max(xslc) is the highest band of the owner, the cap that 行驶里程 applies.
    return QStringLiteral("select max(xslc) from xslc_ptc where bjzzcdm=") + sqlQuoted(owner);
}

QString monthsOfUse()
{
    // Whole days divided by 31 in integers: 95 days give 3, and 1600 days give 51, which is over
    // 50 and becomes 0.
    return QStringLiteral("(case  when cast(DATEDIFF(day,lzrq,xlrq)/31 as int)>50 then 0 else "
                          "cast(DATEDIFF(day,lzrq,xlrq)/31 as int) end)");
}

QString dimensionSelect(
    ClaimDimension dimension, const AnalysisConditions &conditions, const AnalysisScope &scope)
{
    const DimensionShape shape = shapeOf(dimension, scope);
    // shape.where and the condition text follow each other with no separator, so each must be
    // empty or end in " and "; scopeText then closes the where clause.
    return QStringLiteral("select ") + shape.columns + u',' + shape.counted
        + QStringLiteral(" as 频次,sum(gzd.spjebjc) as 金额 from gzd") + shape.from
        + conditions.extraTablesText(shape.joined) + QStringLiteral(" where ") + shape.where
        + conditions.conditionText(shape.joined) + scopeText(scope) + QStringLiteral(" group by ")
        + shape.groupBy + QStringLiteral(" order by ") + shape.orderBy;
}

std::optional<QString> drillDownSelect(ClaimDimension dimension,
    const AnalysisConditions &conditions, const AnalysisScope &scope, const AnalysisRowKey &row)
{
    const QString key = text::Trim(row.first);
    QString own;
    switch (dimension) {
    case ClaimDimension::PartAndFault:
        own = QStringLiteral("gzlb.gzlbmc=") + sqlQuoted(text::Trim(row.faultName))
            + QStringLiteral(" and gzd.clh=") + sqlQuoted(key);
        break;
    case ClaimDimension::Series:
        own = QStringLiteral("gzd.cx=") + sqlQuoted(key);
        break;
    case ClaimDimension::MonthsOfUse:
    case ClaimDimension::Mileage: {
        // Both enter as numbers.
        const auto bound = wholeNumber(key);
        // A key that is no whole number returns nullopt, and the window then opens no claims.
        if (!bound)
            return std::nullopt;
        // <= matches the cumulative bands, so row 3 of 月份数 lists every claim of up to 3 months.
        own = (dimension == ClaimDimension::MonthsOfUse ? monthsOfUse()
                                                        : QStringLiteral("gzd.xslc"))
            + QStringLiteral("<=") + QString::number(*bound);
        break;
    }
    case ClaimDimension::ProductionMonth:
        own = QStringLiteral("left(gzd.scrq,6)=") + sqlQuoted(key);
        break;
    case ClaimDimension::Province:
        own = QStringLiteral("fwzk.szsf=") + sqlQuoted(key);
        break;
    case ClaimDimension::Part:
        own = QStringLiteral("gzd.clh=") + sqlQuoted(key);
        break;
    }
    // The claim SELECT joins every table the conditions name, so their joins stay in.
    return claimsql::claimSelectHead() + QStringLiteral("gzd.zt>=") + sqlQuoted(scope.lowestState)
        + QStringLiteral(" and ") + conditions.conditionText() + own + QStringLiteral(" and ")
        + claimsql::supplierAndNotRejected(scope.supplierCode);
}

} // namespace analysissql
