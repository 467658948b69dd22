// The cursor, the view (filter and order), locating and reading rows of ClientDataSet.
#include "platform/dataset/clientdataset.h"

#include "platform/dataset/fieldvalues.h"
#include "platform/dataset/filterexpression.h"
#include "platform/text/floatformat.h"

#include <algorithm>

using namespace dataset;

namespace {

// Splits a ';'-separated list into trimmed names and drops the empty ones: " a; ;b" gives [a, b].
// Orders, index definitions, locate and lookup all read their field lists through it.
QStringList splitFields(const QString &fields)
{
    QStringList names;
    for (const QString &name : fields.split(u';', Qt::SkipEmptyParts)) {
        const QString trimmed = name.trimmed();
        if (!trimmed.isEmpty())
            names.append(trimmed);
    }
    return names;
}

// String and Memo are the text kinds. They sort by collation key, and locate matches them as
// strings instead of through a converted value.
bool isTextType(FieldType type)
{
    return type == FieldType::String || type == FieldType::Memo;
}

// How a text value sorts: by its collation key, a null before every text.
struct TextKey
{
    QByteArray key;
    // Set for any cell that holds no text. compareTextKeys puts it before every text, whatever the
    // keys hold.
    bool null = false;
};

// Any cell that is not of the Text kind, a null included, gives the null key. The bytes are
// wrapped by fromRawData without a copy before collationKeyUtf8 turns them into a key.
TextKey textKey(const PackedRecord &values, int field)
{
    const PackedRecord::Cell cell = values.cell(field);
    if (cell.kind != PackedRecord::Kind::Text)
        return { {}, true };
    return { collationKeyUtf8(QByteArray::fromRawData(cell.data, cell.length)), false };
}

// Gives a negative, zero or positive result. A null against a text gives -1, and two nulls fall
// through to comparing their empty keys, which gives 0.
int compareTextKeys(const TextKey &left, const TextKey &right)
{
    if (left.null != right.null)
        return left.null ? -1 : 1;
    return left.key.compare(right.key);
}

} // namespace

// --- The view

QVector<ClientDataSet::SortKey> ClientDataSet::sortKeys() const
{
    // A named index takes precedence over field names, and changeOrder sets only one of the two.
    // changeOrder also calls this just to see whether the keys resolve, and undoes the order if it
    // throws.
    QVector<SortKey> keys;
    if (!m_indexName.isEmpty()) {
        // Index names match in any case. A field listed in descFields sorts descending and the
        // others ascending.
        for (const IndexDef &def : m_indexDefs)
            if (def.name.compare(m_indexName, Qt::CaseInsensitive) == 0)
                for (const QString &name : def.fields)
                    keys.append({ fieldByName(name)->index(),
                        def.descFields.contains(name, Qt::CaseInsensitive) });
        return keys;
    }
    // Asked after every post: an unsorted dataset splits no text for its answer.
    if (m_indexFieldNames.isEmpty())
        return keys;
    // Orders given by field names are always ascending: "Name; City" sorts by Name, then by City
    // on a tie.
    for (const QString &name : splitFields(m_indexFieldNames))
        keys.append({ fieldByName(name)->index(), false });
    return keys;
}

// With filtering off, or with no parsed expression, every row passes. A filter text can therefore
// be kept while Filtered is false.
bool ClientDataSet::passesFilter(const Row &row) const
{
    if (!m_filtered || !m_filterExpression)
        return true;
    return m_filterExpression->matches(row.values);
}

// Resolves the expression's field names to indexes, and only while filtering is on. setFiltered
// turns filtering back off if this throws.
void ClientDataSet::bindFilter()
{
    if (m_filterExpression && m_filtered)
        m_filterExpression->bind(
            [this](const QString &name) { return fieldByName(name)->index(); });
}

