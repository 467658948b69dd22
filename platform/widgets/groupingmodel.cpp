#include "platform/widgets/groupingmodel.h"

#include "platform/dataset/clientdataset.h"
#include "platform/text/decimal.h"

#include <QFont>

#include <algorithm>
#include <numeric>

struct GroupingModel::Node
{
    RowKind kind = RowKind::Record;
    int record = -1;
    int count = 0;
    QString caption;
    QStringList cells; // footer texts per column
    Node *parent = nullptr;
    int position = 0;
    std::vector<std::unique_ptr<Node>> children;

    Node *add(std::unique_ptr<Node> child)
    {
        child->parent = this;
        child->position = int(children.size());
        children.push_back(std::move(child));
        return children.back().get();
    }
};

namespace {

double numberOf(const QVariant &value)
{
    return value.metaType() == QMetaType::fromType<Decimal>() ? value.value<Decimal>().toDouble()
                                                              : value.toDouble();
}

bool isNumber(const QVariant &value)
{
    switch (value.metaType().id()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::Double:
        return true;
    default:
        return value.metaType() == QMetaType::fromType<Decimal>();
    }
}

// The order of group values: no value first, numbers by value, the rest as texts. Group
// order is the view's own choice, so it needs no server collation.
int compareKeys(const QVariant &left, const QVariant &right)
{
    if (left.isNull() || right.isNull())
        return int(right.isNull()) - int(left.isNull());
    if (isNumber(left) && isNumber(right)) {
        const double a = numberOf(left);
        const double b = numberOf(right);
        return a < b ? -1 : (b < a ? 1 : 0);
    }
    return left.toString().compare(right.toString());
}

} // namespace

GroupingModel::GroupingModel(ClientDataSet *dataSet, QObject *parent)
    : QAbstractItemModel(parent)
    , m_dataSet(dataSet)
    , m_root(std::make_unique<Node>())
{
    const auto rebuildAll = [this] { rebuild(); };
    connect(dataSet, &ClientDataSet::dataSetChanged, this, rebuildAll);
    connect(dataSet, &ClientDataSet::rowChanged, this, rebuildAll);
    connect(dataSet, &ClientDataSet::rowInserted, this, rebuildAll);
    connect(dataSet, &ClientDataSet::rowRemoved, this, rebuildAll);
    rebuild();
}

GroupingModel::~GroupingModel() = default;

void GroupingModel::setColumns(const QVector<GridColumn> &columns)
{
    m_columns = columns;
    rebuild();
}

void GroupingModel::setGroupFields(const QStringList &fieldNames)
{
    m_groupFields = fieldNames;
    rebuild();
}

void GroupingModel::setSumFields(const QStringList &fieldNames)
{
    m_summaries.clear();
    for (const QString &name : fieldNames)
        m_summaries.insert(name.toLower(), Summary::Sum);
    rebuild();
}

void GroupingModel::setSummary(const QString &fieldName, Summary summary)
{
    if (summary == Summary::None)
        m_summaries.remove(fieldName.toLower());
    else
        m_summaries.insert(fieldName.toLower(), summary);
    rebuild();
}

GroupingModel::Summary GroupingModel::summary(const QString &fieldName) const
{
    return m_summaries.value(fieldName.toLower(), Summary::None);
}

void GroupingModel::setRecordOrder(const QString &fieldName, bool descending)
{
    m_orderField = fieldName;
    m_orderDescending = descending;
    rebuild();
}

void GroupingModel::setFooterVisible(bool visible)
{
    m_footerVisible = visible;
    rebuild();
}

void GroupingModel::setGroupFootersVisible(bool visible)
{
    m_groupFootersVisible = visible;
    rebuild();
}

void GroupingModel::setCountPrefix(const QString &prefix)
{
    m_countPrefix = prefix;
    rebuild();
}

QString GroupingModel::titleOf(int column) const
{
    const GridColumn &entry = m_columns[column];
    if (!entry.title.isEmpty())
        return entry.title;
    const Field *field = m_dataSet ? m_dataSet->findField(entry.field) : nullptr;
    return field ? field->displayLabel() : entry.field;
}

void GroupingModel::rebuild()
{
    beginResetModel();
    m_root = std::make_unique<Node>();
    m_records.clear();
    m_fieldIndexes.clear();
    const bool active = m_dataSet && m_dataSet->isActive();
    for (const GridColumn &column : m_columns) {
        const Field *field = active ? m_dataSet->findField(column.field) : nullptr;
        m_fieldIndexes.append(field ? field->index() : -1);
    }
    if (active) {
        QVector<int> rows(m_dataSet->recordCount());
        std::iota(rows.begin(), rows.end(), 0);
        m_records.fill(nullptr, rows.size());
        orderRecords(rows);
        build(m_root.get(), rows, 0);
        if (m_footerVisible)
            m_root->add(footer(RowKind::Footer, rows));
    }
    endResetModel();
}

