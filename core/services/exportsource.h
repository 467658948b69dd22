#pragma once

#include "platform/sheet/table.h"

#include <QList>
#include <QString>

#include <functional>

class DataGrid;

namespace sheet {
class TableWriter;
}

// What an export writes of a grid: the columns the operator sees, each with its title,
// and per row of the dataset's view (the filter applies) the cell text the grid paints,
// taken from its cell-text function, so a blanked state column exports its state text.
// Numeric fields whose cell shows the field's own text are number cells; a date that a
// date mask shows whole is a date cell in that mask's format; a value left empty (a
// masked one too) is an empty cell; codes and every other text stay texts, so no leading
// zero is lost.
class ExportSource
{
public:
    // Rewrites a text cell before it is written (the Excel export's cleaning options).
    using TextFilter = std::function<QString(const QString &)>;

    // The grid's visible columns in order.
    explicit ExportSource(const DataGrid &grid);
    // Only the listed grid columns, in the order given.
    ExportSource(const DataGrid &grid, QList<int> gridColumns);

    void setTextFilter(TextFilter filter) { m_filter = std::move(filter); }
    // Leaves out every column that shows the field (compared without letter case).
    void excludeField(const QString &fieldName);

    const QList<int> &gridColumns() const { return m_gridColumns; }
    QList<sheet::Column> columns() const;
    int rowCount() const;
    sheet::Row row(int row) const;
    // The texts of a row as the grid shows them, cleaned like the row's text cells.
    QStringList rowTexts(int row) const;

private:
    QString cellText(int row, int gridColumn) const;
    QVariant cellValue(int row, int gridColumn) const;

    const DataGrid &m_grid;
    QList<int> m_gridColumns;
    TextFilter m_filter;
};

// The grid's visible columns, in order.
QList<int> visibleGridColumns(const DataGrid &grid);
// The caption of a grid column as its title row shows it.
QString gridColumnTitle(const DataGrid &grid, int gridColumn);

// Writes the source through the writer; false with the writer's reason in *error.
bool writeExport(const ExportSource &source, sheet::TableWriter &writer, QString *error);
