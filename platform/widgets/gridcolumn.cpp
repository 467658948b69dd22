#include "platform/widgets/gridcolumn.h"

QVector<GridColumn> gridColumns(std::span<const ColumnEntry> entries, bool readOnly)
{
    QVector<GridColumn> columns;
    columns.reserve(qsizetype(entries.size()));
    for (const ColumnEntry &entry : entries) {
        GridColumn column;
        column.field = QString::fromLatin1(entry.field);
        column.title = QString::fromUtf8(entry.title);
        column.width = entry.width;
        column.readOnly = readOnly;
        columns.append(column);
    }
    return columns;
}

QVector<GridColumn> gridColumns(std::initializer_list<ColumnEntry> entries, bool readOnly)
{
    return gridColumns(std::span<const ColumnEntry>(entries.begin(), entries.size()), readOnly);
}
