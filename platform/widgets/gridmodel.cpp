#include "platform/widgets/gridmodel.h"

#include "platform/widgets/datagrid.h"

GridModel::GridModel(ClientDataSet *dataSet, DataGrid *grid)
    : DataSetModel(dataSet, {}, grid)
    , m_grid(grid)
{ }

QVariant GridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    const GridColumn *column
        = orientation == Qt::Horizontal ? m_grid->columnEntry(section) : nullptr;
    if (column && role == Qt::DisplayRole && !column->title.isEmpty())
        return column->title;
    if (column && role == Qt::TextAlignmentRole)
        return int(column->titleAlignment); // the header reads an int
    return DataSetModel::headerData(section, orientation, role);
}

Qt::ItemFlags GridModel::flags(const QModelIndex &index) const
{
    Qt::ItemFlags flags = DataSetModel::flags(index);
    const GridColumn *column = m_grid->columnEntry(index.column());
    if (m_grid->isReadOnly() || (column && column->readOnly))
        flags &= ~Qt::ItemIsEditable;
    return flags;
}

bool GridModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!(flags(index) & Qt::ItemIsEditable))
        return false;
    return DataSetModel::setData(index, value, role);
}

bool GridModel::holdsRows() const
{
    return m_grid->window()->isVisible() && !m_grid->isVisible();
}
