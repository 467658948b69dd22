#pragma once

#include "platform/dataset/clientdataset.h"
#include "platform/widgets/groupingmodel.h"

#include <QHash>
#include <QPointer>
#include <QTreeView>

class QMenu;

// A read-only view of a dataset grouped by chosen columns (see GroupingModel), with its
// groups open. A record row chosen here becomes the dataset's current row, and the current
// row of the dataset is the record row shown chosen, so it goes along with a plain grid on
// the same dataset.
//
// The operator rearranges it with its own menus. The header menu of a column orders the
// records by it, groups by it or stops, shows or hides the footer and the group footers,
// hides the column or shows it again and fits widths to the texts. The footer menu of a
// footer cell chooses what that column's footers show (sum, minimum, maximum, count,
// average or nothing). Neither menu changes the dataset.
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
    const QStringList &groupFields() const { return m_groupFields; }
    void setSumFields(const QStringList &fieldNames);
    void setSummary(const QString &fieldName, GroupingModel::Summary summary);
    void setCountPrefix(const QString &prefix);
    void setRecordOrder(const QString &fieldName, bool descending);
    void setFooterVisible(bool visible);
    void setGroupFootersVisible(bool visible);
    int columnOf(const QString &fieldName) const; // -1 when no column shows it

    // The menus as the operator gets them, made anew each time (owned by parent).
    QMenu *makeHeaderMenu(int column, QWidget *parent);
    // nullptr unless the index is a cell of a footer row.
    QMenu *makeFooterMenu(const QModelIndex &index, QWidget *parent);

    // A group row answers as its first cell wherever it is hit, as its caption covers the row.
    QModelIndex indexAt(const QPoint &point) const override;

protected:
    void currentChanged(const QModelIndex &current, const QModelIndex &previous) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void drawRow(QPainter *painter, const QStyleOptionViewItem &option,
        const QModelIndex &index) const override;

private:
    bool isGroupRow(const QModelIndex &index) const;
    void drawGroupRow(
        QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const;
    void layOut();
    void followDataSet();
    void showHeaderMenu(const QPoint &position);
    void groupBy(const QString &fieldName, bool grouped);
    void fitColumns(int first, int last);

    QPointer<ClientDataSet> m_dataSet;
    GroupingModel *m_model = nullptr;
    QVector<GridColumn> m_columns;
    QStringList m_groupFields;
    QHash<QString, GroupingModel::Summary> m_summaries; // by field name as given
    QString m_countPrefix;
    QString m_orderField;
    bool m_orderDescending = false;
    bool m_footerVisible = true;
    bool m_groupFootersVisible = true;
    bool m_syncing = false;
};
