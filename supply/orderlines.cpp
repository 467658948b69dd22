#include "supply/orderlines.h"

#include "platform/dataset/clientdataset.h"

void supplyAsOrdered(ClientDataSet &lines)
{
    for (lines.first(); !lines.eof(); lines.next()) {
        lines.edit();
        lines.fieldByName(QStringLiteral("ghs"))->setValue(lines.fieldValue(QStringLiteral("cls")));
        lines.post();
    }
    lines.first();
}
