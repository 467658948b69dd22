#pragma once

#include <QString>
#include <QStringList>

// The market-quality report list's query.
namespace qualityreport {

// The columns the list fetches from dfgzfkd, in their order.
const QStringList &listColumns();

// The reports forwarded to a supplier whose report date lies within the dates (yyyymmdd,
// both included, compared as text) and whose supplier is the signed-in one.
QString searchSql(const QString &fromDate, const QString &toDate, const QString &supplier);

} // namespace qualityreport
