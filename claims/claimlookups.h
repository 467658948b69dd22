#pragma once

#include <QString>
#include <QStringList>

class ClientDataSet;

// The server reads of the claim condition dialog, on the data module's datasets.
namespace claimlookups {

// The trimmed value mc of the parameter cssz code bh, read through the command dataset,
// which is closed again; empty when there is no such row.
QString parameterValue(ClientDataSet &commandDataSet, const QString &code);

// The first column of every row of the SELECT, in the order the server returns them. With
// closeAfter the dataset is closed again after reading.
QStringList firstColumn(ClientDataSet &dataSet, const QString &sql, bool closeAfter);

// The SELECTs of the drop-down lists.
QString partNumbersSql(const QString &supplierCode); // 材料号
QString provincesSql(); // 省份
QString faultCategoriesSql(); // 故障名称
QString seriesSql(const QString &supplierCode); // 车系
QString makesSql();
QString financeAttributionsSql();

} // namespace claimlookups
