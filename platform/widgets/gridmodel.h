#pragma once

#include "platform/dataset/datasetmodel.h"

class DataGrid;

// The dataset model as a data grid shows it: titles and title alignment from the grid's
// column table, and cells editable only where neither the grid nor the column is read-only.
class GridModel : public DataSetModel
{
    Q_OBJECT

public:
    GridModel(ClientDataSet *dataSet, DataGrid *grid);

    QVariant headerData(
        int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    // Refuses cells that are read-only now, as an editor opened before the switch may try.
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;

protected:
    // A grid holds its rows back while it is out of sight in a window on screen (a page of a
    // tab not shown); it takes them when it is shown.
    bool holdsRows() const override;

private:
    DataGrid *m_grid;
};
