#pragma once

#include "platform/widgets/gridcolumn.h"

#include <QVector>

class ClientDataSet;

namespace transfer {

// The columns of the list's five grids, the same on every tab.
QVector<GridColumn> listColumns();
// Draws the state text over the state code and the approval and review marks over their
// codes wherever a grid shows them.
CellHook listCellHook();

// The persistent fields of the transfer header: the carrier type's text, the sender phone
// masked by state, and the masked dates.
void declareTransferFields(ClientDataSet &transfers);

} // namespace transfer