void GroupingModel::build(Node *parent, const QVector<int> &rows, int level)
{
    const Field *field
        = level < m_groupFields.size() ? m_dataSet->findField(m_groupFields[level]) : nullptr;
    if (!field) {
        if (level < m_groupFields.size())
            return build(parent, rows, level + 1); // an unknown field groups nothing
        for (int row : rows) {
            auto node = std::make_unique<Node>();
            node->record = row;
            m_records[row] = parent->add(std::move(node));
        }
        return;
    }
    // Groups in value order, each keeping the dataset's order of its rows.
    QVector<QVector<int>> groups;
    QVector<QVariant> keys;
    for (int row : rows) {
        const QVariant key = m_dataSet->valueAt(row, field->index());
        const auto at = std::lower_bound(keys.begin(), keys.end(), key,
            [](const QVariant &a, const QVariant &b) { return compareKeys(a, b) < 0; });
        const auto slot = at - keys.begin();
        if (at == keys.end() || compareKeys(*at, key) != 0) {
            keys.insert(slot, key);
            groups.insert(slot, {});
        }
        groups[slot].append(row);
    }
    const int column
        = int(std::find_if(m_columns.begin(), m_columns.end(), [&](const GridColumn &c) {
              return c.field.compare(field->name(), Qt::CaseInsensitive) == 0;
          }) - m_columns.begin());
    const QString title = column < m_columns.size() ? titleOf(column) : field->displayLabel();
    if (m_orderDescending && field->name().compare(m_orderField, Qt::CaseInsensitive) == 0)
        std::reverse(groups.begin(), groups.end());
    for (const QVector<int> &members : groups) {
        auto group = std::make_unique<Node>();
        group->kind = RowKind::Group;
        group->count = int(members.size());
        group->caption = QStringLiteral("%1 : %2  %3%4")
                             .arg(title, m_dataSet->displayTextAt(members.first(), field->index()),
                                 m_countPrefix, QString::number(members.size()));
        Node *node = parent->add(std::move(group));
        build(node, members, level + 1);
        if (m_groupFootersVisible)
            node->add(footer(RowKind::GroupFooter, members));
    }
}

std::unique_ptr<GroupingModel::Node> GroupingModel::footer(
    RowKind kind, const QVector<int> &rows) const
{
    auto node = std::make_unique<Node>();
    node->kind = kind;
    node->count = int(rows.size());
    for (int column = 0; column < m_columns.size(); ++column)
        node->cells.append(summaryText(column, rows));
    return node;
}

void GroupingModel::orderRecords(QVector<int> &rows) const
{
    const Field *field = m_orderField.isEmpty() ? nullptr : m_dataSet->findField(m_orderField);
    if (!field)
        return;
    // The keys are read once; a stable sort keeps the dataset's order among equal values.
    QVector<QVariant> keys(m_dataSet->recordCount());
    for (int row : rows)
        keys[row] = m_dataSet->valueAt(row, field->index());
    const bool descending = m_orderDescending;
    std::stable_sort(rows.begin(), rows.end(), [&](int a, int b) {
        const int order = compareKeys(keys[a], keys[b]);
        return descending ? order > 0 : order < 0;
    });
}

