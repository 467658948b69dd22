#include "platform/dataset/sortclientdataset.h"

#include "platform/dataset/clientdataset.h"

void SortClientDataSet(ClientDataSet &dataSet, const QString &indexName, const QString &fieldName)
{
    Q_UNUSED(indexName);
    if (!dataSet.isActive())
        return;
    // The field list is compared exactly, case and all, as the title click passes it.
    if (dataSet.indexFieldNames() != fieldName) {
        dataSet.setIndexName(QString());
        dataSet.clearIndexDefs();
        dataSet.setIndexFieldNames(fieldName);
    } else {
        const QString descending = QStringLiteral("i") + fieldName;
        if (!dataSet.hasIndex(descending))
            dataSet.addIndex(descending, fieldName, fieldName);
        dataSet.setIndexFieldNames(QString());
        dataSet.setIndexName(descending);
    }
    dataSet.first();
}
