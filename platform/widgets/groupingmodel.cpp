/*
 * Turns a dataset into a tree of group rows, record rows, group footers and a grand footer for a
 * tree view. Every setter and every dataset change signal calls rebuild, which resets the model,
 * reads the summarised values in one pass, orders the records, builds the nodes level by level
 * through build and groupsOf, then drops the read values once the footers hold their texts. Index
 * ids are node addresses, with the lowest bit marking a record row whose owner is that node.
 * m_places maps each dataset row to its owner and position, so indexOfRecord can find a dataset
 * row's index without a search.
 */
#include "platform/widgets/groupingmodel.h"

#include "platform/dataset/clientdataset.h"
#include "platform/text/decimal.h"

#include <QFont>

#include <QHash>

#include <algorithm>
#include <deque>
#include <map>
#include <numeric>
#include <string_view>
#include <unordered_map>

// A group, a footer or the root. A node's rows are its records (the dataset rows of a
// group of the last level, or of the root without grouping), then its child nodes. The
// records get no node of their own: their indexes carry their node's address with the
// lowest bit set (nodes are aligned), so that a list of many rows costs one number per row.
struct GroupingModel::Node
{
    RowKind kind = RowKind::Group;
    // The number of dataset rows under a group or summed by a footer; the root keeps 0.
    int count = 0;
    QString caption;
    QStringList cells; // footer texts per column
    Node *parent = nullptr;
    // Set by add and never changed afterwards, because children are only ever appended.
    int position = 0; // among the parent's child nodes
    QVector<int> records;
    std::vector<std::unique_ptr<Node>> children;

    // Records come before child nodes among the parent's rows; for example, with 3 records the
    // child at position 1 is row 4. Only call this on nodes that have a parent.
    int rowInParent() const { return int(parent->records.size()) + position; }

    // Sets the back pointer and position before the move; the returned pointer stays owned by
    // children.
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
    // Only these types and Decimal count as numbers; any other value is compared as text.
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
    // Mixed numeric types compare by value, so Int 2 sorts before Decimal 10, whereas as texts
    // "10" would come before "2".
    if (isNumber(left) && isNumber(right)) {
        const double a = numberOf(left);
        const double b = numberOf(right);
        return a < b ? -1 : (b < a ? 1 : 0);
    }
    // QString::compare here is case sensitive and compares code units, not the locale.
    return left.toString().compare(right.toString());
}

} // namespace

GroupingModel::GroupingModel(ClientDataSet *dataSet, QObject *parent)
    : QAbstractItemModel(parent)
    , m_dataSet(dataSet)
    , m_root(std::make_unique<Node>())
{
    // Any change, even to a single row, rebuilds the whole tree.
    const auto rebuildAll = [this] { rebuild(); };
    connect(dataSet, &ClientDataSet::dataSetChanged, this, rebuildAll);
    connect(dataSet, &ClientDataSet::rowChanged, this, rebuildAll);
    connect(dataSet, &ClientDataSet::rowInserted, this, rebuildAll);
    connect(dataSet, &ClientDataSet::rowRemoved, this, rebuildAll);
    rebuild();
}

// Defaulted here, where Node is complete, because the unique_ptr members must destroy it.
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
    // Replaces every summary, so a Min, Max, Count or Average set earlier is dropped. Keys are
    // lowercased so field names match in any case.
    m_summaries.clear();
    for (const QString &name : fieldNames)
        m_summaries.insert(name.toLower(), Summary::Sum);
    rebuild();
}

void GroupingModel::setSummary(const QString &fieldName, Summary summary)
{
    // Removing the entry lets summary() fall back to None.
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
    // The column must be in range. The title falls back to the field's display label, then to the
    // raw field name when there is no dataset or no such field.
    const GridColumn &entry = m_columns[column];
    if (!entry.title.isEmpty())
        return entry.title;
    const Field *field = m_dataSet ? m_dataSet->findField(entry.field) : nullptr;
    return field ? field->displayLabel() : entry.field;
}

