/*
 * Shows a client dataset through a GridModel and keeps the view's current row and the dataset's
 * cursor in step. followDataSet moves the selection to the cursor's row, currentChanged moves the
 * cursor to the chosen row, and m_syncing stops each from echoing the other. The column table
 * feeds field names to the model, and widths and visibility to applyLayout after each model reset.
 */
#include "platform/widgets/datagrid.h"

#include "platform/dataset/clientdataset.h"
#include "platform/dialogs/errorroute.h"
#include "platform/widgets/griddelegate.h"
#include "platform/widgets/gridmodel.h"

#include <QContextMenuEvent>
#include <QHeaderView>
#include <QMenu>

namespace {
// Property name under which a shown menu holds a guarded pointer to its grid.
const char popupGridProperty[] = "popupGrid";
} // namespace

QVariant CellContext::value(const QString &fieldName) const
{
    // An unknown field or no dataset gives an invalid QVariant; the lookup uses the context's own
    // row.
    const Field *f = dataSet ? dataSet->findField(fieldName) : nullptr;
    return f ? dataSet->valueAt(row, f->index()) : QVariant();
}

DataGrid::DataGrid(QWidget *parent)
    : QTableView(parent)
{
    setItemDelegate(new GridDelegate(this));
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
        | QAbstractItemView::AnyKeyPressed);
    horizontalHeader()->setSectionsClickable(true);
    horizontalHeader()->setHighlightSections(false);
    connect(horizontalHeader(), &QHeaderView::sectionClicked, this,
        [this](int section) { emit titleClicked(section, fieldNameAt(section)); });
    connect(this, &QAbstractItemView::doubleClicked, this,
        [this](const QModelIndex &index) { emit cellDoubleClicked(index.row(), index.column()); });
}

DataGrid::~DataGrid() = default;

void DataGrid::setDataSet(ClientDataSet *dataSet)
{
    // Drops every connection from the old dataset to this grid, the currentChanged one included.
    if (m_dataSet)
        disconnect(m_dataSet, nullptr, this, nullptr);
    GridModel *old = m_model;
    m_dataSet = dataSet;
    m_model = dataSet ? new GridModel(dataSet, this) : nullptr;
    if (m_model) {
        QStringList names;
        for (const GridColumn &column : m_columns)
            names.append(column.field);
        // With no column table the model keeps its own field list.
        if (!names.isEmpty())
            m_model->setFieldNames(names);
    }
    setModel(m_model);
    if (m_model) {
        // After setModel, so that these run after the view's own handling of a reset.
        connect(m_model, &QAbstractItemModel::modelReset, this, [this] {
            applyLayout();
            followDataSet();
        });
        connect(m_model, &QAbstractItemModel::rowsInserted, this, &DataGrid::followDataSet);
        connect(m_model, &DataSetModel::editRefused, this, [](const QString &message) {
            ErrorRoute::report(std::make_exception_ptr(DataSetError(message)));
        });
        connect(dataSet, &ClientDataSet::currentChanged, this, &DataGrid::followDataSet);
    }
    delete old;
    applyLayout();
    followDataSet();
}

void DataGrid::setColumns(const QVector<GridColumn> &columns)
{
    m_columns = columns;
    if (m_model) {
        QStringList names;
        for (const GridColumn &column : m_columns)
            names.append(column.field);
        m_model->setFieldNames(names); // resets, which lays the columns out
    }
}

int DataGrid::columnCount() const
{
    return m_model ? m_model->columnCount() : int(m_columns.size());
}

const GridColumn *DataGrid::columnEntry(int column) const
{
    return column >= 0 && column < m_columns.size() ? &m_columns[column] : nullptr;
}

int DataGrid::columnOf(const QString &fieldName) const
{
    const int count = columnCount();
    for (int column = 0; column < count; ++column)
        if (fieldNameAt(column).compare(fieldName, Qt::CaseInsensitive) == 0)
            return column;
    return -1;
}

QString DataGrid::fieldNameAt(int column) const
{
    if (const GridColumn *entry = columnEntry(column))
        return entry->field;
    // Past the column table, or without one, the model's field list names the column; an
    // out-of-range index gives an empty name.
    return m_model ? m_model->fieldNames().value(column) : QString();
}

QString DataGrid::columnTitle(int column) const
{
    return m_model ? m_model->headerData(column, Qt::Horizontal).toString() : QString();
}

Field *DataGrid::fieldAt(int column) const
{
    return m_model ? m_model->fieldAt(column) : nullptr;
}

void DataGrid::setColumnReadOnly(int column, bool readOnly)
{
    if (column >= 0 && column < m_columns.size())
        m_columns[column].readOnly = readOnly;
}

void DataGrid::setColumnVisible(int column, bool visible)
{
    if (column >= 0 && column < m_columns.size())
        m_columns[column].visible = visible;
    // Hides the view column even outside the column table, which keeps the flag only for columns
    // it has.
    setColumnHidden(column, !visible);
}

