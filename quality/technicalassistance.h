#pragma once

#include "platform/widgets/gridcolumn.h"

#include <QDate>
#include <QString>
#include <QVector>

// The rules of the technical-assistance windows, as plain functions: the supplier's search,
// the tabs, the state and vehicle-use texts and the grids' columns.
namespace assistance {

// Every column of the reports passed to the supplier whose date lies in the range (both
// days included), drafts ('0') left out. No order: the server's.
QString searchSql(const QDate &from, const QDate &to, const QString &supplierCode);

// The tabs in order: 所有, 未确认, 已确认.
enum class Tab { All = 0, Waiting = 1, Confirmed = 2 };
QString tabFilter(Tab tab);

// "未确认" for '1', "已确认" for '2', empty for any other state.
QString stateText(const QString &zt);
// '1' 出租, '2' 个人, anything else (empty included) 公务.
QString vehicleUseText(const QString &clyt);

QString searchCountText(int rows); // after a search
QString tabCountText(int rows); // after a tab change

// The columns of the 所有 grid (with 处理状态) or of the two state grids. The user's
// phone is a hidden column: it never shows, and so it never reaches an export.
QVector<GridColumn> gridColumns(bool withState);
// Writes the state texts over the blanked state column of the 所有 grid.
CellHook stateCellHook();

} // namespace assistance
