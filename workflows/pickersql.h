#pragma once

#include <QString>

// The SQL and texts of the pickers: the station picker, the delivery-address picker and the
// waybill route window. Every value enters as a quoted literal.
namespace pickersql {

QString provincesSql();
QString allStationsSql();
// The stations of one province (trimmed).
QString provinceStationsSql(const QString &province);

// The department's addresses shared by all its operators (no operator, or an empty one) and
// those of the operator, the shared ones first.
QString addressBookSql(const QString &department, const QString &operatorName);

// The batch that asks the logistics link whether it knows the waybill: the error code and
// the message come back as the columns errorCode and message.
QString routeQueryBatch(const QString &station, const QString &waybill);
QString routeRowsSql(const QString &waybill);
// The error the route window shows instead of the route.
QString routeErrorText(const QString &waybill, const QString &message);

} // namespace pickersql
