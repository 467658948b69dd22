#pragma once

#include "platform/widgets/gridcolumn.h"

#include <QVector>

#include <initializer_list>

// The column tables of the claim lists and the state painting they share.
namespace claimgrid {

enum class LastColumn {
    RescueText, // jybzms 是否救援: the claim query's " 所有" grid
    RescueCode, // the stored jybz under its column name: the four state grids
};

// The claim query window's grids.
QVector<GridColumn> claimQueryColumns(LastColumn last);
// The claims of one part, under the per-part statistics (Tspcx2f).
QVector<GridColumn> partClaimColumns();
// The claims behind one analysis row (Tspfxcxf).
QVector<GridColumn> analysisClaimColumns();
// The per-part statistics (Tspcxtjf).
QVector<GridColumn> statisticsColumns();

// Paints the texts of the blanked code columns: zt the state in red, clyt the vehicle use in
// blue, and with tracking gzbz '1' as 已跟踪 in red; each written 10 and 3 pixels from the
// cell's top-left corner. The export writes the same texts through the same hook.
void paintStates(const CellContext &cell, CellLook &look, bool withTracking);
CellHook claimQueryCellHook(); // zt, clyt and gzbz
CellHook claimListCellHook(); // zt and clyt

} // namespace claimgrid
