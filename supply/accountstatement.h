#pragma once

#include "platform/widgets/gridcolumn.h"

#include <QDate>
#include <QString>
#include <QVector>

class Decimal;

// The account statement's calls and texts: the postings of a date range (Sp_GetWlz) and the
// current balance (Sp_GetYe) of the signed-in supplier, both from the server's procedures.
namespace accountstatement {

// exec Sp_GetWlz '<supplier>','<from yyyymmdd>','<to yyyymmdd>',3,0
QString statementCall(const QString &supplierCode, const QDate &from, const QDate &to);
// exec Sp_GetYe '<supplier>',3,0
QString balanceCall(const QString &supplierCode);

// "共检索到【n】条数据"
QString countText(int rows);
// "   当前您查询的余额为【1234.5】元！   " in the general number format.
QString balanceText(double balance);

// The grid: posting date, voucher, description, document number and the three amounts.
QVector<GridColumn> columns();

} // namespace accountstatement
