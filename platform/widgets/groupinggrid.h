#pragma once

#include "platform/dataset/clientdataset.h"
#include "platform/widgets/groupingmodel.h"

#include <QPointer>
#include <QTreeView>

// A read-only view of a dataset grouped by chosen columns (see GroupingModel), with its
// groups open. A record row chosen here becomes the dataset's current row, and the current
// row of the dataset is the record row shown chosen, so it goes along with a plain grid on
// the same dataset.
class GroupingGrid : public QTreeView
{
    Q_OBJECT

public:
    explicit GroupingGrid(QWidget *parent = nullptr);

    void setDataSet(ClientDataSet *dataSet);
    GroupingModel *groupingModel() const { return m_model; }
    // These take effect on the model once a dataset is set, and survive a new dataset.
    void setColumns(const QVector<GridColumn> &columns);
    void setGroupFields(const QStringList &fieldNames);
    void setSumFields(const QStringList &fieldNames);
    void setCountPrefix(const QString &prefix);

protected:
    void currentChanged(const QModelIndex &current, const QModelIndex &previous) override;

private:
    void layOut();
    void followDataSet();

    QPointer<ClientDataSet> m_dataSet;
    GroupingModel *m_model = nullptr;
    QVector<GridColumn> m_columns;
    QStringList m_groupFields;
    QStringList m_sumFields;
    QString m_countPrefix;
    bool m_syncing = false;
};