// Refills m_view from m_rows in store order, leaving out deleted rows and rows the filter rejects,
// then sorts it. The cursor goes to keep if it is still visible, else to fallback clamped into the
// view. Example: fallback 7 with 5 visible rows gives position 4; an empty view gives cursor -1.
void ClientDataSet::rebuildView(Row *keep, int fallback)
{
    m_view.clear();
    m_view.reserve(int(m_rows.size()));
    const size_t rowCount = m_rows.size();
    for (size_t i = 0; i < rowCount; ++i) {
        // A scan touches each row and its bytes once, far apart in memory: ask for the row,
        // then its first bytes (with the numbers a filter reads), each a few rows ahead.
#if defined(__GNUC__)
        if (i + 16 < rowCount)
            __builtin_prefetch(m_rows[i + 16].get());
#endif
        if (i + 8 < rowCount)
            m_rows[i + 8]->values.prefetch();
        const auto &row = m_rows[i];
        if (row->state == RowState::Deleted)
            continue;
        // The row being inserted stays visible even when its blank values fail the filter, so the
        // cursor can stay on it while it is filled.
        if (row.get() != m_insertRow && !passesFilter(*row))
            continue;
        m_view.append(row.get());
    }
    // sortKeys can throw for a name that does not resolve; changeOrder makes that check before the
    // order reaches here.
    const QVector<SortKey> keys = sortKeys();
    if (!keys.isEmpty() && m_view.size() > 1)
        sortView(keys);
    // A keep row that is now filtered out, or absent, falls back to the clamped position.
    int position = keep ? viewIndexOf(keep) : -1;
    if (position < 0)
        position = std::clamp(fallback, 0, std::max(0, int(m_view.size()) - 1));
    m_cursor = m_view.isEmpty() ? -1 : position;
    // A rebuild sets BOF and EOF only for an empty view. A caller that wants BOF after the rebuild
    // sets it itself, as setFiltered does.
    m_bof = m_eof = m_view.isEmpty();
}

// Keys are taken once per row (a text's collation key costs an encoding); texts compare as
// bytes, nulls first, other kinds as values. The first key goes beside its row's place, so that
// the sort moves and compares entries side by side in memory; further keys are read through
// the place on a tie.
void ClientDataSet::sortView(const QVector<SortKey> &keys)
{
    // Holds one sort key's values for every view row, indexed by the row's place before sorting.
    // Only one of texts and values is filled, chosen by the field's kind.
    struct Column
    {
        bool text = false;
        bool descending = false;
        std::vector<TextKey> texts;
        std::vector<QVariant> values;
    };
    struct Entry
    {
        TextKey first; // of a text field first in the order
        int place = 0; // in the view
    };
    const int count = int(m_view.size());
    // Only the first key decides whether the entries carry a text key; later text keys go into
    // their Column.
    const bool firstText = isTextType(m_fields[keys[0].field]->type());
    std::vector<Entry> entries(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        entries[size_t(i)].place = i;
        if (!firstText)
            continue;
            // Each row's bytes lie far from the next row's: ask for the row, then its record's
            // offsets, then the key's bytes, each a few rows ahead.
#if defined(__GNUC__)
        if (i + 24 < count)
            __builtin_prefetch(m_view[i + 24]);
#endif
        if (i + 16 < count)
            m_view[i + 16]->values.prefetch();
        if (i + 8 < count)
            m_view[i + 8]->values.prefetchCell(keys[0].field);
        // The first key's value is read here once per row, not once per comparison.
        entries[size_t(i)].first = textKey(m_view[i]->values, keys[0].field);
    }
    std::vector<Column> columns(size_t(keys.size()));
    for (int k = 0; k < keys.size(); ++k) {
        Column &column = columns[size_t(k)];
        column.descending = keys[k].descending;
        column.text = isTextType(m_fields[keys[k].field]->type());
        // The first text key already lives in the entries, so its column stays empty and the
        // comparator never indexes into it.
        if (k == 0 && firstText)
            continue;
        for (int i = 0; i < count; ++i) {
            const PackedRecord &values = m_view[i]->values;
            if (column.text)
                column.texts.push_back(textKey(values, keys[k].field));
            else
                column.values.push_back(values.value(keys[k].field));
        }
    }
    if (firstText && keys.size() == 1) {
        // The usual order, by one text field, compares the entries alone.
        const bool descending = keys[0].descending;
        // stable_sort keeps rows with equal keys in store order, so repeated rebuilds give the
        // same order.
        std::stable_sort(
            entries.begin(), entries.end(), [descending](const Entry &left, const Entry &right) {
                const int c = compareTextKeys(left.first, right.first);
                return descending ? c > 0 : c < 0;
            });
    } else {
        // Walks the keys in order and stops at the first that differs; descending reverses only
        // that key's result. Example: keys Name ascending, Age descending; for (Ann,30) and
        // (Ann,40) Name ties, Age gives c < 0, and the reversal puts (Ann,40) first.
        std::stable_sort(entries.begin(), entries.end(),
            [&columns, firstText](const Entry &left, const Entry &right) {
                const size_t a = size_t(left.place);
                const size_t b = size_t(right.place);
                for (size_t k = 0; k < columns.size(); ++k) {
                    const Column &column = columns[k];
                    int c = 0;
                    if (k == 0 && firstText)
                        c = compareTextKeys(left.first, right.first);
                    else if (column.text)
                        c = compareTextKeys(column.texts[a], column.texts[b]);
                    else
                        c = compareValues(column.values[a], column.values[b]);
                    if (c != 0)
                        return column.descending ? c > 0 : c < 0;
                }
                // All keys are equal, so the pair is not "less" and stable_sort keeps their order.
                return false;
            });
    }
    // A copy is needed because each place refers to the old order while m_view is being
    // overwritten.
    const QVector<Row *> unordered = m_view;
    for (int i = 0; i < count; ++i)
        m_view[i] = unordered[entries[size_t(i)].place];
}

