#pragma once

#include <QDate>
#include <QString>
#include <QVariant>
#include <QVector>

#include <optional>
#include <stdexcept>

// The rules of the purchaser stock query that need no window: its SQL, its list filters and
// the texts of the open orders behind a part.

// --- The search of central warehouse 901's stock rows of the signed-in supplier
struct StockSearch
{
    QString partNumber; // begins with
    QString partName; // begins with
    QString warehouse; // equals
    QString state; // "正常", "禁用" or blank
};
// The inputs are trimmed; a blank one adds no condition. Every text enters as a literal.
QString stockSearchSql(const StockSearch &search, const QString &supplierCode);

// --- The list filters of the popup menu, evaluated by the dataset
namespace stockfilter {
inline const QString shortage = QStringLiteral("kcl-ydl+djl-cls<0");
inline const QString belowSafety = QStringLiteral("(kcl-ydl+djl-cls)<kcxx");
inline const QString overMaximum = QStringLiteral("(kcl>kcsx and kcsx<>0)");
inline const QString lowShareOfMaximum
    = QStringLiteral("((kcl-ydl+djl+cgs-cls)<=0.6*kcsx) and ((kcl-ydl+djl+cgs-cls)>0)");
inline const QString toPurchase = QStringLiteral("(kcl-ydl+djl-cls)<kcsx");
inline const QString toOrder = QStringLiteral("kcsx-kcl+ydl-djl+cls>0");
} // namespace stockfilter

// What a text that is no whole number raises when it is read as one.
class ConversionError : public std::runtime_error
{
public:
    explicit ConversionError(const QString &text);
};
// A whole number as the operator typed it: blanks around it and a sign allowed, nothing else.
// Raises ConversionError otherwise, or when it does not fit 32 bits.
int parseWholeNumber(const QString &text);
// The filter of the stock below the given percentage of the safety stock: the share p/100
// written with a point and without trailing zeros (50 gives 0.5, 100 gives 1).
QString belowSafetyShareFilter(int percent);

// --- How a stock row stands; a null quantity counts as 0
enum class StockMark { None, BelowSafety, OverMaximum };
// Below safety (kcl < kcxx, kcxx not 0) wins over over maximum (kcl > kcsx, kcsx not 0).
StockMark stockMark(const QVariant &kcl, const QVariant &kcxx, const QVariant &kcsx);
// Short of stock: kcl - ydl + djl - cls < 0.
bool isShortOfStock(
    const QVariant &kcl, const QVariant &ydl, const QVariant &djl, const QVariant &cls);

// --- The open orders behind a part's unreviewed quantity
// Sales orders (kind 1) and transfer orders (kind 2) of warehouse 901 still open for the part
// (trimmed), ordered by kind, fwzh and zyh.
QString openOrdersSql(const QString &partNumber);
struct OpenOrder
{
    int kind = 1;
    QString fwzh;
    QString zyh;
    QString ddh;
    QString cls;
};
// The text of the box; empty without orders. Values are trimmed; each line ends in a line
// break, and a blank line follows the heading.
QString openOrdersText(
    const QString &partNumber, const QString &unreviewed, const QVector<OpenOrder> &orders);
// The unreviewed quantity that has orders to show: neither "0" nor empty (trimmed).
bool hasUnreviewedQuantity(const QString &cls);

// --- The oldest open order of a part
QString oldestOrderSql(const QString &partNumber);
// "最早下单日期【yyyy-mm-dd】，差异天数【n】天。" from two eight-digit dates; nullopt when the
// earliest date is empty or no date (the part has no open order) or the server date is none.
std::optional<QString> oldestOrderText(const QString &serverDate, const QString &earliestDate);
inline const QString kNoOpenOrderText
    = QStringLiteral("该配件没有未受理的订单，无法计算差异天数。");
