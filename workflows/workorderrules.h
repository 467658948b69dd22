#pragma once

#include <QString>

#include <array>

class Decimal;

// The rules of the fault-responsibility work orders that need no window: the list's search,
// the province list, the viewer's queries and the amount the supplier bears.
namespace workorder {

// A range pair as typed: the first value alone asks for equality, both for an inclusive
// range, the second alone for nothing.
struct Range
{
    QString from;
    QString to;
};

// The range pairs in the order of the list's panel.
enum RangeField {
    RepairDays, // 实际维修天数 sjwxts
    PurchaseDate, // 购车日期 lzrq, yyyymmdd as text
    CompensationDays, // 补偿客户天数 bckhts
    Mileage, // 行使里程 xslc
    CompensationCost, // 补偿客户费用 bckhfy
    PartsOverdueDays, // 配件超时天数 pjchzdhcsts
    PartsShippingDays, // 配件发运天数 pjchzdhysts
    SystemRepairDays, // 系统维修天数 xtwxts
    StationSettlementDays, // 服务站结算天数 xfwzjsts
    TransportClaim, // 交通费索赔单号 jtfspdh, text
    StationSettlementCost, // 服务站结算费用 xfwzjsfy
    kRangeCount
};

// The conditions of 检索; texts as typed (they are trimmed here).
struct SearchInput
{
    QString supplier; // the signed-in supplier, which must bear a share
    QString station; // 服务站号
    QString engine; // 发动机号
    QString model; // 车型
    QString stationName; // 服务站简称
    QString chassis; // 底盘号
    QString province; // 省份
    QString plate; // 车牌号
    QString shippingWay; // 配件发运方式, the list's text
    QString responsibleUnit; // 责任单位代码
    QString responsibilityType; // 责任类型, the list's text
    QString faultType; // 故障类型, the list's text
    std::array<Range, kRangeCount> ranges;
};

// The query of 检索, or why there is none: a numeric range input that is no number never
// reaches the SQL.
struct Search
{
    QString sql;
    QString error; // set: the text for the log, and sql is empty
};
Search searchSql(const SearchInput &input);

// The caption of a range pair on the panel.
QString rangeCaption(RangeField field);

// The stations' provinces for the 省份 list.
QString provinceListSql();
// The supplier's responsibility rows of one order.
QString responsibilityRowsSql(const QString &station, const QString &number, const QString &unit);
QString coefficientSql(const QString &supplier);

// What the supplier bears of a row: cdje x gsspxs as a decimal without trailing zeros.
QString borneAmountText(const Decimal &cdje, const Decimal &gsspxs);

QString countText(int rows); // "共【n】份"

} // namespace workorder