void GroupingModel::rebuild()
{
    // The old tree is freed inside the reset, so views drop every index that points into it before
    // its nodes go away.
    beginResetModel();
    m_root = std::make_unique<Node>();
    m_places.clear();
    m_summaryValues.clear();
    m_integerValues.clear();
    m_fieldIndexes.clear();
    const bool active = m_dataSet && m_dataSet->isActive();
    for (const GridColumn &column : m_columns) {
        const Field *field = active ? m_dataSet->findField(column.field) : nullptr;
        // There is one entry per column, and it is -1 when the dataset is inactive or the field is
        // unknown; data and summaryText show nothing for -1.
        m_fieldIndexes.append(field ? field->index() : -1);
    }
    if (active) {
        QVector<int> rows(m_dataSet->recordCount());
        std::iota(rows.begin(), rows.end(), 0);
        // Gives one empty place per dataset row; build fills in the place of each row it lays down
        // as a record.
        m_places.fill({}, rows.size());
        // Must run before build, because footer() reads these values.
        readSummaryValues();
        orderRecords(rows);
        build(m_root.get(), rows, 0);
        if (m_footerVisible)
            m_root->add(footer(RowKind::Footer, rows));
    }
    // The footers already hold their texts, so the values are only needed during the rebuild.
    m_summaryValues.clear();
    m_integerValues.clear();
    endResetModel();
}

void GroupingModel::build(Node *parent, const QVector<int> &rows, int level)
{
    const Field *field
        = level < m_groupFields.size() ? m_dataSet->findField(m_groupFields[level]) : nullptr;
    if (!field) {
        // An unknown name skips its level; with group fields Region, Typo and City, the rows group
        // by Region and then by City.
        if (level < m_groupFields.size())
            return build(parent, rows, level + 1); // an unknown field groups nothing
        // Past the last level, the rows become this node's records in their current order.
        parent->records = rows;
        for (int at = 0; at < rows.size(); ++at)
            m_places[rows[at]] = { parent, at };
        return;
    }
    QVector<QVector<int>> groups = groupsOf(*field, rows);
    // The index of the first column showing the grouped field, or the column count when none does.
    const int column
        = int(std::find_if(m_columns.begin(), m_columns.end(), [&](const GridColumn &c) {
              return c.field.compare(field->name(), Qt::CaseInsensitive) == 0;
          }) - m_columns.begin());
    const QString title = column < m_columns.size() ? titleOf(column) : field->displayLabel();
    // Groups run in ascending key order unless the grouping field is also the descending order
    // field. Records inside a group keep the order orderRecords gave.
    if (m_orderDescending && field->name().compare(m_orderField, Qt::CaseInsensitive) == 0)
        std::reverse(groups.begin(), groups.end());
    for (const QVector<int> &members : groups) {
        auto group = std::make_unique<Node>();
        group->kind = RowKind::Group;
        group->count = int(members.size());
        // For example, title "City", text "Oslo", prefix "n=" and 3 rows give "City : Oslo  n=3".
        group->caption = QStringLiteral("%1 : %2  %3%4")
                             .arg(title, m_dataSet->displayTextAt(members.first(), field->index()),
                                 m_countPrefix, QString::number(members.size()));
        // The group is added before recursing, so its records and subgroups become its rows first.
        Node *node = parent->add(std::move(group));
        build(node, members, level + 1);
        // Added after the recursion, so each group footer is its group's last row.
        if (m_groupFootersVisible)
            node->add(footer(RowKind::GroupFooter, members));
    }
}

