#include "platform/widgets/groupinggrid.h"

#include "platform/dataset/clientdataset.h"
#include "platform/dialogs/errorroute.h"

#include <QHeaderView>

GroupingGrid::GroupingGrid(QWidget *parent)
    : QTreeView(parent)
{
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setUniformRowHeights(true);
    setAllColumnsShowFocus(true);
}

void GroupingGrid::setDataSet(ClientDataSet *dataSet)
{
    if (m_dataSet)
        disconnect(m_dataSet, nullptr, this, nullptr);
    GroupingModel *old = m_model;
    m_dataSet = dataSet;
    m_model = nullptr;
    if (dataSet) {
        // Set up before any view looks at it, so no view sees the intermediate resets.
        auto *model = new GroupingModel(dataSet, this);
        model->setColumns(m_columns);
        model->setGroupFields(m_groupFields);
        model->setSumFields(m_sumFields);
        model->setCountPrefix(m_countPrefix);
        m_model = model;
    }
    setModel(m_model);
    delete old;
    if (!m_model)
        return;
    connect(m_model, &QAbstractItemModel::modelReset, this, &GroupingGrid::layOut);
    connect(dataSet, &ClientDataSet::currentChanged, this, &GroupingGrid::followDataSet);
    layOut();
}

void GroupingGrid::layOut()
{
    expandAll();
    for (int column = 0; column < m_columns.size(); ++column) {
        setColumnHidden(column, !m_columns[column].visible);
        if (m_columns[column].width > 0)
            setColumnWidth(column, m_columns[column].width);
    }
    followDataSet();
}

void GroupingGrid::setColumns(const QVector<GridColumn> &columns)
{
    m_columns = columns;
    if (m_model)
        m_model->setColumns(columns);
}

void GroupingGrid::setGroupFields(const QStringList &fieldNames)
{
    m_groupFields = fieldNames;
    if (m_model)
        m_model->setGroupFields(fieldNames);
}

void GroupingGrid::setSumFields(const QStringList &fieldNames)
{
    m_sumFields = fieldNames;
    if (m_model)
        m_model->setSumFields(fieldNames);
}

void GroupingGrid::setCountPrefix(const QString &prefix)
{
    m_countPrefix = prefix;
    if (m_model)
        m_model->setCountPrefix(prefix);
}

void GroupingGrid::followDataSet()
{
    if (m_syncing || !m_model || !m_dataSet || !selectionModel())
        return;
    const QModelIndex target = m_model->indexOfRecord(m_dataSet->currentRow());
    if (!target.isValid() || currentIndex().siblingAtColumn(0) == target)
        return;
    m_syncing = true;
    selectionModel()->setCurrentIndex(
        target, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    m_syncing = false;
    scrollTo(target);
}

void GroupingGrid::currentChanged(const QModelIndex &current, const QModelIndex &previous)
{
    QTreeView::currentChanged(current, previous);
    if (m_syncing || !m_model || !m_dataSet || !m_dataSet->isActive())
        return;
    const int row = m_model->recordRow(current);
    if (row < 0 || row == m_dataSet->currentRow())
        return;
    m_syncing = true;
    try {
        m_dataSet->setRecNo(row + 1);
    } catch (const DataSetError &) {
        ErrorRoute::report(std::current_exception());
    }
    m_syncing = false;
    followDataSet(); // a posted edit may have rebuilt the groups
}
