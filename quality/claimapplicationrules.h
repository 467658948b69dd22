#pragma once

#include <QColor>
#include <QString>
#include <QStringList>

// The rules of the claim application windows that need no window: the search, the tabs'
// filters, when the supplier may enter its opinion, the code texts and the printed sheet's
// text boxes.
namespace claimapplication {

// The columns the list fetches from fkd, in their order.
const QStringList &listColumns();

// What the search window's inputs hold; texts as typed, dates as yyyymmdd.
struct Search
{
    QString fromDate;
    QString toDate;
    QString supplier; // the signed-in supplier's code
    QString station;
    QString number;
    QString engine;
    QString customer;
};

// The list's SELECT: the reports forwarded to a supplier, applied for within the dates
// (both included), whose supplier or passed-on supplier is the signed-in one; a station
// typed matches as typed (LIKE without a wildcard added), a number, engine or customer
// typed matches what starts with it. Every text is a quoted literal; blank inputs add no
// condition.
QString searchSql(const Search &search);

// The filter of each tab (0 所有报告, 1 未处理, 2 已处理): processed means a handling date
// that is not blank.
QString tabFilter(int tab);

// A report is open for the supplier's opinion while its trimmed state compares as text not
// above '1'.
bool opinionAllowed(const QString &zt);

// The list's painted state text ('2' 同意, '3' 不同意, '4' 审核, else none), in red.
QString listStateText(const QString &zt);
// The list's vehicle-use text: 'T'/'t' 出租 in red, 'F'/'f' 非出租 in blue, else none.
struct CodeLook
{
    QString text;
    QColor color;
};
CodeLook listVehicleUse(const QString &clyt);

// The printed claim type: '1' 正常索赔, '2' 商品车索赔, '3' 备件索赔, '4' 特殊索赔, any other
// value as stored (trimmed).
QString printedClaimType(const QString &splb);

// A text box of the printed sheet: the trimmed text without line feeds and carriage
// returns, cut into four lines of 44 characters; the rest is not printed and a short text
// gives empty trailing lines.
inline constexpr int kPrintLines = 4;
inline constexpr int kPrintLineLength = 44;
QStringList printLines(const QString &text);

// The sheet's date from the eight-digit server date: yyyy年mm月dd日.
QString printDate(const QString &serverDate);

} // namespace claimapplication