QVector<QVector<int>> GroupingModel::groupsOf(const Field &field, const QVector<int> &rows) const
{
    // Groups in value order, each keeping the order of its rows. Each row's value is looked
    // up once (texts by their stored bytes, integers by their stored number, the rest by
    // value) and only the distinct values are sorted, so a column of many rows and few values
    // groups in one pass, and one of distinct values (a part number) takes no more than a sort.
    QVector<QVector<int>> members;
    // Each key is only used to sort the groups.
    QVector<QVariant> keys; // of each group, from its first row
    const auto addRow = [&](int slot, int row) {
        // A slot equal to the current size opens a new group; slots are numbered in the order
        // values are first met.
        if (slot == members.size()) {
            members.append(QVector<int>());
            keys.append(m_dataSet->valueAt(row, field.index()));
        }
        members[slot].append(row);
    };
    int nullSlot = -1;
    const auto nullGroup = [&] {
        // The null group takes a slot only when the first empty row appears, and every later empty
        // row joins it.
        if (nullSlot < 0)
            nullSlot = int(members.size());
        return nullSlot;
    };
    // Whether the row holds no value (and has joined the null group); otherwise its value is
    // its stored cell where that is of the wanted kind, else `value` (the cell left empty).
    const auto joinsNullGroup
        = [&](int row, PackedRecord::Kind wanted, PackedRecord::Cell &cell, QVariant &value) {
              // Reads the cell in place where possible; if that fails or the kind differs, the
              // value is read through valueAt.
              if (m_dataSet->storedCellAt(row, field.index(), cell)) {
                  if (cell.kind == wanted)
                      return false;
                  if (cell.kind == PackedRecord::Kind::Null) {
                      addRow(nullGroup(), row);
                      return true;
                  }
              }
              // A cleared cell leaves data unset, which tells the caller to use value instead.
              cell = {};
              value = m_dataSet->valueAt(row, field.index());
              if (!value.isNull())
                  return false;
              addRow(nullGroup(), row);
              return true;
          };
    bool grouped = false;
    if (field.type() == FieldType::String || field.type() == FieldType::Memo) {
        // Equal texts have equal UTF-8 bytes; a value not read in place is kept aside as
        // bytes the same way.
        std::unordered_map<std::string_view, int> slotOf;
        // A deque keeps earlier elements in place as it grows, so the string_views kept in slotOf
        // stay valid.
        std::deque<QByteArray> converted;
        for (int row : rows) {
            PackedRecord::Cell cell;
            QVariant value;
            if (joinsNullGroup(row, PackedRecord::Kind::Text, cell, value))
                continue;
            if (!cell.data) {
                const QByteArray &utf8 = converted.emplace_back(value.toString().toUtf8());
                cell.data = utf8.constData();
                cell.length = int(utf8.size());
            }
            const std::string_view bytes(cell.data, size_t(cell.length));
            // try_emplace keeps the slot of bytes already seen; new bytes get the next slot, which
            // addRow then opens.
            addRow(slotOf.try_emplace(bytes, int(members.size())).first->second, row);
        }
        grouped = true;
    } else if (field.type() == FieldType::Integer) {
        std::unordered_map<qint64, int> slotOf;
        grouped = true;
        for (int row : rows) {
            PackedRecord::Cell cell;
            QVariant value;
            if (joinsNullGroup(row, PackedRecord::Kind::Integer, cell, value))
                continue;
            // A value that is neither qint64 nor int cannot be keyed as an integer.
            if (!cell.data && value.metaType() != QMetaType::fromType<qint64>()
                && value.metaType() != QMetaType::fromType<int>()) {
                // The partial groups made so far are discarded below and every row is grouped
                // again by value.
                grouped = false; // no integer: grouped by value below
                break;
            }
            const qint64 number = cell.data ? cell.integer() : value.toLongLong();
            addRow(slotOf.try_emplace(number, int(members.size())).first->second, row);
        }
    }
    if (!grouped) {
        // Used for every other field type and as the integer fallback. Values that compareKeys
        // calls equal share a group, such as Int 5 and Double 5.0.
        members.clear();
        keys.clear();
        nullSlot = -1;
        std::map<QVariant, int, bool (*)(const QVariant &, const QVariant &)> slotOf(
            [](const QVariant &a, const QVariant &b) { return compareKeys(a, b) < 0; });
        for (int row : rows) {
            const QVariant key = m_dataSet->valueAt(row, field.index());
            addRow(key.isNull() ? nullGroup()
                                : slotOf.try_emplace(key, int(members.size())).first->second,
                row);
        }
    }
    QVector<int> order(members.size());
    std::iota(order.begin(), order.end(), 0);
    // Only slot numbers are sorted, and each group keeps its row order. For example, slots met as
    // B, null, A come out as null, A, B.
    std::sort(order.begin(), order.end(),
        [&](int a, int b) { return compareKeys(keys[a], keys[b]) < 0; });
    QVector<QVector<int>> groups;
    groups.reserve(order.size());
    for (int slot : order)
        groups.append(std::move(members[slot]));
    return groups;
}

std::unique_ptr<GroupingModel::Node> GroupingModel::footer(
    RowKind kind, const QVector<int> &rows) const
{
    // Holds one text per column, computed from just these rows.
    auto node = std::make_unique<Node>();
    node->kind = kind;
    node->count = int(rows.size());
    for (int column = 0; column < m_columns.size(); ++column)
        node->cells.append(summaryText(column, rows));
    return node;
}

