#include "core/services/exportsource.h"

#include "platform/dataset/clientdataset.h"
#include "platform/dataset/editmask.h"
#include "platform/sheet/tablewriter.h"
#include "platform/text/decimal.h"
#include "platform/text/trim.h"
#include "platform/widgets/datagrid.h"
#include "platform/widgets/gridmodel.h"

#include <QDateTime>

namespace {

bool isNumeric(const Field *field)
{
    if (!field)
        return false;
    const FieldType type = field->type();
    return type == FieldType::Integer || type == FieldType::Float || type == FieldType::Decimal;
}

// The fraction digits a display format such as "#,##0.00" shows; -1 without a format.
int formatDecimals(const QString &format)
{
    if (format.isEmpty())
        return -1;
    const qsizetype dot = format.indexOf(u'.');
    if (dot < 0)
        return 0;
    int digits = 0;
    for (qsizetype i = dot + 1; i < format.size() && (format[i] == u'0' || format[i] == u'#'); ++i)
        ++digits;
    return digits;
}

// The date format of a field whose edit mask holds only a date and perhaps a time of
// day ("!9999/99/99;0;_" gives "yyyy/MM/dd"); empty for every other mask.
QString dateFormatOf(const Field *field)
{
    if (!field || field->editMask().isEmpty())
        return {};
    QString mask = field->editMask().text().section(u';', 0, 0);
    if (mask.startsWith(u'!'))
        mask.remove(0, 1);
    static const char *const parts[] = { "yyyy", "MM", "dd", "HH", "mm", "ss" };
    QString format;
    int part = 0;
    for (qsizetype i = 0; i < mask.size();) {
        if (mask[i] != u'9') {
            if (mask[i].isLetterOrNumber() || mask[i] == u'#' || mask[i] == u'\\')
                return {};
            format += mask[i++];
            continue;
        }
        qsizetype digits = 0;
        while (i < mask.size() && mask[i] == u'9') {
            ++digits;
            ++i;
        }
        if (part >= 6 || digits != qsizetype(qstrlen(parts[part])))
            return {};
        format += QLatin1String(parts[part++]);
    }
    return part == 3 || part == 6 ? format : QString();
}

sheet::Alignment sheetAlignment(Qt::Alignment alignment, bool numeric)
{
    if (alignment & Qt::AlignHCenter)
        return sheet::Alignment::Center;
    if (alignment & Qt::AlignRight)
        return sheet::Alignment::Right;
    if (alignment & Qt::AlignLeft)
        return sheet::Alignment::Left;
    return numeric ? sheet::Alignment::Right : sheet::Alignment::Left;
}

} // namespace

QList<int> visibleGridColumns(const DataGrid &grid)
{
    QList<int> columns;
    for (int column = 0; column < grid.columnCount(); ++column) {
        if (grid.isColumnVisible(column))
            columns.append(column);
    }
    return columns;
}

QString gridColumnTitle(const DataGrid &grid, int gridColumn)
{
    if (!grid.gridModel())
        return {};
    return grid.gridModel()->headerData(gridColumn, Qt::Horizontal, Qt::DisplayRole).toString();
}

ExportSource::ExportSource(const DataGrid &grid)
    : ExportSource(grid, visibleGridColumns(grid))
{ }

ExportSource::ExportSource(const DataGrid &grid, QList<int> gridColumns)
    : m_grid(grid)
    , m_gridColumns(std::move(gridColumns))
{ }

void ExportSource::excludeField(const QString &fieldName)
{
    m_gridColumns.removeIf([&](int column) {
        return m_grid.fieldNameAt(column).compare(fieldName, Qt::CaseInsensitive) == 0;
    });
}

QList<sheet::Column> ExportSource::columns() const
{
    QList<sheet::Column> columns;
    for (int gridColumn : m_gridColumns) {
        sheet::Column column;
        column.title = gridColumnTitle(m_grid, gridColumn);
        const Field *field = m_grid.fieldAt(gridColumn);
        const bool numeric = isNumeric(field);
        if (numeric) {
            column.kind = sheet::ColumnKind::Number;
            column.decimals = formatDecimals(field->displayFormat());
            if (column.decimals < 0 && field->type() == FieldType::Integer)
                column.decimals = 0;
        } else if (const QString dates = dateFormatOf(field); !dates.isEmpty()) {
            column.kind = sheet::ColumnKind::Date;
            column.dateFormat = dates;
        }
        // A text the field shows through a handler, a mask or a format (a state word, a
        // date with its separators) may be longer than the stored value, so only a plain
        // text field gives its size as the width.
        if (field && field->type() == FieldType::String && field->size() > 0
            && !field->hasTextHandler() && field->editMask().isEmpty()
            && field->displayFormat().isEmpty())
            column.width = field->size();
        else if (field)
            column.width = field->displayWidth();
        const GridColumn *entry = m_grid.columnEntry(gridColumn);
        column.alignment = sheetAlignment(entry ? entry->alignment : Qt::Alignment(), numeric);
        columns.append(column);
    }
    return columns;
}

int ExportSource::rowCount() const
{
    const ClientDataSet *dataSet = m_grid.dataSet();
    return dataSet && dataSet->isActive() ? dataSet->recordCount() : 0;
}

QString ExportSource::cellText(int row, int gridColumn) const
{
    const QString text = m_grid.cellLook(row, gridColumn).text;
    return m_filter ? m_filter(text) : text;
}

QVariant ExportSource::cellValue(int row, int gridColumn) const
{
    const QString shown = m_grid.cellLook(row, gridColumn).text;
    const Field *field = m_grid.fieldAt(gridColumn);
    if (isNumeric(field)) {
        const ClientDataSet *dataSet = m_grid.dataSet();
        // A hook that paints something else over the number (a state text) wins.
        if (shown == dataSet->displayTextAt(row, field->index())) {
            const QVariant value = dataSet->valueAt(row, field->index());
            if (value.isNull() || !value.isValid())
                return {};
            if (field->type() == FieldType::Integer)
                return QVariant::fromValue(Decimal::fromInt(value.toLongLong()));
            return value;
        }
    }
    // A value left empty exports as an empty cell, also where a mask shows its blanks
    // and separators; a date the mask shows whole exports as a date.
    if (field && !field->editMask().isEmpty()) {
        if (text::Trim(field->editMask().strip(shown)).isEmpty())
            return {};
        if (const QString dates = dateFormatOf(field); !dates.isEmpty()) {
            const QDateTime when = QDateTime::fromString(shown, dates);
            if (when.isValid())
                return when.time() == QTime(0, 0) && !dates.contains(u'H') ? QVariant(when.date())
                                                                           : QVariant(when);
        }
    }
    if (shown.isEmpty())
        return {};
    return m_filter ? m_filter(shown) : shown;
}

sheet::Row ExportSource::row(int row) const
{
    sheet::Row cells;
    cells.reserve(m_gridColumns.size());
    for (int gridColumn : m_gridColumns)
        cells.append(cellValue(row, gridColumn));
    return cells;
}

QStringList ExportSource::rowTexts(int row) const
{
    QStringList texts;
    texts.reserve(m_gridColumns.size());
    for (int gridColumn : m_gridColumns)
        texts.append(cellText(row, gridColumn));
    return texts;
}

bool writeExport(const ExportSource &source, sheet::TableWriter &writer, QString *error)
{
    bool ok = writer.begin(source.columns());
    for (int row = 0, rows = source.rowCount(); ok && row < rows; ++row)
        ok = writer.addRow(source.row(row));
    ok = ok && writer.finish();
    if (!ok && error)
        *error = writer.errorString();
    return ok;
}