QString GroupingModel::summaryText(int column, const QVector<int> &rows) const
{
    const int fieldIndex = m_fieldIndexes.value(column, -1);
    const Summary kind = summary(m_columns[column].field);
    if (fieldIndex < 0 || kind == Summary::None)
        return {};
    const Field *field = m_dataSet->field(fieldIndex);
    if (kind == Summary::Min || kind == Summary::Max) {
        QVariant best;
        for (int row : rows) {
            const QVariant value = m_dataSet->valueAt(row, fieldIndex);
            if (value.isNull())
                continue;
            const int order = best.isNull() ? 0 : compareKeys(value, best);
            if (best.isNull() || (kind == Summary::Min ? order < 0 : order > 0))
                best = value;
        }
        return best.isNull() ? QString() : field->formatValue(best, true);
    }
    // Integers and decimals add up exactly; only float fields add as doubles.
    qint64 integer = 0;
    Decimal decimal;
    double real = 0;
    qint64 count = 0;
    for (int row : rows) {
        const QVariant value = m_dataSet->valueAt(row, fieldIndex);
        if (value.isNull())
            continue;
        ++count;
        if (kind == Summary::Count)
            continue;
        if (field->type() == FieldType::Integer)
            integer += value.toLongLong();
        else if (field->type() == FieldType::Decimal)
            decimal = decimal + value.value<Decimal>();
        else
            real += value.toDouble();
    }
    if (kind == Summary::Count)
        return QString::number(count);
    if (kind == Summary::Average) {
        if (count == 0)
            return {};
        const double total = field->type() == FieldType::Integer ? double(integer)
            : field->type() == FieldType::Decimal                ? decimal.toDouble()
                                                                 : real;
        return QString::number(total / double(count), 'f', 2);
    }
    switch (field->type()) {
    case FieldType::Integer:
        return field->formatValue(integer, true);
    case FieldType::Decimal:
        return field->formatValue(QVariant::fromValue(decimal), true);
    default:
        return field->formatValue(real, true);
    }
}

GroupingModel::Node *GroupingModel::nodeOf(const QModelIndex &index) const
{
    return index.isValid() ? static_cast<Node *>(index.internalPointer()) : m_root.get();
}

GroupingModel::RowKind GroupingModel::rowKind(const QModelIndex &index) const
{
    return nodeOf(index)->kind;
}

int GroupingModel::recordRow(const QModelIndex &index) const
{
    const Node *node = nodeOf(index);
    return index.isValid() && node->kind == RowKind::Record ? node->record : -1;
}

QModelIndex GroupingModel::indexOfRecord(int row, int column) const
{
    if (row < 0 || row >= m_records.size() || !m_records[row])
        return {};
    Node *node = m_records[row];
    return createIndex(node->position, column, node);
}

int GroupingModel::recordCount(const QModelIndex &index) const
{
    const Node *node = nodeOf(index);
    return node->kind == RowKind::Record ? 1 : node->count;
}

QModelIndex GroupingModel::index(int row, int column, const QModelIndex &parent) const
{
    const Node *node = nodeOf(parent);
    if (row < 0 || row >= int(node->children.size()) || column < 0 || column >= m_columns.size())
        return {};
    return createIndex(row, column, node->children[row].get());
}

QModelIndex GroupingModel::parent(const QModelIndex &child) const
{
    const Node *node = nodeOf(child);
    if (!child.isValid() || node->parent == m_root.get())
        return {};
    return createIndex(node->parent->position, 0, node->parent);
}

int GroupingModel::rowCount(const QModelIndex &parent) const
{
    if (parent.isValid() && parent.column() != 0)
        return 0;
    return int(nodeOf(parent)->children.size());
}

int GroupingModel::columnCount(const QModelIndex &) const
{
    return int(m_columns.size());
}

QVariant GroupingModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return {};
    const Node *node = nodeOf(index);
    const int column = index.column();
    switch (role) {
    case Qt::DisplayRole:
        switch (node->kind) {
        case RowKind::Record: {
            const int fieldIndex = m_fieldIndexes.value(column, -1);
            return fieldIndex < 0 ? QString() : m_dataSet->displayTextAt(node->record, fieldIndex);
        }
        case RowKind::Group:
            return column == 0 ? node->caption : QString();
        default:
            return node->cells.value(column);
        }
    case Qt::TextAlignmentRole: {
        if (m_columns[column].alignment)
            return QVariant::fromValue(m_columns[column].alignment | Qt::AlignVCenter);
        const int fieldIndex = m_fieldIndexes.value(column, -1);
        const FieldType type
            = fieldIndex < 0 ? FieldType::String : m_dataSet->field(fieldIndex)->type();
        const bool number
            = type == FieldType::Integer || type == FieldType::Float || type == FieldType::Decimal;
        return QVariant::fromValue(
            Qt::Alignment((number ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter));
    }
    case Qt::FontRole:
        if (node->kind != RowKind::Record) {
            QFont bold;
            bold.setBold(true);
            return bold;
        }
        return {};
    default:
        return {};
    }
}

QVariant GroupingModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && section >= 0 && section < m_columns.size()) {
        if (role == Qt::DisplayRole)
            return titleOf(section);
        if (role == Qt::TextAlignmentRole)
            return int(m_columns[section].titleAlignment); // the header reads an int
    }
    return QAbstractItemModel::headerData(section, orientation, role);
}

Qt::ItemFlags GroupingModel::flags(const QModelIndex &index) const
{
    return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
}
