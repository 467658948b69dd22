#pragma once

#include <QColor>
#include <QDate>
#include <QString>
#include <QVector>

#include <optional>

// The rules of the order windows that need no window: state texts and colours, the SQL of
// their lists, and the checks and totals of acceptance and confirmation.

// --- State texts (the stored one-character code, trimmed)
// After-sales orders: 0 已作废, 1 未受理, 2 已受理, 3 已到货, 4 已验收; else empty.
QString afterSalesStateText(const QString &code);
// Central-warehouse orders: 1 未受理 .. 7 已验收; 0 and anything else empty.
QString warehouseStateText(const QString &code);
// Purchase plans: 2 未确认, 3 已确认; else empty.
QString planStateText(const QString &code);

inline const QColor kStateRed(255, 0, 0);
inline const QColor kStateBlue(0, 0, 255);

// --- The lists' SQL; texts from the operator or the sign-in enter as quoted literals.
QString afterSalesFirstLoadSql(const QString &supplierCode);
QString afterSalesSearchSql(const QString &supplierCode, const QDate &from, const QDate &to);
// The one header row of an order, its lines nested by the provider.
QString orderHeaderSql(const QString &table, const QString &zyh);
// The state of an order as the server has it now.
QString orderStateSql(const QString &table, const QString &zyh);
inline constexpr char kWarehouseFirstLoadSql[] = "select top 5 * from zxkddml order by zyh desc";
// An empty (trimmed) warehouse adds no condition.
QString warehouseSearchSql(const QDate &from, const QDate &to, const QString &warehouse);
inline constexpr char kPlanFirstLoadSql[]
    = "select top 5 * from dhjhddml where  ddlx='ZBDD' and cwshjg='1'  order by zyh desc";
QString planSearchSql(const QDate &from, const QDate &to);

// The order finder's filter: ddh equal to the trimmed input, joined to the filter set before.
QString orderFindFilter(const QString &currentFilter, const QString &orderNumber);

// "yyyymmdd" of a date, as the orders store their dates.
QString storedDate(const QDate &date);
// The server date "yyyymmdd" as a date; an invalid date when it is none.
QDate serverDateOf(const QString &stored);

// --- Acceptance of an after-sales order
struct AcceptanceLine
{
    QString supplied; // the 供货数 text as the grid has it
    qint64 ordered = 0;
    double price = 0;
};
enum class AcceptanceCheck {
    Incomplete, // no ordered kinds or no ordered amount
    NothingProcessed, // every line supplied "0" (or no lines)
    SomeUnprocessed, // ask before saving
    Complete,
};
struct AcceptanceTotals
{
    AcceptanceCheck check = AcceptanceCheck::Incomplete;
    double orderedAmount = 0; // Σ ordered × price: what the header's dhje gets
};
// A line supplied "0" (trimmed) is not processed; an empty text counts neither way.
AcceptanceTotals checkAcceptance(
    const QString &orderedKindsText, const QVector<AcceptanceLine> &lines);

// --- Confirmation of a purchase plan
struct PlanLine
{
    qint64 supplied = 0; // 供货量; empty counts 0
    double price = 0;
};
struct PlanTotals
{
    qint64 suppliedKinds = 0; // lines supplied more than 0
    double suppliedAmount = 0;
    double kindsRatio = 0; // fractions, 1 = all: the "(%)" titles notwithstanding
    double amountRatio = 0;
};
// nullopt when the planned kinds or the planned amount is 0 or empty: there is no ratio.
std::optional<PlanTotals> planTotals(const QString &plannedKindsText,
    const QString &plannedAmountText, const QVector<PlanLine> &lines);
