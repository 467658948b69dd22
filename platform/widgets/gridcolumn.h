#pragma once

#include <QColor>
#include <QFont>
#include <QPoint>
#include <QString>
#include <QVariant>
#include <QVector>

#include <functional>
#include <initializer_list>
#include <optional>
#include <span>

class ClientDataSet;
class Field;
class QMenu;

// One column of a data grid, as the windows' column tables list them.
struct GridColumn
{
    QString field;
    QString title; // empty: the field's display label
    int width = 0; // pixels; 0: the grid's default
    Qt::Alignment alignment = {}; // empty: numbers right, the rest left
    Qt::Alignment titleAlignment = Qt::AlignLeft | Qt::AlignVCenter;
    std::optional<QFont> font; // none: the grid's font
    QColor color; // text colour; invalid: the grid's
    QColor background; // invalid: the grid's
    bool readOnly = false;
    bool visible = true;
    QMenu *popupMenu = nullptr; // shown instead of the grid's popup over this column
};

// One row of a window's column table as the tables list them: field, title and width.
struct ColumnEntry
{
    const char *field;
    const char *title; // UTF-8
    int width = 0;
};

// The grid columns of a table, read-only when asked.
QVector<GridColumn> gridColumns(std::span<const ColumnEntry> entries, bool readOnly = false);
QVector<GridColumn> gridColumns(std::initializer_list<ColumnEntry> entries, bool readOnly = false);

// One row of a window's column table: a read-only column showing a field under a title
// (UTF-8), hidden when not visible.
struct ReadOnlyColumn
{
    const char *field;
    const char *title;
    bool visible = true;
};

inline QVector<GridColumn> readOnlyColumns(std::initializer_list<ReadOnlyColumn> entries)
{
    QVector<GridColumn> columns;
    columns.reserve(int(entries.size()));
    for (const ReadOnlyColumn &entry : entries) {
        GridColumn column;
        column.field = QString::fromLatin1(entry.field);
        column.title = QString::fromUtf8(entry.title);
        column.visible = entry.visible;
        column.readOnly = true;
        columns.append(column);
    }
    return columns;
}

// How one cell shows. The grid fills it from its column table and the field's display
// text, then the window's cell hook may change it.
struct CellLook
{
    QString text;
    QColor color; // invalid: the palette's text colour
    QColor background; // invalid: the palette's
    QFont font;
    Qt::Alignment alignment;
    // Set: the text is written at the cell's top-left corner plus this offset instead of
    // being aligned, as the state texts painted over a blanked state cell are (10, 3).
    std::optional<QPoint> textOffset;
};

// What a cell hook knows of the cell it decides on. The row is a position in the dataset's
// view; the values are read without moving the cursor.
struct CellContext
{
    const ClientDataSet *dataSet = nullptr;
    int row = -1;
    int column = -1;
    const Field *field = nullptr; // nullptr when the column's field is missing
    bool selected = false; // the cell is drawn selected (always false for exports)

    // The row's value of any field of the dataset; null when there is no such field.
    QVariant value(const QString &fieldName) const;
    QString string(const QString &fieldName) const { return value(fieldName).toString(); }
};

// Decides text, colours and font of a cell. It must not paint nor move the dataset: the
// export calls it to write what the grid shows, without any painting.
using CellHook = std::function<void(const CellContext &cell, CellLook &look)>;
