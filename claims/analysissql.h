#pragma once

#include "claims/analysisconditions.h"

#include <QString>

#include <optional>

// The seven dimensions of the claim analysis, in the order of the dialog's buttons.
enum class ClaimDimension {
    PartAndFault, // 零件+ 故障
    Series, // 车系
    MonthsOfUse, // 使用月数
    Mileage, // 行驶里程
    ProductionMonth, // 生产月份
    Province, // 地区
    Part, // 零件
};

namespace analysissql {

// The title of the dimension's table and the name of its dimension column.
struct DimensionNames
{
    QString title;
    QString column;
};
DimensionNames dimensionNames(ClaimDimension dimension);

// The bands the 行驶里程 dimension counts in: whose rows of xslc_ptc, and the top band, to
// which a mileage above it counts.
struct MileageBands
{
    QString owner;
    qlonglong top = 0;
};
// The pseudo-supplier whose bands serve every supplier without its own.
inline const QString kDefaultBandOwner = QStringLiteral("000000");
// The bands from the two reads of the top band: the supplier's, else those of "000000", else
// none (top 0). A read is nullopt when it failed; a text that is no whole number counts as
// nothing read.
MileageBands mileageBands(const QString &supplierCode, const std::optional<QString> &supplierTop,
    const std::optional<QString> &defaultTop);
// The read of the top band of one owner.
QString topBandSql(const QString &owner);

// What every dimension query restricts to besides the conditions.
struct AnalysisScope
{
    QString supplierCode;
    QString lowestState; // trimmed cssz '31', "2" when empty
    MileageBands bands; // for 行驶里程
};

// Whole 31-day periods from the sale to the repair, more than 50 counted as 0.
QString monthsOfUse();

// The query of a dimension: its columns (one or two dimension columns, 频次, 金额), the
// tables and joins the dimension and the conditions need, its grouping and order.
QString dimensionSelect(
    ClaimDimension dimension, const AnalysisConditions &conditions, const AnalysisScope &scope);

// The values of the current analysis row the drill-down reads, trimmed.
struct AnalysisRowKey
{
    QString first; // the first dimension column (零件号, 车系, 月份数, ...)
    QString faultName; // 故障名称, of 零件+ 故障 only
};

// The claims behind one row: the claim SELECT with the lowest state, the analysis conditions,
// the row's own condition, the supplier and the exclusion of rejected claims. nullopt when a
// number the row condition needs (月份数, 行驶里程) is no whole number.
std::optional<QString> drillDownSelect(ClaimDimension dimension,
    const AnalysisConditions &conditions, const AnalysisScope &scope, const AnalysisRowKey &row);

} // namespace analysissql
