#pragma once

#include "platform/widgets/gridcolumn.h"

#include <QVector>

// The columns of the message list's three grids, and what their cells show: the state as
// "未回复" in red or "已回复" in blue over the stored code, the date sent as yyyy/mm/dd and
// the time sent as hh:mm:ss.
QVector<GridColumn> messageListColumns();
void messageListCellHook(const CellContext &cell, CellLook &look);

// The columns of the compose window's recipients (the operator code stays hidden) and of
// the picker's candidates, whose choice flag shows "√" when chosen ('0').
QVector<GridColumn> recipientColumns();
QVector<GridColumn> candidateColumns();
void candidateCellHook(const CellContext &cell, CellLook &look);

// yyyymmdd as yyyy/mm/dd and hhmmss as hh:mm:ss; any other text as it is.
QString slashedDate(const QString &date);
QString colonedTime(const QString &time);
