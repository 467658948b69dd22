#pragma once

#include "platform/sheet/table.h"
#include "platform/widgets/gridcolumn.h"

#include <QSet>
#include <QStringList>

#include <optional>
#include <utility>

// The rules of the repair case list that need no window: its grids' columns and how the
// rows of an import workbook become cases.
namespace repaircase {

QVector<GridColumn> caseGridColumns();
QVector<GridColumn> statisticsGridColumns();
// "共查询到【n】条案例"
QString searchCountText(int count);

// One case of an import workbook: its row on the sheet (1 is the heading) and the texts of
// columns 1 to 15 in the order of kImportFields, the number trimmed, with the mileage.
struct ImportRow
{
    int sheetRow = 0;
    QStringList texts;
    int mileage = 0;
    const QString &number() const { return texts.front(); }
};

// The cases of the workbook's first sheet: the rows below the heading up to the first whose
// first cell is blank. A failure names the row and why, and then no row is taken at all.
struct ImportRows
{
    QList<ImportRow> rows;
    QString failure;
};
ImportRows importRows(const QList<sheet::Row> &sheet);

// The rows must all be the signed-in supplier's own cases, those its search lists: the
// department code (部门编号) its code and the department (上报单位) one whose name begins with
// its full name. A row of anyone else fails the import, since the workbook would otherwise
// file confirmed cases under other suppliers.
QString foreignRowFailure(
    const QList<ImportRow> &rows, const QString &supplierCode, const QString &supplierName);

// How the server tells case numbers apart: trailing blanks ignored, ASCII letters without
// case.
QString numberKey(const QString &number);
// The numbers of these that are on the server already, asked in one query.
QString existingNumbersSql(const QStringList &numbers);
// The lowest and the highest of the rows' numbers in the server's order of texts, where that
// order is their bytes': numbers of ASCII alone, compared without trailing blanks and with
// letters folded to lower case. Nothing for other numbers or for no rows.
std::optional<std::pair<QString, QString>> asciiNumberRange(const QList<ImportRow> &rows);
// How many stored cases have a number from low to high (column n).
QString numbersInRangeSql(const QString &low, const QString &high);
// The rows whose number is not among the keys found on the server, which the import skips.
// Two of them under one number would be refused together by the server, so the second
// fails the import here already, naming both rows.
ImportRows rowsToAppend(const QList<ImportRow> &rows, const QSet<QString> &existingKeys);

// The message of an import that took nothing, for the reason given.
QString importFailureText(const QString &reason);
// The reason a refused row gives: its sheet row when known, its number and the server's words.
QString refusedRowReason(int sheetRow, const QString &number, const QString &serverMessage);

} // namespace repaircase
