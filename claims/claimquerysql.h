#pragma once

#include <QString>

// The SQL texts of the claim query, its per-part statistics and the statistics' drill-down.
// Every value enters as a string literal with its single quotes doubled.
namespace claimsql {


// The claim SELECT up to and including "where ".
QString claimSelectHead();
// The drill-down SELECT of one part up to and including "where ".
QString drillDownSelectHead();

// The supplier restriction and the exclusion of rejected claims, without a trailing "and".
QString supplierAndNotRejected(const QString &supplierCode);

// The claim SELECT with the conditions (each ending in " and "), the supplier restriction,
// the exclusion of rejected claims and the order by station and claim number.
QString claimSelect(const QString &condition, const QString &supplierCode);

// Claims per part number: 材料号, 材料名称, 累计次数, largest count first. The extra tables
// (",fwzk", ",gzlb") the conditions name are joined on their keys, so each claim counts
// once.
QString statisticsSelect(
    const QString &condition, const QString &extraTables, const QString &supplierCode);

// The claims of one part (its trimmed part number) under the same conditions.
QString drillDownSelect(
    const QString &condition, const QString &supplierCode, const QString &partNumber);

} // namespace claimsql
