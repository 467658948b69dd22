#pragma once

#include "platform/widgets/gridcolumn.h"

#include <QVector>

// The column tables of the settlement windows' grids and the code texts they paint.
namespace settlementgrid {

// The settlement query's four grids.
QVector<GridColumn> settlementColumns();
// 状态 and 索赔类别 in blue, 宋体 9 pt, over their blanked codes.
CellHook settlementCellHook();

// The settlement detail's grids.
QVector<GridColumn> claimColumns();
QVector<GridColumn> adjustmentColumns();
QVector<GridColumn> transportColumns();
QVector<GridColumn> otherFeeColumns();
QVector<GridColumn> maintenanceColumns();
QVector<GridColumn> materialColumns();
// The 保养类别 text over the stored number.
CellHook maintenanceCellHook();

// The invoice-receipt dialog's invoices.
QVector<GridColumn> invoiceColumns();

// The adjustment list; only the 所有 tab shows 状态, painted as its text.
QVector<GridColumn> adjustmentListColumns(bool withState);
CellHook adjustmentListCellHook();

} // namespace settlementgrid
