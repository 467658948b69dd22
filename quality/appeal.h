#pragma once

#include "platform/widgets/gridcolumn.h"

#include <QDate>
#include <QString>
#include <QVector>

#include <optional>

// The rules of the claim appeal windows, as plain functions: the list's queries, the tabs,
// the state texts, the appeal number and the attachment's remote name.
namespace appeal {

// The five newest appeals of the supplier, the list's first rows.
QString newestSql(const QString &supplierCode);
// The supplier's appeals dated in the range (both days included), newest number first.
QString searchSql(const QDate &from, const QDate &to, const QString &supplierCode);
// The highest appeal number of the month (yyyymm), of every supplier, as the column ssdh.
QString highestNumberSql(const QString &month);

// The tabs in order: 所有, 未受理, 已受理, 已处理.
inline constexpr int kTabCount = 4;
QString tabFilter(int tab);
// The one state whose text the grid of the tab paints; empty for 所有, which paints all.
QString tabState(int tab);

// '0' "未受理", '1' "已受理", '2' "已处理"; empty for any other state.
QString stateText(const QString &zt);

// The number after the month's highest: its characters 7 to 10 as a number plus one,
// zero-padded to four digits, after the month. Without a highest number (none this month,
// or one that does not read as a number) the month's first, "0001". nullopt when the month
// has used 9999 numbers, since a fifth digit would not fit the number's ten characters.
std::optional<QString> nextNumber(const QString &month, const QString &highest);

// The extension of the trimmed name: from its last "." to the end, the dot included; empty
// without a dot.
QString get_file(const QString &fileName);
// Where an appeal's attachment is stored: the FTP folder, "SPSS", the server's date and
// time, and the local file's extension.
QString attachmentName(
    const QString &ftpDir, const QString &date, const QString &time, const QString &localFile);

QVector<GridColumn> gridColumns();
// The state texts in red over the blanked state column: every state on the 所有 grid, the
// tab's own state on the others.
CellHook stateCellHook(int tab);

} // namespace appeal