// Linear in the view size. Returns -1 for a row that is filtered out, deleted or not present.
int ClientDataSet::viewIndexOf(const Row *row) const
{
    for (int i = 0; i < m_view.size(); ++i)
        if (m_view[i] == row)
            return i;
    return -1;
}

// --- Moving

void ClientDataSet::moveTo(int position)
{
    // Moving onto the current position sends no notification. Callers set the BOF and EOF flags
    // themselves.
    if (position == m_cursor)
        return;
    m_cursor = position;
    notifyCurrent();
}

void ClientDataSet::first()
{
    checkActive();
    checkBrowseMode();
    // BOF is set even when the cursor was already on row 0; EOF is set only for an empty view.
    moveTo(m_view.isEmpty() ? -1 : 0);
    m_bof = true;
    m_eof = m_view.isEmpty();
}

void ClientDataSet::last()
{
    checkActive();
    checkBrowseMode();
    // On an empty view this moves to -1, and BOF and EOF both end up set.
    moveTo(int(m_view.size()) - 1);
    m_eof = true;
    m_bof = m_view.isEmpty();
}

void ClientDataSet::next()
{
    checkActive();
    checkBrowseMode();
    // At the last row next does not move and only sets EOF. A loop of first(), then work and
    // next() until EOF, therefore visits the last row exactly once.
    if (m_cursor + 1 >= m_view.size()) {
        m_eof = true;
        return;
    }
    moveTo(m_cursor + 1);
    m_bof = m_eof = false;
}

void ClientDataSet::prior()
{
    checkActive();
    checkBrowseMode();
    // Also covers cursor -1 on an empty view: only BOF is set.
    if (m_cursor <= 0) {
        m_bof = true;
        return;
    }
    moveTo(m_cursor - 1);
    m_bof = m_eof = false;
}

// Counts only the steps that landed on a row. Asking for 5 from the second-to-last row gives 1,
// because the next step sets EOF and stops the loop. A negative distance moves back and gives a
// negative count. A forward move with EOF already set does nothing.
int ClientDataSet::moveBy(int distance)
{
    int moved = 0;
    for (; distance > 0 && !m_eof; --distance) {
        next();
        if (!m_eof)
            ++moved;
    }
    for (; distance < 0 && !m_bof; ++distance) {
        prior();
        if (!m_bof)
            --moved;
    }
    return moved;
}

int ClientDataSet::recNo() const
{
    // The record number is 1-based; -1 when there is no current row.
    return m_cursor < 0 ? -1 : m_cursor + 1;
}

void ClientDataSet::setRecNo(int recNo)
{
    checkActive();
    checkBrowseMode();
    if (m_view.isEmpty())
        return;
    // Out-of-range numbers are clamped: 0 or less goes to the first row, and a number past the
    // count goes to the last.
    moveTo(std::clamp(recNo - 1, 0, int(m_view.size()) - 1));
    m_bof = m_eof = false;
}

ClientDataSet::Bookmark ClientDataSet::bookmark() const
{
    // Returns the row's id, which survives re-sorting and refiltering; 0 when there is no current
    // row.
    return m_cursor < 0 ? 0 : m_view[m_cursor]->id;
}

// Only rows in the current view count. A row hidden by the filter is not valid here even though it
// still exists.
bool ClientDataSet::bookmarkValid(Bookmark bookmark) const
{
    for (const Row *row : m_view)
        if (row->id == bookmark)
            return true;
    return false;
}

