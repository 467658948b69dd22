#pragma once

#include "platform/widgets/gridcolumn.h"

#include <QMenu>
#include <QVector>

// The columns of the notice list: the five attachment marks first, each with its popup
// (menus in mark order; nullptr leaves a column without one), then the notice itself.
QVector<GridColumn> noticeListColumns(QMenu *const (&markPopups)[5]);

// The list shows the publishing date yyyymmdd as yyyy/mm/dd.
void noticeListCellHook(const CellContext &cell, CellLook &look);