void GroupingModel::readSummaryValues()
{
    // One pass over the rows reads every summarised value, so each row's storage is visited
    // once however many footers add it up.
    QVector<int> summarised;
    for (int column = 0; column < m_columns.size(); ++column)
        if (m_fieldIndexes[column] >= 0 && summary(m_columns[column].field) != Summary::None)
            summarised.append(column);
    if (summarised.isEmpty())
        return;
    const int count = m_dataSet->recordCount();
    QVector<int> variants;
    QVector<int> integers;
    for (int column : summarised) {
        const Summary kind = summary(m_columns[column].field);
        // Integer fields summed, counted or averaged go into flat arrays. Min and Max, and every
        // other field type, keep their QVariants.
        const bool plain = m_dataSet->field(m_fieldIndexes[column])->type() == FieldType::Integer
            && kind != Summary::Min && kind != Summary::Max;
        (plain ? integers : variants).append(column);
    }
    QVector<QVector<QVariant> *> targets;
    for (int column : variants) {
        // Indexed by dataset row, so any footer can look up any of its rows directly.
        m_summaryValues[column].resize(count);
        targets.append(&m_summaryValues[column]);
    }
    QVector<IntegerValues *> numbers;
    for (int column : integers) {
        IntegerValues &entry = m_integerValues[column];
        // An empty row keeps value 0 and present 0, so adding both arrays over a footer's rows
        // gives the sum and the count of filled rows without tests.
        entry.values.assign(size_t(count), 0);
        entry.present.assign(size_t(count), 0);
        numbers.append(&entry);
    }
    // Row by row, every summarised column is read before moving on.
    for (int row = 0; row < count; ++row) {
        for (qsizetype at = 0; at < variants.size(); ++at)
            (*targets[at])[row] = m_dataSet->valueAt(row, m_fieldIndexes[variants[at]]);
        for (qsizetype at = 0; at < integers.size(); ++at) {
            const int fieldIndex = m_fieldIndexes[integers[at]];
            PackedRecord::Cell cell;
            const bool stored = m_dataSet->storedCellAt(row, fieldIndex, cell);
            if (stored && cell.kind == PackedRecord::Kind::Null)
                continue;
            qint64 number = 0;
            if (stored && cell.kind == PackedRecord::Kind::Integer) {
                number = cell.integer();
            } else {
                const QVariant value = m_dataSet->valueAt(row, fieldIndex);
                if (value.isNull())
                    continue;
                number = value.toLongLong();
            }
            numbers[at]->values[size_t(row)] = number;
            numbers[at]->present[size_t(row)] = 1;
        }
    }
}

void GroupingModel::orderRecords(QVector<int> &rows) const
{
    // An empty or unknown order field leaves the rows in dataset order.
    const Field *field = m_orderField.isEmpty() ? nullptr : m_dataSet->findField(m_orderField);
    if (!field)
        return;
    // The keys are read once; a stable sort keeps the dataset's order among equal values.
    QVector<QVariant> keys(m_dataSet->recordCount());
    for (int row : rows)
        keys[row] = m_dataSet->valueAt(row, field->index());
    const bool descending = m_orderDescending;
    // The stable sort keeps equal values in dataset order in both directions.
    std::stable_sort(rows.begin(), rows.end(), [&](int a, int b) {
        const int order = compareKeys(keys[a], keys[b]);
        return descending ? order > 0 : order < 0;
    });
}