void DataGrid::setReadOnly(bool readOnly)
{
    m_readOnly = readOnly;
    // Turning read-only off, or on with no editor open, only records the flag.
    if (!readOnly || state() != QAbstractItemView::EditingState)
        return;
    // The delegate makes its editors on the viewport; an open one goes without committing.
    for (QWidget *editor : viewport()->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
        if (editor->isVisible())
            closeEditor(editor, QAbstractItemDelegate::RevertModelCache);
}

void DataGrid::setRowSelect(bool rowSelect)
{
    setSelectionBehavior(
        rowSelect ? QAbstractItemView::SelectRows : QAbstractItemView::SelectItems);
    followDataSet();
}

void DataGrid::setCellHook(CellHook hook)
{
    m_hook = std::move(hook);
    viewport()->update();
}

CellLook DataGrid::cellLook(int row, int column, bool selected) const
{
    CellLook look;
    look.font = font();
    if (!m_model)
        return look;
    const QModelIndex index = m_model->cellIndex(row, column);
    look.text = m_model->data(index, Qt::DisplayRole).toString();
    look.alignment = m_model->data(index, Qt::TextAlignmentRole).value<Qt::Alignment>();
    if (const GridColumn *entry = columnEntry(column)) {
        // A column alignment replaces the model's; without a vertical part it gets AlignVCenter,
        // so AlignRight becomes AlignRight | AlignVCenter.
        if (entry->alignment)
            look.alignment = entry->alignment
                | (entry->alignment & Qt::AlignVertical_Mask ? Qt::Alignment()
                                                             : Qt::Alignment(Qt::AlignVCenter));
        if (entry->font)
            look.font = *entry->font;
        look.color = entry->color;
        look.background = entry->background;
    }
    // The hook runs last, so it can override both model and column table, and only for a valid
    // cell of an open dataset.
    if (m_hook && m_dataSet && m_dataSet->isActive() && index.isValid()) {
        const CellContext cell { m_dataSet, row, column, m_model->fieldAt(column), selected };
        m_hook(cell, look);
    }
    return look;
}

DataGrid *DataGrid::popupGrid(const QMenu *menu)
{
    if (!menu)
        return nullptr;
    // Null when no grid has shown the menu or the grid is gone, since the property holds a
    // QPointer.
    return qobject_cast<DataGrid *>(
        menu->property(popupGridProperty).value<QPointer<QObject>>().data());
}

void DataGrid::contextMenuEvent(QContextMenuEvent *event)
{
    const int column = columnAt(event->pos().x());
    QMenu *menu = m_popupMenu;
    // A column's own menu wins over the grid's; with neither, the view's default handling runs.
    if (const GridColumn *entry = columnEntry(column); entry && entry->popupMenu)
        menu = entry->popupMenu;
    if (!menu) {
        QTableView::contextMenuEvent(event);
        return;
    }
    // Records this grid before the popup, so handlers of the menu's actions can ask popupGrid
    // which grid they serve.
    menu->setProperty(popupGridProperty, QVariant::fromValue(QPointer<QObject>(this)));
    menu->popup(event->globalPos());
    event->accept();
}

void DataGrid::applyLayout()
{
    for (int column = 0; column < m_columns.size(); ++column) {
        const GridColumn &entry = m_columns[column];
        setColumnHidden(column, !entry.visible);
        // A width of zero or less keeps the view's current width.
        if (entry.width > 0)
            setColumnWidth(column, entry.width);
    }
}

void DataGrid::followDataSet()
{
    // m_syncing stops the reselection while currentChanged is itself moving the dataset.
    if (m_syncing || !m_model || !m_dataSet || !selectionModel())
        return;
    const int row = m_dataSet->currentRow();
    if (row < 0 || row >= m_model->rowCount())
        return;
    int column = currentIndex().column();
    // A hidden or absent current column falls to the first visible one, or the last column when
    // all are hidden; with three columns and columns 0 and 1 hidden, the loop stops at 2.
    if (column < 0 || isColumnHidden(column)) {
        column = 0;
        while (column < m_model->columnCount() - 1 && isColumnHidden(column))
            ++column;
    }
    const QModelIndex target = m_model->index(row, column);
    // Already current and selected means nothing to do, which also keeps the view from scrolling.
    if (!target.isValid() || (currentIndex() == target && selectionModel()->isSelected(target)))
        return;
    m_syncing = true;
    QItemSelectionModel::SelectionFlags flags = QItemSelectionModel::ClearAndSelect;
    if (rowSelect())
        flags |= QItemSelectionModel::Rows;
    selectionModel()->setCurrentIndex(target, flags);
    m_syncing = false;
    scrollTo(target);
}

void DataGrid::currentChanged(const QModelIndex &current, const QModelIndex &previous)
{
    QTableView::currentChanged(current, previous);
    // Skips changes made by followDataSet, an invalid index, a closed dataset and a row the cursor
    // already sits on.
    if (m_syncing || !current.isValid() || !m_dataSet || !m_dataSet->isActive()
        || m_dataSet->currentRow() == current.row())
        return;
    m_syncing = true;
    // Moving posts a pending edit, which the dataset may refuse; the grid then stays.
    try {
        // recNo counts from one, model rows from zero.
        m_dataSet->setRecNo(current.row() + 1);
    } catch (const DataSetError &) {
        ErrorRoute::report(std::current_exception());
    }
    m_syncing = false;
    // The post of a pending edit may have moved rows (a filter, an order): show where the
    // cursor really is.
    followDataSet();
}

void DataGrid::showEvent(QShowEvent *event)
{
    if (m_model)
        m_model->resume(); // the rows held back while the grid was out of sight
    QTableView::showEvent(event);
}
