#pragma once

#include "platform/dataset/clientdataset.h"
#include "platform/widgets/gridcolumn.h"

#include <QMenu>
#include <QPointer>
#include <QTableView>
#include <QVector>

class GridModel;

// A grid over a client dataset. Its current row is the dataset's cursor, both ways, so
// several grids on one dataset (one per tab page) and the dataset's bound controls always
// show the same row. Columns come from a column table (field, title, width, alignments,
// font, colours, read-only, visible); without one it shows the dataset's visible fields.
// Each cell's look passes through an optional cell hook, which the export calls as well to
// write what the grid shows. Editing goes through the dataset where neither the grid nor
// the column is read-only.
class DataGrid : public QTableView
{
    Q_OBJECT

public:
    explicit DataGrid(QWidget *parent = nullptr);
    ~DataGrid() override;

    void setDataSet(ClientDataSet *dataSet);
    ClientDataSet *dataSet() const { return m_dataSet; }
    GridModel *gridModel() const { return m_model; }

    // --- The column table
    void setColumns(const QVector<GridColumn> &columns);
    const QVector<GridColumn> &columns() const { return m_columns; }
    int columnCount() const;
    // The table entry of a grid column; nullptr without a column table.
    const GridColumn *columnEntry(int column) const;
    int columnOf(const QString &fieldName) const; // -1 when no column shows the field
    QString fieldNameAt(int column) const;
    // What the column's title shows (the table's title, else the field's display label).
    QString columnTitle(int column) const;
    Field *fieldAt(int column) const;
    void setColumnReadOnly(int column, bool readOnly);
    void setColumnVisible(int column, bool visible);
    bool isColumnVisible(int column) const { return !isColumnHidden(column); }

    void setReadOnly(bool readOnly);
    bool isReadOnly() const { return m_readOnly; }
    // Whole rows selected (the default selects the current cell).
    void setRowSelect(bool rowSelect);
    bool rowSelect() const { return selectionBehavior() == QAbstractItemView::SelectRows; }

    // --- What a cell shows
    void setCellHook(CellHook hook);
    // The look of a cell of the dataset's view; pure, so an export can call it too.
    CellLook cellLook(int row, int column, bool selected = false) const;

    // --- Popup menus; a column's own menu wins over the grid's
    void setPopupMenu(QMenu *menu) { m_popupMenu = menu; }
    QMenu *popupMenu() const { return m_popupMenu; }
    // The grid that last showed the menu, so one menu can serve several grids.
    static DataGrid *popupGrid(const QMenu *menu);

signals:
    void titleClicked(int column, const QString &fieldName);
    void cellDoubleClicked(int row, int column);

protected:
    void contextMenuEvent(QContextMenuEvent *event) override;
    void currentChanged(const QModelIndex &current, const QModelIndex &previous) override;
    void showEvent(QShowEvent *event) override;

private:
    void applyLayout();
    void followDataSet();

    QPointer<ClientDataSet> m_dataSet;
    GridModel *m_model = nullptr;
    QVector<GridColumn> m_columns;
    CellHook m_hook;
    QPointer<QMenu> m_popupMenu;
    bool m_readOnly = false;
    bool m_syncing = false;
};
