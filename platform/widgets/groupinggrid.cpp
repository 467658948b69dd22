#include "platform/widgets/groupinggrid.h"

#include "platform/dataset/clientdataset.h"
#include "platform/dialogs/errorroute.h"

#include <QActionGroup>
#include <QContextMenuEvent>
#include <QHeaderView>
#include <QMenu>
#include <QPainter>
#include <QStyledItemDelegate>

namespace {

using Summary = GroupingModel::Summary;

struct SummaryChoice
{
    Summary summary;
    const char *text;
};
constexpr SummaryChoice kSummaryChoices[] = {
    { Summary::Sum, "求和" },
    { Summary::Min, "最小值" },
    { Summary::Max, "最大值" },
    { Summary::Count, "计数" },
    { Summary::Average, "平均值" },
    { Summary::None, "无" },
};

// A group caption is drawn across its row, so it asks no width of the first column when the
// column is fitted to its texts.
class CaptionDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        QSize size = QStyledItemDelegate::sizeHint(option, index);
        const auto *model = qobject_cast<const GroupingModel *>(index.model());
        if (model && model->rowKind(index) == GroupingModel::RowKind::Group)
            size.setWidth(0);
        return size;
    }
};

} // namespace

GroupingGrid::GroupingGrid(QWidget *parent)
    : QTreeView(parent)
{
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setUniformRowHeights(true);
    setAllColumnsShowFocus(true);
    setItemDelegate(new CaptionDelegate(this));
    header()->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(header(), &QWidget::customContextMenuRequested, this, &GroupingGrid::showHeaderMenu);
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
        for (auto it = m_summaries.cbegin(); it != m_summaries.cend(); ++it)
            model->setSummary(it.key(), it.value());
        model->setCountPrefix(m_countPrefix);
        model->setRecordOrder(m_orderField, m_orderDescending);
        model->setFooterVisible(m_footerVisible);
        model->setGroupFootersVisible(m_groupFootersVisible);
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
    // Each change of the header lays the rows out again: change only what differs.
    for (int column = 0; column < m_columns.size(); ++column) {
        if (isColumnHidden(column) == m_columns[column].visible)
            setColumnHidden(column, !m_columns[column].visible);
        if (m_columns[column].width > 0 && columnWidth(column) != m_columns[column].width)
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
    m_summaries.clear();
    for (const QString &name : fieldNames)
        m_summaries.insert(name, Summary::Sum);
    if (m_model)
        m_model->setSumFields(fieldNames);
}

void GroupingGrid::setSummary(const QString &fieldName, Summary summary)
{
    m_summaries.insert(fieldName, summary);
    if (m_model)
        m_model->setSummary(fieldName, summary);
}

void GroupingGrid::setCountPrefix(const QString &prefix)
{
    m_countPrefix = prefix;
    if (m_model)
        m_model->setCountPrefix(prefix);
}

void GroupingGrid::setRecordOrder(const QString &fieldName, bool descending)
{
    m_orderField = fieldName;
    m_orderDescending = descending;
    if (m_model)
        m_model->setRecordOrder(fieldName, descending);
}

void GroupingGrid::setFooterVisible(bool visible)
{
    m_footerVisible = visible;
    if (m_model)
        m_model->setFooterVisible(visible);
}

void GroupingGrid::setGroupFootersVisible(bool visible)
{
    m_groupFootersVisible = visible;
    if (m_model)
        m_model->setGroupFootersVisible(visible);
}

int GroupingGrid::columnOf(const QString &fieldName) const
{
    for (int column = 0; column < m_columns.size(); ++column)
        if (m_columns[column].field.compare(fieldName, Qt::CaseInsensitive) == 0)
            return column;
    return -1;
}

void GroupingGrid::groupBy(const QString &fieldName, bool grouped)
{
    QStringList fields = m_groupFields;
    fields.removeIf(
        [&](const QString &name) { return name.compare(fieldName, Qt::CaseInsensitive) == 0; });
    if (grouped)
        fields.append(fieldName);
    setGroupFields(fields);
}

void GroupingGrid::fitColumns(int first, int last)
{
    for (int column = first; column <= last; ++column)
        if (!isColumnHidden(column))
            resizeColumnToContents(column);
}

QMenu *GroupingGrid::makeHeaderMenu(int column, QWidget *parent)
{
    auto *menu = new QMenu(parent);
    if (column < 0 || column >= m_columns.size())
        return menu;
    const QString field = m_columns[column].field;
    const bool ordered = m_orderField.compare(field, Qt::CaseInsensitive) == 0;
    const auto orderAction = [&](const QString &text, bool descending) {
        QAction *action = menu->addAction(
            text, this, [this, field, descending] { setRecordOrder(field, descending); });
        action->setCheckable(true);
        action->setChecked(ordered && m_orderDescending == descending);
    };
    orderAction(QStringLiteral("升序排序"), false);
    orderAction(QStringLiteral("降序排序"), true);
    menu->addAction(QStringLiteral("清除排序"), this, [this] { setRecordOrder({}, false); })
        ->setEnabled(!m_orderField.isEmpty());
    menu->addSeparator();
    const bool grouped = m_groupFields.contains(field, Qt::CaseInsensitive);
    menu->addAction(QStringLiteral("按此列分组"), this, [this, field] { groupBy(field, true); })
        ->setEnabled(!grouped);
    menu->addAction(QStringLiteral("取消此列分组"), this, [this, field] { groupBy(field, false); })
        ->setEnabled(grouped);
    menu->addAction(QStringLiteral("取消全部分组"), this, [this] { setGroupFields({}); })
        ->setEnabled(!m_groupFields.isEmpty());
    menu->addSeparator();
    QAction *footer = menu->addAction(
        QStringLiteral("显示页脚"), this, [this](bool on) { setFooterVisible(on); });
    footer->setCheckable(true);
    footer->setChecked(m_footerVisible);
    QAction *groupFooters = menu->addAction(
        QStringLiteral("显示分组页脚"), this, [this](bool on) { setGroupFootersVisible(on); });
    groupFooters->setCheckable(true);
    groupFooters->setChecked(m_groupFootersVisible);
    menu->addSeparator();
    menu->addAction(QStringLiteral("隐藏此列"), this, [this, column] {
        m_columns[column].visible = false;
        setColumnHidden(column, true);
    });
    QMenu *chooser = menu->addMenu(QStringLiteral("选择显示列"));
    for (int other = 0; other < m_columns.size(); ++other) {
        QAction *action
            = chooser->addAction(m_model ? m_model->headerData(other, Qt::Horizontal).toString()
                                         : m_columns[other].title,
                this, [this, other](bool on) {
                    m_columns[other].visible = on;
                    setColumnHidden(other, !on);
                });
        action->setCheckable(true);
        action->setChecked(m_columns[other].visible);
    }
    menu->addAction(
        QStringLiteral("最佳宽度"), this, [this, column] { fitColumns(column, column); });
    menu->addAction(
        QStringLiteral("全部最佳宽度"), this, [this] { fitColumns(0, int(m_columns.size()) - 1); });
    return menu;
}

QMenu *GroupingGrid::makeFooterMenu(const QModelIndex &index, QWidget *parent)
{
    if (!m_model || !index.isValid() || index.column() >= m_columns.size())
        return nullptr;
    const GroupingModel::RowKind kind = m_model->rowKind(index);
    if (kind != GroupingModel::RowKind::Footer && kind != GroupingModel::RowKind::GroupFooter)
        return nullptr;
    const QString field = m_columns[index.column()].field;
    const Summary current = m_model->summary(field);
    auto *menu = new QMenu(parent);
    auto *choices = new QActionGroup(menu);
    for (const SummaryChoice &choice : kSummaryChoices) {
        QAction *action = menu->addAction(QString::fromUtf8(choice.text), this,
            [this, field, summary = choice.summary] { setSummary(field, summary); });
        action->setCheckable(true);
        action->setChecked(choice.summary == current);
        choices->addAction(action);
    }
    return menu;
}

void GroupingGrid::showHeaderMenu(const QPoint &position)
{
    QMenu *menu = makeHeaderMenu(header()->logicalIndexAt(position), this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(header()->mapToGlobal(position));
}

void GroupingGrid::contextMenuEvent(QContextMenuEvent *event)
{
    QMenu *menu = makeFooterMenu(indexAt(viewport()->mapFromGlobal(event->globalPos())), this);
    if (!menu)
        return;
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(event->globalPos());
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

bool GroupingGrid::isGroupRow(const QModelIndex &index) const
{
    return m_model && index.isValid() && m_model->rowKind(index) == GroupingModel::RowKind::Group;
}

QModelIndex GroupingGrid::indexAt(const QPoint &point) const
{
    const QModelIndex index = QTreeView::indexAt(point);
    return isGroupRow(index) ? index.siblingAtColumn(0) : index;
}

void GroupingGrid::drawRow(
    QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    if (isGroupRow(index))
        drawGroupRow(painter, option, index.siblingAtColumn(0));
    else
        QTreeView::drawRow(painter, option, index);
}

void GroupingGrid::drawGroupRow(
    QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    // The first cell covers the row from its own section to the end of the last one, its tree
    // branches first, as the view draws a row whose first column spans it. Marking the rows
    // spanned instead would have the view look each of the records up at every layout.
    const QHeaderView *head = header();
    const bool reverse = isRightToLeft();
    const int last = head->logicalIndex(head->count() - 1);
    int position = columnViewportPosition(0);
    int width = head->sectionSize(0);
    if (!reverse) {
        width = columnViewportPosition(last) + head->sectionSize(last) - position;
    } else {
        width += position - columnViewportPosition(last);
        position = columnViewportPosition(last);
    }
    const int y = option.rect.y();
    const int height = option.rect.height();

    QStyleOptionViewItem opt = option;
    opt.viewItemPosition = QStyleOptionViewItem::OnlyOne;
    if (selectionModel()->isSelected(index))
        opt.state |= QStyle::State_Selected;
    if (opt.state & QStyle::State_Enabled)
        opt.palette.setCurrentColorGroup(
            opt.state & QStyle::State_Active ? QPalette::Active : QPalette::Inactive);

    int level = 0;
    for (QModelIndex parent = index.parent(); parent.isValid(); parent = parent.parent())
        ++level;
    const int indent = indentation() * (level + (rootIsDecorated() ? 1 : 0));
    const QRect branches(reverse ? position + width - indent : position, y, indent, height);
    const bool clip = branches.width() > width;
    if (clip) {
        painter->save();
        painter->setClipRect(QRect(position, y, width, height));
    }
    // The branches take the selection as the style wants it, the rest of the row only its
    // plain background: the delegate paints the selection there.
    opt.rect = branches;
    opt.showDecorationSelected
        = style()->styleHint(QStyle::SH_ItemView_ShowDecorationSelected, &opt, this);
    style()->drawPrimitive(QStyle::PE_PanelItemViewRow, &opt, painter, this);
    const QStyle::State state = opt.state;
    opt.state &= ~QStyle::State_Selected;
    opt.rect.setRect(reverse ? position : position + indent, y, width - indent, height);
    style()->drawPrimitive(QStyle::PE_PanelItemViewRow, &opt, painter, this);
    opt.state = state;
    opt.showDecorationSelected = true; // whole rows are selected
    if (indentation() != 0)
        drawBranches(painter, branches, index);
    if (clip)
        painter->restore();
    itemDelegateForIndex(index)->paint(painter, opt, index);

    const QModelIndex current = currentIndex();
    if (!hasFocus() || !current.isValid() || current.row() != index.row()
        || current.parent() != index.parent())
        return;
    QStyleOptionFocusRect focus;
    focus.QStyleOption::operator=(option);
    focus.state |= QStyle::State_KeyboardFocusChange;
    const QPalette::ColorGroup group
        = option.state & QStyle::State_Enabled ? QPalette::Normal : QPalette::Disabled;
    focus.backgroundColor = option.palette.color(
        group, selectionModel()->isSelected(index) ? QPalette::Highlight : QPalette::Window);
    const int x = option.showDecorationSelected ? 0 : head->sectionPosition(0) + indent;
    focus.rect = style()->visualRect(layoutDirection(), viewport()->rect(),
        QRect(x - head->offset(), y, head->length() - x, height));
    style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, painter);
}
