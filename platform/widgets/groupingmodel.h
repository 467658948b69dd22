#pragma once

#include "platform/dataset/clientdataset.h"
#include "platform/widgets/gridcolumn.h"

#include <QAbstractItemModel>
#include <QPointer>
#include <QStringList>
#include <QVector>

#include <memory>
#include <vector>

class ClientDataSet;

// The rows of a dataset's view grouped by chosen fields, for the grouping grid: one group
// row per distinct value (groups in value order, nested by the further fields), the
// records of the group in the dataset's order, a footer row closing every group with the
// sums of the summed fields, and a footer row over all rows at the end. The group row
// shows the field's title, its value and the record count after a prefix the window gives.
// Read-only; it rebuilds whenever the dataset changes.
class GroupingModel : public QAbstractItemModel
{
    Q_OBJECT

public:
    enum class RowKind : quint8 { Group, Record, GroupFooter, Footer };

    explicit GroupingModel(ClientDataSet *dataSet, QObject *parent = nullptr);
    ~GroupingModel() override;

    ClientDataSet *dataSet() const { return m_dataSet; }
    void setColumns(const QVector<GridColumn> &columns);
    const QVector<GridColumn> &columns() const { return m_columns; }
    void setGroupFields(const QStringList &fieldNames);
    const QStringList &groupFields() const { return m_groupFields; }
    void setSumFields(const QStringList &fieldNames);
    void setCountPrefix(const QString &prefix);

    RowKind rowKind(const QModelIndex &index) const;
    // The dataset view row of a record row; -1 for the other rows.
    int recordRow(const QModelIndex &index) const;
    QModelIndex indexOfRecord(int row, int column = 0) const;
    // Records in a group row (and below it); the whole count for the footer.
    int recordCount(const QModelIndex &index) const;

    QModelIndex index(int row, int column, const QModelIndex &parent = {}) const override;
    QModelIndex parent(const QModelIndex &child) const override;
    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(
        int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

private:
    struct Node;

    void rebuild();
    void build(Node *parent, const QVector<int> &rows, int level);
    std::unique_ptr<Node> footer(RowKind kind, const QVector<int> &rows) const;
    QString sumText(int column, const QVector<int> &rows) const;
    Node *nodeOf(const QModelIndex &index) const;
    QString titleOf(int column) const;

    QPointer<ClientDataSet> m_dataSet;
    QVector<GridColumn> m_columns;
    QStringList m_groupFields;
    QStringList m_sumFields;
    QString m_countPrefix;
    QVector<int> m_fieldIndexes; // per column; -1 when the dataset has no such field
    std::unique_ptr<Node> m_root;
    QVector<Node *> m_records; // record node per dataset view row
};