void ClientDataSet::gotoBookmark(Bookmark bookmark)
{
    checkActive();
    checkBrowseMode();
    for (int i = 0; i < m_view.size(); ++i)
        if (m_view[i]->id == bookmark) {
            moveTo(i);
            m_bof = m_eof = false;
            return;
        }
    throw DataSetError(qualified(QStringLiteral("Record not found")));
}

// --- Locating

namespace {

// A null or invalid value matches only a null or invalid one. Text fields compare as strings, with
// case and prefix matching set by the options: with PartialKey, "Sm" matches "Smith". Other fields
// first convert the wanted value to the field's type and scale, and a failed conversion never
// matches.
bool keyMatches(
    const Field *field, const QVariant &have, const QVariant &want, LocateOptions options)
{
    const bool wantNull = want.isNull() || !want.isValid();
    const bool haveNull = have.isNull() || !have.isValid();
    if (wantNull || haveNull)
        return wantNull && haveNull;
    if (isTextType(field->type())) {
        const Qt::CaseSensitivity cs = options.testFlag(LocateOption::CaseInsensitive)
            ? Qt::CaseInsensitive
            : Qt::CaseSensitive;
        const QString text = have.toString();
        const QString wanted = want.toString();
        if (options.testFlag(LocateOption::PartialKey))
            return text.startsWith(wanted, cs);
        return text.compare(wanted, cs) == 0;
    }
    const auto converted = convertValue(want, field->type(), field->scale());
    return converted && compareValues(have, *converted) == 0;
}

} // namespace

// Searches the view from its first row, not from the cursor, and moves to the first row whose
// every key matches. When nothing matches, the cursor stays and false is returned. Keys and values
// pair by position.
bool ClientDataSet::locate(
    const QString &keyFields, const QVariantList &values, LocateOptions options)
{
    checkActive();
    checkBrowseMode();
    const QStringList names = splitFields(keyFields);
    if (names.size() != values.size())
        throw DataSetError(qualified(QStringLiteral("Locate needs one value per field")));
    QVector<const Field *> keys;
    for (const QString &name : names)
        keys.append(fieldByName(name));
    for (int i = 0; i < m_view.size(); ++i) {
        bool all = true;
        for (int k = 0; k < keys.size() && all; ++k)
            all = keyMatches(keys[k], m_view[i]->values[keys[k]->index()], values[k], options);
        if (all) {
            moveTo(i);
            m_bof = m_eof = false;
            return true;
        }
    }
    return false;
}

// Unlike locate, this reads the stored rows rather than the view, so the filter hides nothing, and
// it never moves the cursor. Gives a null QVariant when the dataset is inactive or no row matches.
QVariant ClientDataSet::lookup(
    const QString &keyFields, const QVariantList &values, const QString &resultField) const
{
    if (!isActive())
        return {};
    const QStringList names = splitFields(keyFields);
    QVector<const Field *> keys;
    for (const QString &name : names)
        keys.append(fieldByName(name));
    const Field *result = fieldByName(resultField);
    const bool textKeys = std::all_of(
        keys.begin(), keys.end(), [](const Field *key) { return isTextType(key->type()); });
    // The hashed path serves only all-text keys with one value per key. Every other lookup scans
    // with keyMatches and its default options: case-sensitive, whole value.
    if (textKeys && keys.size() == values.size() && !keys.isEmpty()) {
        // Lookup fields ask once per row of another dataset: a scan each time would be
        // quadratic.
        auto hashKey = [](const QVariantList &parts) {
            QString key;
            for (const QVariant &part : parts) {
                // A null part is written as a marker rather than as nothing, and every part ends
                // in a separator. So ("a","b") and ("ab","") give different keys, and a null
                // differs from an empty text.
                key += part.isNull() || !part.isValid() ? QStringLiteral("\x1e") : part.toString();
                key += u'\x1f';
            }
            return key;
        };
        // All cached indexes are dropped once m_dataVersion has moved since they were built, so
        // any change counted there invalidates every key spec at once.
        if (m_lookupVersion != m_dataVersion) {
            m_lookupIndexes.clear();
            m_lookupVersion = m_dataVersion;
        }
        // The spec names the cache entry and is lower-cased, so the same field list written in
        // different case shares one index.
        const QString spec = keys.size() == 1 ? keys[0]->name() : names.join(u';');
        auto index = m_lookupIndexes.find(spec.toLower());
        if (index == m_lookupIndexes.end()) {
            // Filled from the last row backwards, so that of equal keys the first row wins.
            QHash<QString, const Row *> built;
            for (auto it = m_rows.rbegin(); it != m_rows.rend(); ++it) {
                const Row *row = it->get();
                // Deleted rows and the row being inserted are not indexed, matching the scan
                // below.
                if (row->state == RowState::Deleted || row == m_insertRow)
                    continue;
                QVariantList parts;
                for (const Field *key : std::as_const(keys))
                    parts.append(row->values.value(key->index()));
                built.insert(hashKey(parts), row);
            }
            index = m_lookupIndexes.insert(spec.toLower(), built);
        }
        const auto found = index->constFind(hashKey(values));
        return found == index->constEnd() ? QVariant() : (*found)->values.value(result->index());
    }
    // The scan runs in store order and the first match wins, the same row the backward-built index
    // keeps.
    for (const auto &row : m_rows) {
        if (row->state == RowState::Deleted || row.get() == m_insertRow)
            continue;
        // When the key and value counts differ, no row matches and the result is null.
        bool all = keys.size() == values.size();
        for (int k = 0; k < keys.size() && all; ++k)
            all = keyMatches(keys[k], row->values[keys[k]->index()], values[k], {});
        if (all)
            return row->values[result->index()];
    }
    return {};
}

