#pragma once

#include <QString>
#include <QVariant>
#include <QVector>

// One mileage band as the band window holds it: 编号 and the band's upper bound.
struct MileageBandRow
{
    QVariant bh;
    QVariant xslc;
};

// Why the bands cannot be saved as they stand, or empty when they can: 编号 and 行驶里程 must
// be whole numbers and 编号 unique, which the table's key needs.
QString mileageBandsRefusal(const QVector<MileageBandRow> &rows);