QString GroupingModel::summaryText(int column, const QVector<int> &rows) const
{
    // Returns empty text for an unknown field or a column with no summary.
    const int fieldIndex = m_fieldIndexes.value(column, -1);
    const Summary kind = summary(m_columns[column].field);
    if (fieldIndex < 0 || kind == Summary::None)
        return {};
    const Field *field = m_dataSet->field(fieldIndex);
    // Integer path: for example, rows holding 4, empty and 6 give total 10 and count 2. Average
    // shows "5.00", Count shows "2", and Sum shows 10 in the field's format.
    const auto integers = m_integerValues.constFind(column);
    if (integers != m_integerValues.cend()) {
        qint64 total = 0;
        qint64 count = 0;
        for (int row : rows) {
            total += integers->values[size_t(row)];
            count += integers->present[size_t(row)];
        }
        if (kind == Summary::Count)
            return QString::number(count);
        if (kind == Summary::Average)
            return count == 0 ? QString() : QString::number(double(total) / double(count), 'f', 2);
        return field->formatValue(total, true);
    }
    const QVector<QVariant> values = m_summaryValues.value(column);
    // Empty values are skipped and order follows compareKeys. The text is empty when every row is
    // empty.
    if (kind == Summary::Min || kind == Summary::Max) {
        QVariant best;
        for (int row : rows) {
            const QVariant &value = values[row];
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
    // A Decimal built by default is assumed to be zero.
    Decimal decimal;
    double real = 0;
    qint64 count = 0;
    for (int row : rows) {
        const QVariant &value = values[row];
        if (value.isNull())
            continue;
        ++count;
        // Count counts only rows that hold a value.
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
        // Whatever the kind of total, the average is taken as a double and shown with two
        // decimals.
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

namespace {

// Nodes hold pointers, so their addresses are aligned and bit 0 of a real node address is always
// clear.
constexpr quintptr kRecordTag = 1;

} // namespace

GroupingModel::Node *GroupingModel::ownerOfRecord(const QModelIndex &index) const
{
    // Returns null for an invalid index or a node index, so a non-null result means a record row.
    if (!index.isValid() || !(index.internalId() & kRecordTag))
        return nullptr;
    return reinterpret_cast<Node *>(index.internalId() & ~kRecordTag);
}

QModelIndex GroupingModel::recordIndex(int row, int column, const Node *owner) const
{
    return createIndex(row, column, reinterpret_cast<quintptr>(owner) | kRecordTag);
}

GroupingModel::Node *GroupingModel::nodeOf(const QModelIndex &index) const
{
    // An invalid index stands for the root. A record maps to its owner node, and any other index
    // to the node it carries.
    if (!index.isValid())
        return m_root.get();
    if (Node *owner = ownerOfRecord(index))
        return owner;
    return reinterpret_cast<Node *>(index.internalId());
}

GroupingModel::RowKind GroupingModel::rowKind(const QModelIndex &index) const
{
    return ownerOfRecord(index) ? RowKind::Record : nodeOf(index)->kind;
}

int GroupingModel::recordRow(const QModelIndex &index) const
{
    const Node *owner = ownerOfRecord(index);
    // Gives the dataset row, or -1 for anything that is not a record or a row beyond the owner's
    // records.
    return owner ? owner->records.value(index.row(), -1) : -1;
}

QModelIndex GroupingModel::indexOfRecord(int row, int column) const
{
    // Gives an invalid index for a row out of range or one that was never placed, such as any row
    // while the dataset is inactive.
    if (row < 0 || row >= m_places.size() || !m_places[row].node)
        return {};
    const Place &place = m_places[row];
    return recordIndex(place.position, column, place.node);
}

int GroupingModel::recordCount(const QModelIndex &index) const
{
    return ownerOfRecord(index) ? 1 : nodeOf(index)->count;
}

QModelIndex GroupingModel::index(int row, int column, const QModelIndex &parent) const
{
    // Records have no children, so a record parent yields no index.
    if (ownerOfRecord(parent) || column < 0 || column >= m_columns.size() || row < 0)
        return {};
    Node *node = nodeOf(parent);
    const int records = int(node->records.size());
    // Records come first; for example, a node with 2 records and 1 child has records at rows 0 and
    // 1, the child at row 2, and nothing at row 3.
    if (row < records)
        return recordIndex(row, column, node);
    if (row - records >= int(node->children.size()))
        return {};
    return createIndex(
        row, column, reinterpret_cast<quintptr>(node->children[size_t(row - records)].get()));
}

QModelIndex GroupingModel::parent(const QModelIndex &child) const
{
    if (!child.isValid())
        return {};
    const Node *owner = ownerOfRecord(child);
    // A record's parent is its owner; a node's parent is its parent node. Rows directly under the
    // root get an invalid parent.
    const Node *node = owner ? owner : nodeOf(child)->parent;
    if (!node || node == m_root.get())
        return {};
    // The parent index always uses column 0, matching rowCount, which gives children only there.
    return createIndex(node->rowInParent(), 0, reinterpret_cast<quintptr>(node));
}

int GroupingModel::rowCount(const QModelIndex &parent) const
{
    if (parent.isValid() && (parent.column() != 0 || ownerOfRecord(parent)))
        return 0;
    const Node *node = nodeOf(parent);
    return int(node->records.size() + node->children.size());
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
    const RowKind kind = rowKind(index);
    const int column = index.column();
    switch (role) {
    case Qt::DisplayRole:
        switch (kind) {
        case RowKind::Record: {
            // Columns without a known field show empty text.
            const int fieldIndex = m_fieldIndexes.value(column, -1);
            return fieldIndex < 0 ? QString()
                                  : m_dataSet->displayTextAt(recordRow(index), fieldIndex);
        }
        case RowKind::Group:
            return column == 0 ? node->caption : QString();
        default:
            // Footers show their stored texts, and value() gives empty text past the end.
            return node->cells.value(column);
        }
    case Qt::TextAlignmentRole: {
        // A column's own alignment wins. Otherwise numeric fields align right and everything else
        // aligns left.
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
        // Group and footer rows are bold; record rows use the view's font.
        if (kind != RowKind::Record) {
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
    if (!index.isValid())
        return Qt::NoItemFlags;
    // Saying so spares a view that opens every group a look below each record.
    const Qt::ItemFlags leaf
        = rowKind(index) == RowKind::Group ? Qt::NoItemFlags : Qt::ItemNeverHasChildren;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | leaf;
}