// --- Filter and order

void ClientDataSet::setFilter(const QString &expression)
{
    // An empty or blank expression clears the filter. Parsing and binding run before any member
    // changes, so a bad expression throws with the previous filter still in place.
    std::unique_ptr<FilterExpression> parsed;
    if (!expression.trimmed().isEmpty())
        parsed = FilterExpression::parse(expression);
    if (isActive() && m_filtered && parsed)
        parsed->bind([this](const QString &name) { return fieldByName(name)->index(); });
    if (isActive())
        checkBrowseMode();
    m_filterText = expression;
    m_filterExpression = std::move(parsed);
    // Setting a filter while Filtered is off only stores it. The view changes when
    // setFiltered(true) rebuilds it. Here the rebuild puts the cursor on the first row.
    if (isActive() && m_filtered) {
        rebuildView(nullptr, 0);
        notifyReset();
    }
}

void ClientDataSet::setFiltered(bool filtered)
{
    // Turning filtering on or off rebuilds the view from the first row, without keeping the
    // current row, and sets BOF.
    if (filtered == m_filtered)
        return;
    if (isActive())
        checkBrowseMode();
    m_filtered = filtered;
    if (!isActive())
        return;
    // If the expression names an unknown field, filtering is switched back off before the error
    // propagates, and the view is left as it was.
    try {
        bindFilter();
    } catch (...) {
        m_filtered = false;
        throw;
    }
    rebuildView(nullptr, 0);
    m_bof = true;
    notifyReset();
}

void ClientDataSet::setIndexFieldNames(const QString &fields)
{
    // Clears any named index at the same time.
    changeOrder(fields, QString());
}

// The one way the order changes: by field names or by a named index, never both. An order
// whose keys do not resolve leaves the previous one in place.
void ClientDataSet::changeOrder(const QString &fields, const QString &indexName)
{
    // Both are kept so that they can be restored if the new keys do not resolve.
    const QString previousFields = m_indexFieldNames;
    const QString previousName = m_indexName;
    if (isActive())
        checkBrowseMode();
    m_indexFieldNames = fields;
    m_indexName = indexName;
    // A closed dataset only stores the order; its keys are resolved once the view is built.
    if (!isActive())
        return;
    try {
        sortKeys();
    } catch (...) {
        m_indexFieldNames = previousFields;
        m_indexName = previousName;
        throw;
    }
    // The current row stays current in its new place; with no current row the cursor goes to the
    // first row.
    rebuildView(m_cursor >= 0 ? m_view[m_cursor] : nullptr, 0);
    notifyReset();
}

// A name already defined, in any case, is replaced where it stands. The active order is not
// rebuilt here, even when that index is the one in use.
void ClientDataSet::addIndex(const QString &name, const QString &fields, const QString &descFields)
{
    IndexDef def { name, splitFields(fields), splitFields(descFields) };
    for (IndexDef &existing : m_indexDefs)
        if (existing.name.compare(name, Qt::CaseInsensitive) == 0) {
            existing = def;
            return;
        }
    m_indexDefs.append(def);
}

