#pragma once

#include "platform/widgets/gridcolumn.h"

#include <QVector>

// The grid columns of the parts-data windows, in the order the lists show them; the cards of
// the packaging and the purchaser lists show the same fields under the same titles.
namespace partsgrid {

// The material query: 材料号, 材料名称, 生产物料号.
QVector<GridColumn> materialColumns();
// The packaging list; 在库量 kcl is there and hidden.
QVector<GridColumn> packagingColumns();
// The purchaser maintenance list, the fifteen yearly quantities 2006年量 to 2020年量 among
// them.
QVector<GridColumn> purchaserColumns();
// The purchaser stock query, its plain grid and its grouping view alike.
QVector<GridColumn> stockColumns();

} // namespace partsgrid
