#include "workflows/datasetqueries.h"

#include "core/connection/datamodulefields.h"
#include "platform/dataset/clientdataset.h"
#include "platform/text/trim.h"

namespace workflowqueries {

void openQuery(ClientDataSet &dataSet, const QString &sql)
{
    dataSet.close();
    dataSet.setCommandText(sql);
    dataSet.open();
}

QString trimmedField(const ClientDataSet &dataSet, const char *field)
{
    return text::Trim(dataSet.fieldByName(QString::fromLatin1(field))->asString());
}

QString requestWhere(const QString &station, const QString &number)
{
    return QStringLiteral(" where fwzh=%1 and sqdh=%2")
        .arg(datamodule::sqlQuoted(station), datamodule::sqlQuoted(number));
}

} // namespace workflowqueries
