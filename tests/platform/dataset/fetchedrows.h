#pragma once

#include "platform/dataset/clientdataset.h"

#include <QStringList>
#include <QVariantList>
#include <QVector>

// Rows put into a created in-memory dataset as if fetched: appended in order, one value per
// field from the first, with the change log merged so that none of them counts as a change.
inline void appendFetchedRows(ClientDataSet &dataSet, const QVector<QVariantList> &rows)
{
    for (const QVariantList &row : rows) {
        dataSet.append();
        for (int i = 0; i < row.size(); ++i)
            dataSet.field(i)->setValue(row[i]);
        dataSet.post();
    }
    dataSet.mergeChangeLog();
}

// The texts of one field over the rows the dataset shows, in their order, comma-separated.
inline QString fieldTextsInViewOrder(ClientDataSet &dataSet, const QString &fieldName)
{
    QStringList seen;
    for (dataSet.first(); !dataSet.eof(); dataSet.next())
        seen.append(dataSet.fieldByName(fieldName)->asString());
    return seen.join(u',');
}
