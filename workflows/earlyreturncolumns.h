#pragma once

#include "platform/widgets/gridcolumn.h"

#include <QVector>

class ClientDataSet;

namespace earlyreturn {

// The columns of the list's grids: the first tab shows the waybill dates and the latest
// status after the supplier's settlement number, the other tabs stop there.
QVector<GridColumn> listColumns(bool withWaybillDates);
// Draws the state text over the state code and the approval mark over the approval code.
CellHook listCellHook();

// The persistent fields of the request header: the sender phone masked by state wherever it
// shows, and the masked dates.
void declareRequestFields(ClientDataSet &requests);

} // namespace earlyreturn
