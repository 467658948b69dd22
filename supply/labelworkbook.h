#pragma once

#include "platform/sheet/table.h"

#include <QList>
#include <QString>

#include <optional>

// The workbook of ordered quantities that label printing imports: the sheet named "sheet1"
// (in any case) of an .xls file, its first row naming the columns, one part per further row.
namespace labelworkbook {

struct Line
{
    QString partNumber; // 材料号, trimmed; a number cell reads as its digits ("12345")
    std::optional<qint64> pack; // 包装量; blank when the cell is empty
    std::optional<qint64> ordered; // 订货数量
};

// The rows of sheet1 below the title row, leaving out rows without any value; nullopt when
// the file is no workbook that can be read or has no such sheet.
struct Sheet
{
    sheet::Row titles;
    QList<sheet::Row> rows;
};
std::optional<Sheet> readSheet(const QString &path);

// One row as a line. Throws DataSetError naming the column when a column is missing or a
// count is no whole number.
Line lineAt(const Sheet &sheet, int row);

} // namespace labelworkbook