bool ClientDataSet::hasIndex(const QString &name) const
{
    for (const IndexDef &def : m_indexDefs)
        if (def.name.compare(name, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

void ClientDataSet::clearIndexDefs()
{
    // A field-name order is left alone. A named order falls back to no order, since changeOrder
    // clears both.
    m_indexDefs.clear();
    if (!m_indexName.isEmpty())
        setIndexName(QString());
}

void ClientDataSet::setIndexName(const QString &name)
{
    // The name is checked before changeOrder, so an unknown index throws with the order unchanged.
    // An empty name clears the named order.
    if (!name.isEmpty() && !hasIndex(name))
        throw DataSetError(qualified(QStringLiteral("Index '%1' not found").arg(name)));
    changeOrder(QString(), name);
}

// --- Aggregates

void ClientDataSet::addSumAggregate(const QString &name, const QString &fieldName)
{
    // Duplicate names are allowed; aggregateValue answers with the first one.
    m_aggregates.append({ name, fieldName });
}

// Sums the field over the rows in the view, so a filter narrows the sum, and skips nulls. With no
// non-null value the result is null. Decimals add at the field's scale, integers as 64-bit and
// floats as double. Any other type throws on its first non-null value. An unknown name throws even
// while the dataset is inactive.
QVariant ClientDataSet::aggregateValue(const QString &name) const
{
    for (const Aggregate &aggregate : m_aggregates) {
        if (aggregate.name.compare(name, Qt::CaseInsensitive) != 0)
            continue;
        if (!isActive())
            return {};
        const Field *field = fieldByName(aggregate.fieldName);
        bool any = false;
        Decimal decimal(0, field->scale());
        qint64 integer = 0;
        double real = 0;
        for (const Row *row : m_view) {
            const QVariant &value = row->values[field->index()];
            if (value.isNull() || !value.isValid())
                continue;
            any = true;
            switch (field->type()) {
            case FieldType::Decimal:
                decimal = decimal + value.value<Decimal>();
                break;
            case FieldType::Integer:
                integer += value.toLongLong();
                break;
            case FieldType::Float:
                real += value.toDouble();
                break;
            default:
                throw DataSetError(
                    qualified(QStringLiteral("Field '%1' cannot be summed").arg(field->name())));
            }
        }
        if (!any)
            return {};
        if (field->type() == FieldType::Decimal)
            return QVariant::fromValue(decimal);
        if (field->type() == FieldType::Integer)
            return QVariant(integer);
        return QVariant(real);
    }
    throw DataSetError(qualified(QStringLiteral("Aggregate '%1' not found").arg(name)));
}

// --- Reading rows for views

namespace {

// Points the fields at one row for the length of a read.
class ReadScope
{
public:
    // Saves the slot and points it at record. The destructor puts the saved pointer back, so
    // nested scopes and exceptions restore the outer row.
    ReadScope(const PackedRecord *&slot, const PackedRecord *record)
        : m_slot(slot)
    {
        m_saved = slot;
        slot = record;
    }
    ~ReadScope() { m_slot = m_saved; }
    ReadScope(const ReadScope &) = delete;
    ReadScope &operator=(const ReadScope &) = delete;

private:
    // A reference to the dataset's own member, so that assigning through it redirects the fields.
    const PackedRecord *&m_slot;
    const PackedRecord *m_saved;
};

// The text Field::formatValue gives a stored value, read from its bytes without a QVariant,
// where that text is plain: no text handler, no display format, no mask, a value of the
// field's own kind. False sends the caller the general way (nulls included).
bool plainText(const Field &field, const PackedRecord &values, bool display, QString &text)
{
    // A text handler may produce any text, so such a field always takes the general way.
    if (field.hasTextHandler())
        return false;
    const PackedRecord::Cell cell = values.cell(field.index());
    switch (field.type()) {
    case FieldType::String:
    case FieldType::Memo:
        // For display, a mask that does not keep its literals sends the text the general way. A
        // mask that keeps them shows the stored text as it is.
        if (cell.kind != PackedRecord::Kind::Text
            || (display && !field.editMask().isEmpty() && !field.editMask().keepsLiterals()))
            return false;
        text = QString::fromUtf8(cell.data, cell.length);
        return true;
    case FieldType::Integer:
        // A display format on a number matters only for display text; the plain text ignores it.
        if (cell.kind != PackedRecord::Kind::Integer
            || (display && !field.displayFormat().isEmpty()))
            return false;
        text = QString::number(cell.integer());
        return true;
    case FieldType::Float:
        if (cell.kind != PackedRecord::Kind::Float || (display && !field.displayFormat().isEmpty()))
            return false;
        text = text::formatGeneral(cell.real());
        return true;
    case FieldType::Decimal:
        if (cell.kind != PackedRecord::Kind::Decimal
            || (display && !field.displayFormat().isEmpty()))
            return false;
        // The cell's own scale is used, not the field's.
        text = Decimal(cell.integer(), cell.scale()).toString();
        return true;
    default:
        return false;
    }
}

// Fields read the row under the cursor, the edit buffer, a row being calculated or one
// being painted (see activeValue). A grid asks for every cell: where the field would read
// the row's own stored value, the text is made from that directly.
bool readsStoredRow(bool calculating, bool current, bool redirected, DataSetState state)
{
    // The calculating row is never the stored one. A row other than the current one always reads
    // its stored record. The current row reads it only when no read redirect is active and the
    // dataset is not editing or inserting.
    if (calculating)
        return false;
    return !current
        || (!redirected && state != DataSetState::Edit && state != DataSetState::Insert);
}

} // namespace

QString ClientDataSet::displayTextAt(int row, int fieldIndex) const
{
    // An out-of-range row or field gives an empty string.
    if (row < 0 || row >= m_view.size() || fieldIndex < 0 || fieldIndex >= m_fields.size())
        return {};
    // A grid reads its rows in order, each far from the last in memory: ask for the next rows
    // while this one is being read (cheap again for every further cell of the row).
    if (row + 2 < m_view.size()) {
#if defined(__GNUC__)
        __builtin_prefetch(m_view[row + 2]);
#endif
        m_view[row + 1]->values.prefetch();
    }
    QString text;
    // The fast path skips Field when the stored bytes give the same text. Otherwise the current
    // row is read through the field as is, edit buffer included. Any other row is read by pointing
    // m_readRecord at it for the call.
    if (readsStoredRow(m_calcRecord, row == m_cursor, m_readRecord, m_state)
        && plainText(*m_fields[fieldIndex], m_view[row]->values, true, text))
        return text;
    if (row == m_cursor)
        return m_fields[fieldIndex]->displayText();
    // The scope restores m_readRecord even if displayText throws.
    ReadScope scope(m_readRecord, &m_view[row]->values);
    return m_fields[fieldIndex]->displayText();
}

// Works like displayTextAt but gives the plain editable text, so display formats and masks do not
// force the general way. It prefetches nothing.
QString ClientDataSet::textAt(int row, int fieldIndex) const
{
    if (row < 0 || row >= m_view.size() || fieldIndex < 0 || fieldIndex >= m_fields.size())
        return {};
    QString text;
    if (readsStoredRow(m_calcRecord, row == m_cursor, m_readRecord, m_state)
        && plainText(*m_fields[fieldIndex], m_view[row]->values, false, text))
        return text;
    if (row == m_cursor)
        return m_fields[fieldIndex]->text();
    ReadScope scope(m_readRecord, &m_view[row]->values);
    return m_fields[fieldIndex]->text();
}

QVariant ClientDataSet::valueAt(int row, int fieldIndex) const
{
    if (row < 0 || row >= m_view.size() || fieldIndex < 0 || fieldIndex >= m_fields.size())
        return {};
    // The current row goes through the field, so in Edit or Insert it gives the buffer's value.
    // Other rows read the stored record directly, with no redirect and no calculation.
    if (row == m_cursor)
        return m_fields[fieldIndex]->value();
    return m_view[row]->values[fieldIndex];
}

bool ClientDataSet::storedCellAt(int row, int fieldIndex, PackedRecord::Cell &cell) const
{
    // Hands out the raw cell only where the stored row is what the field would read. An Aside cell
    // is refused, which sends the caller the general way.
    if (row < 0 || row >= m_view.size() || fieldIndex < 0 || fieldIndex >= m_fields.size()
        || !readsStoredRow(m_calcRecord, row == m_cursor, m_readRecord, m_state))
        return false;
    cell = m_view[row]->values.cell(fieldIndex);
    return cell.kind != PackedRecord::Kind::Aside;
}
