#pragma once

#include "platform/dataset/clientdataset.h"
#include "platform/widgets/gridcolumn.h"

#include <QAbstractItemModel>
#include <QHash>
#include <QPointer>
#include <QStringList>
#include <QVector>

#include <memory>
#include <vector>

class ClientDataSet;

// The rows of a dataset's view grouped by chosen fields, for the grouping grid: one group
// row per distinct value (groups in value order, nested by the further fields), the
// records of the group in the dataset's order (or ordered by a chosen field), a footer row
// closing every group with the summaries of the columns that have one, and a footer row
// over all rows at the end; either kind of footer can be left out. The group row shows the
// field's title, its value and the record count after a prefix the window gives.
// Read-only; it rebuilds whenever the dataset changes.
class GroupingModel : public QAbstractItemModel
{
    Q_OBJECT

public:
    enum class RowKind : quint8 { Group, Record, GroupFooter, Footer };
    // What a footer cell shows of its column's values; null values take no part.
    enum class Summary : quint8 { None, Sum, Min, Max, Count, Average };

    explicit GroupingModel(ClientDataSet *dataSet, QObject *parent = nullptr);
    ~GroupingModel() override;

    ClientDataSet *dataSet() const { return m_dataSet; }
    void setColumns(const QVector<GridColumn> &columns);
    const QVector<GridColumn> &columns() const { return m_columns; }
    void setGroupFields(const QStringList &fieldNames);
    const QStringList &groupFields() const { return m_groupFields; }
    // Sum for the named fields, none for the others.
    void setSumFields(const QStringList &fieldNames);
    void setSummary(const QString &fieldName, Summary summary);
    Summary summary(const QString &fieldName) const;
    void setCountPrefix(const QString &prefix);
    // Records ordered by the field inside their groups (and groups of that field in that
    // direction); an empty name keeps the dataset's order.
    void setRecordOrder(const QString &fieldName, bool descending);
    const QString &orderField() const { return m_orderField; }
    bool orderDescending() const { return m_orderDescending; }
    void setFooterVisible(bool visible);
    bool isFooterVisible() const { return m_footerVisible; }
    void setGroupFootersVisible(bool visible);
    bool groupFootersVisible() const { return m_groupFootersVisible; }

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
    // The rows of each value of the field among rows, the groups in value order.
    QVector<QVector<int>> groupsOf(const Field &field, const QVector<int> &rows) const;
    std::unique_ptr<Node> footer(RowKind kind, const QVector<int> &rows) const;
    QString summaryText(int column, const QVector<int> &rows) const;
    void orderRecords(QVector<int> &rows) const;
    void readSummaryValues();
    Node *nodeOf(const QModelIndex &index) const;
    // The node whose record the index is; nullptr for the other rows.
    Node *ownerOfRecord(const QModelIndex &index) const;
    QModelIndex recordIndex(int row, int column, const Node *owner) const;
    QString titleOf(int column) const;

    QPointer<ClientDataSet> m_dataSet;
    QVector<GridColumn> m_columns;
    QStringList m_groupFields;
    QHash<QString, Summary> m_summaries; // by lower-case field name
    QString m_countPrefix;
    QString m_orderField;
    bool m_orderDescending = false;
    bool m_footerVisible = true;
    bool m_groupFootersVisible = true;
    QVector<int> m_fieldIndexes; // per column; -1 when the dataset has no such field
    std::unique_ptr<Node> m_root;
    struct Place
    {
        Node *node = nullptr;
        int position = 0;
    };
    QVector<Place> m_places; // where each dataset view row is shown
    // While rebuilding: the values of each summarised column, by dataset view row.
    QHash<int, QVector<QVariant>> m_summaryValues;
    // The same for integer columns that are added up or counted, read as plain numbers so that
    // every footer adds them without touching a variant.
    struct IntegerValues
    {
        std::vector<qint64> values;
        std::vector<char> present;
    };
    QHash<int, IntegerValues> m_integerValues;
};
