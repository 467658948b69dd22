// Editing, the change log and applying it, of ClientDataSet.
#include "platform/dataset/clientdataset.h"

#include "platform/dataset/fieldvalues.h"
#include "platform/dataset/packetchanges.h"
#include "platform/remote/remoteconnection.h"

#include <QSet>

#include <algorithm>

using namespace dataset;

namespace {

// Takes the nested details' changes of a stored row as fetched.
void mergeNested(PackedRecord &record)
{
    // Records without Aside cells are left untouched and never unpacked.
    if (!record.hasAside())
        return;
    QVector<QVariant> values = record.unpack();
    for (QVariant &value : values)
        if (isPacket(value)) {
            DataPacket nested = value.value<DataPacket>();
            mergePacket(nested);
            value = QVariant::fromValue(nested);
        }
    // Repacked once, after every nested packet has been merged.
    record = values;
}

// The record of a new row before its values are set. Without calculated fields it holds nulls
// only: the same bytes for every row of that width, which an import appending thousands of
// rows then shares instead of packing them for each.
PackedRecord newRowRecord(const QVector<QVariant> &values, bool calculated)
{
    // With calculated fields, each row's values differ, so each row is packed on its own.
    if (calculated)
        return values;
    // thread_local, so threads never share the cached blank. It is repacked only when the field
    // count changes.
    thread_local PackedRecord blank;
    if (blank.size() != values.size())
        blank = values;
    return blank;
}

// The row a loading thread calculates: its data fields in the inputs it is packed from (or, for
// a row that came as values, in the values), its calculated fields in the values. Per thread, so
// that several loading threads calculate rows of one dataset at once while its own thread reads
// it.
struct LoadingRow
{
    const ClientDataSet *dataSet;
    // Null for a row that came as values; activeValue then reads every field from values.
    const PackedRecord::Input *inputs;
    QVector<QVariant> *values;
};
// Set only while calculateLoaded runs the handler.
thread_local const LoadingRow *t_loadingRow = nullptr;

} // namespace

// --- The current record and calculated fields

void ClientDataSet::calculateLoaded(
    const PackedRecord::Input *inputs, QVector<QVariant> &values) const
{
    // Points this thread's loading row at the inputs and values for the handler's call. The Reset
    // guard clears it on return and on throw.
    const LoadingRow row { this, inputs, &values };
    struct Reset
    {
        ~Reset() { t_loadingRow = nullptr; }
    } reset;
    t_loadingRow = &row;
    m_calcHandler(const_cast<ClientDataSet &>(*this));
}

// The order of the checks decides which row a field reads: a loading row on this thread first,
// then a row being calculated, then a row redirected for reading, then the edit buffer, then the
// current stored row.
QVariant ClientDataSet::activeValue(int column) const
{
    if (t_loadingRow && t_loadingRow->dataSet == this) {
        // Data fields come from the packing inputs and calculated fields from the values being
        // filled. m_fields.value(column) is null past the last field, so such a column reads from
        // values.
        if (t_loadingRow->inputs && m_fields.value(column) && m_fields[column]->isData())
            return PackedRecord::valueOf(t_loadingRow->inputs[column]);
        return t_loadingRow->values->value(column);
    }
    if (m_calcRecord) {
        // A stored row being calculated holds its data fields in its record.
        if (m_readRecord && m_fields.value(column) && m_fields[column]->isData())
            return m_readRecord->value(column);
        return m_calcRecord->value(column);
    }
    // A redirect set by ReadScope, as when a grid reads a row other than the current one.
    if (m_readRecord)
        return m_readRecord->value(column);
    // While editing, fields read the unposted buffer rather than the stored row.
    if (m_state == DataSetState::Edit || m_state == DataSetState::Insert)
        return m_buffer.value(column);
    if (m_cursor >= 0 && m_cursor < m_view.size())
        return m_view[m_cursor]->values.value(column);
    return {};
}

// Clears every non-data field, fills lookup fields from their lookup datasets, then runs the calc
// handler with values as the calculating row. m_calcRecord and m_readRecord are restored on both
// exit paths, so one calculation can run inside another.
void ClientDataSet::calculate(QVector<QVariant> &values) const
{
    if (!m_hasCalculatedFields)
        return;
    for (const Field *field : m_fields)
        if (!field->isData())
            values[field->index()] = QVariant();
    QVector<QVariant> *saved = m_calcRecord;
    const PackedRecord *savedRead = m_readRecord;
    // A record to read is set on entry only while the loader calculates stored rows: `values`
    // then holds the calculated fields and the lookups' keys, the record the rest.
    m_calcRecord = &values;
    try {
        for (const Field *field : m_fields) {
            if (field->kind() != FieldKind::Lookup || !field->lookupDataSet())
                continue;
            QVariantList keys;
            // Key values come from the row being calculated in keyFields order, and pair by
            // position with lookupKeyFields.
            for (const QString &name : field->keyFields().split(u';', Qt::SkipEmptyParts))
                keys.append(values[fieldByName(name.trimmed())->index()]);
            // lookup gives null when no row matches or the lookup dataset is inactive.
            values[field->index()] = field->lookupDataSet()->lookup(
                field->lookupKeyFields(), keys, field->lookupResultField());
        }
        if (m_calcHandler)
            m_calcHandler(const_cast<ClientDataSet &>(*this));
    } catch (...) {
        m_calcRecord = saved;
        m_readRecord = savedRead;
        throw;
    }
    m_calcRecord = saved;
    m_readRecord = savedRead;
}

// During a calculation only calculated fields may be set; they go into the row being calculated
// with no notification. Otherwise the dataset must be in Edit or Insert. The value then goes into
// the buffer, calculated fields are recomputed, and fieldChanged is emitted unless m_disableCount
// is above zero.
void ClientDataSet::setFieldValue(Field *field, QVariant value)
{
    QVector<QVariant> *calculated
        = t_loadingRow && t_loadingRow->dataSet == this ? t_loadingRow->values : m_calcRecord;
    if (calculated) {
        if (field->isData())
            throw DataSetError(QStringLiteral("Field '%1' cannot be modified").arg(field->name()));
        (*calculated)[field->index()] = std::move(value);
        return;
    }
    if (m_state != DataSetState::Edit && m_state != DataSetState::Insert)
        throw DataSetError(qualified(QStringLiteral("Dataset not in edit or insert mode")));
    if (field->isReadOnly())
        throw DataSetError(QStringLiteral("Field '%1' cannot be modified").arg(field->name()));
    m_buffer[field->index()] = std::move(value);
    // Recalculated on every set, so calculated and lookup fields follow the buffer.
    calculate(m_buffer);
    if (m_disableCount == 0)
        emit fieldChanged(field);
    notifyRowChanged(m_cursor);
}

// --- Editing

void ClientDataSet::edit()
{
    checkActive();
    // Calling edit while already editing or inserting does nothing. An empty view turns edit into
    // insert.
    if (m_state == DataSetState::Edit || m_state == DataSetState::Insert)
        return;
    checkWritable();
    if (m_view.isEmpty()) {
        insert();
        return;
    }
    // The buffer is an unpacked copy, so cancel drops it and the stored row is never touched.
    m_buffer = m_view[m_cursor]->values.unpack();
    setState(DataSetState::Edit);
}

void ClientDataSet::insert()
{
    checkActive();
    checkBrowseMode();
    checkWritable();
    // The new row goes into the view before the current one, or at 0, but at the end of m_rows. It
    // stays Inserted and marked as m_insertRow until post or cancel, so lookups, changeCount and
    // rebuildView treat it apart.
    auto row = std::make_unique<Row>();
    row->state = RowState::Inserted;
    row->id = m_nextId++;
    QVector<QVariant> values(m_fields.size());
    calculate(values);
    // Without calculated fields, calculate returned early and values holds only nulls, so the
    // shared blank record serves.
    row->values = newRowRecord(values, m_hasCalculatedFields);
    m_insertRow = row.get();
    const int position = m_cursor < 0 ? 0 : m_cursor;
    m_view.insert(position, row.get());
    m_rows.push_back(std::move(row));
    m_cursor = position;
    m_buffer = values;
    m_bof = m_eof = false;
    setState(DataSetState::Insert);
    notifyRowInserted(position);
    notifyCurrent();
}

void ClientDataSet::append()
{
    checkActive();
    checkBrowseMode();
    checkWritable();
    // Appending starts past the last row, so the new row lands at the end.
    m_cursor = int(m_view.size());
    auto row = std::make_unique<Row>();
    row->state = RowState::Inserted;
    row->id = m_nextId++;
    QVector<QVariant> values(m_fields.size());
    calculate(values);
    row->values = newRowRecord(values, m_hasCalculatedFields);
    m_insertRow = row.get();
    // Works like insert, but the new row goes at the end of the view.
    const int position = int(m_view.size());
    m_view.append(row.get());
    m_rows.push_back(std::move(row));
    m_buffer = values;
    m_bof = m_eof = false;
    setState(DataSetState::Insert);
    notifyRowInserted(position);
    notifyCurrent();
}

// Only required data fields are checked. The first null or invalid one throws, naming its display
// label.
void ClientDataSet::validate(const QVector<QVariant> &values) const
{
    for (const Field *field : m_fields) {
        if (!field->isData() || !field->isRequired())
            continue;
        const QVariant &value = values[field->index()];
        if (value.isNull() || !value.isValid())
            throw DataSetError(
                QStringLiteral("Field '%1' must have a value").arg(field->displayLabel()));
    }
}

// Nested dataset fields are skipped because their packets log their own changes. A null and an
// invalid value count as the same. Texts compare as strings, other kinds through compareValues.
bool ClientDataSet::valuesDiffer(const Row &row, const QVector<QVariant> &values) const
{
    for (const Field *field : m_fields) {
        if (!field->isData() || field->type() == FieldType::DataSet)
            continue;
        const QVariant &a = row.values[field->index()];
        const QVariant &b = values[field->index()];
        const bool aNull = a.isNull() || !a.isValid();
        const bool bNull = b.isNull() || !b.isValid();
        if (aNull != bNull)
            return true;
        if (aNull)
            continue;
        if (field->type() == FieldType::String || field->type() == FieldType::Memo) {
            if (a.toString() != b.toString())
                return true;
        } else if (compareValues(a, b) != 0) {
            return true;
        }
    }
    return false;
}

void ClientDataSet::post()
{
    // Outside Edit or Insert, post does nothing.
    if (m_state != DataSetState::Edit && m_state != DataSetState::Insert)
        return;
    // A detail row being edited belongs to this row: it is posted into it first.
    for (ClientDataSet *detail : std::as_const(m_details))
        if (detail->isActive())
            detail->checkBrowseMode();
    try {
        validate(m_buffer);
    } catch (const DataSetError &error) {
        // Validation errors go to the post error handler first. Abort leaves the dataset editing
        // with nothing posted; any other answer rethrows.
        if (m_postErrorHandler && m_postErrorHandler(*this, error) == PostErrorAction::Abort)
            return;
        throw;
    }
    Row *row = m_view[m_cursor];
    if (m_state == DataSetState::Insert) {
        // An inserted row keeps its Inserted state; the packed buffer replaces its blank record.
        row->values = PackedRecord(m_buffer);
        m_insertRow = nullptr;
        row->rejected = false;
    } else {
        const bool changed = valuesDiffer(*row, m_buffer);
        // original is saved only on the first change away from Unchanged. Editing a Modified row
        // again keeps the values first fetched, and an Inserted row stays Inserted.
        if (changed && row->state == RowState::Unchanged) {
            row->original = row->values;
            row->state = RowState::Modified;
        }
        // Nested details wrote into the buffer as well; they carry their own log.
        row->values = PackedRecord(m_buffer);
        // A post that changed nothing leaves any rejected mark in place.
        if (changed)
            row->rejected = false;
    }
    m_buffer.clear();
    setState(DataSetState::Browse);
    const int position = m_cursor;
    // Only a filter or an order can move or hide the row, so only then is the view rebuilt. The
    // rebuild keeps the row current, or falls back to its old position when the filter now hides
    // it.
    if ((m_filtered && m_filterExpression) || !sortKeys().isEmpty()) {
        rebuildView(row, position);
        notifyReset();
    } else {
        notifyRowChanged(position);
    }
    writeBackToMaster();
    emit afterPost();
}

void ClientDataSet::cancel()
{
    // In Edit, the buffer is dropped and the stored row was never written.
    if (m_state == DataSetState::Edit) {
        m_buffer.clear();
        setState(DataSetState::Browse);
        notifyRowChanged(m_cursor);
        return;
    }
    if (m_state != DataSetState::Insert)
        return;
    // In Insert, the new row leaves both the view and the store, and the cursor keeps its index,
    // clamped to the shorter view.
    const int position = m_cursor;
    Row *row = m_insertRow;
    m_insertRow = nullptr;
    m_view.removeAt(position);
    removeFromStore(row);
    m_buffer.clear();
    m_cursor = m_view.isEmpty() ? -1 : std::clamp(position, 0, int(m_view.size()) - 1);
    m_bof = m_eof = m_view.isEmpty();
    setState(DataSetState::Browse);
    notifyRowRemoved(position);
    notifyCurrent();
}

// m_rows owns each row, so erasing the row destroys it, and its reject message goes with it. A row
// not in the store is ignored.
void ClientDataSet::removeFromStore(Row *row)
{
    const auto found = std::find_if(
        m_rows.begin(), m_rows.end(), [row](const auto &stored) { return stored.get() == row; });
    if (found != m_rows.end()) {
        m_rejectMessages.remove(row->id);
        m_rows.erase(found);
    }
}

void ClientDataSet::deleteRecord()
{
    checkActive();
    // Deleting during Insert only cancels the new row.
    if (m_state == DataSetState::Insert) {
        cancel();
        return;
    }
    if (m_state == DataSetState::Edit)
        cancel();
    checkWritable();
    if (m_view.isEmpty())
        throw DataSetError(
            qualified(QStringLiteral("Cannot perform this operation on an empty dataset")));
    // An Inserted row is destroyed outright. A stored row stays in m_rows as Deleted, out of the
    // view, so the change log can still send the delete.
    const int position = m_cursor;
    Row *row = m_view[position];
    m_view.removeAt(position);
    if (row->state == RowState::Inserted) {
        removeFromStore(row);
    } else {
        if (row->state == RowState::Modified) {
            // A Modified row gets its original values back first, so the delete carries what was
            // fetched rather than the local edits.
            QVector<QVariant> values = row->original.unpack();
            calculate(values);
            row->values = values;
        } else if (row->values.hasAside()) {
            // The server deletes the details with their master: their edits go with it.
            QVector<QVariant> values = row->values.unpack();
            for (QVariant &value : values)
                if (isPacket(value)) {
                    DataPacket nested = value.value<DataPacket>();
                    revertPacket(nested);
                    value = QVariant::fromValue(nested);
                }
            row->values = values;
        }
        row->original.clear();
        row->state = RowState::Deleted;
        row->rejected = false;
    }
    // The cursor keeps its index, which lands on the row that followed, or on the new last row.
    m_cursor = m_view.isEmpty() ? -1 : std::min(position, int(m_view.size()) - 1);
    m_bof = m_eof = m_view.isEmpty();
    notifyRowRemoved(position);
    notifyCurrent();
    writeBackToMaster();
}

// --- The change log

int ClientDataSet::changeCount() const
{
    // Counts each changed row and, for rows not deleted, every change inside their nested packets.
    // The row being inserted does not count until it is posted.
    int count = 0;
    for (const auto &row : m_rows) {
        if (row.get() == m_insertRow)
            continue;
        if (row->state != RowState::Unchanged)
            ++count;
        if (row->state == RowState::Deleted || !row->values.hasAside())
            continue;
        for (int i = 0; i < row->values.size(); ++i) {
            const QVariant value = row->values.value(i);
            if (isPacket(value))
                count += packetChangeCount(value.value<DataPacket>());
        }
    }
    return count;
}

RowState ClientDataSet::updateStatus() const
{
    if (m_cursor < 0 || m_cursor >= m_view.size())
        return RowState::Unchanged;
    return m_view[m_cursor]->state;
}

// Inserted rows are destroyed. Modified rows get their original data values back, except nested
// dataset fields, which revert through their own packets. A Deleted row keeps its values and
// becomes Unchanged, so the next rebuild shows it again. In every kept case the calculated fields
// are recomputed and the reject mark and message are cleared.
void ClientDataSet::revertRow(Row &row)
{
    if (row.state == RowState::Inserted) {
        removeFromStore(&row);
        return;
    }
    QVector<QVariant> values = row.values.unpack();
    if (row.state == RowState::Modified) {
        for (const Field *field : m_fields)
            if (field->isData() && field->type() != FieldType::DataSet)
                values[field->index()] = row.original.value(field->index());
    }
    for (QVariant &value : values)
        if (isPacket(value)) {
            DataPacket nested = value.value<DataPacket>();
            revertPacket(nested);
            value = QVariant::fromValue(nested);
        }
    calculate(values);
    row.values = values;
    row.original.clear();
    row.state = RowState::Unchanged;
    row.rejected = false;
    m_rejectMessages.remove(row.id);
}

void ClientDataSet::revertRecord()
{
    checkActive();
    if (m_state == DataSetState::Edit || m_state == DataSetState::Insert)
        cancel();
    if (m_cursor < 0)
        return;
    // Only the current row is reverted. The view is rebuilt because an Inserted row disappears and
    // a reverted row may move under the order.
    Row *row = m_view[m_cursor];
    const bool removed = row->state == RowState::Inserted;
    const int position = m_cursor;
    revertRow(*row);
    rebuildView(removed ? nullptr : row, position);
    notifyReset();
    writeBackToMaster();
}

void ClientDataSet::cancelUpdates()
{
    checkActive();
    if (m_state == DataSetState::Edit || m_state == DataSetState::Insert)
        cancel();
    Row *current = m_cursor >= 0 ? m_view[m_cursor] : nullptr;
    const bool currentGoes = current && current->state == RowState::Inserted;
    // The pointers are copied first because revertRow erases Inserted rows from m_rows, which
    // would break iteration over it.
    QVector<Row *> rows;
    for (const auto &row : m_rows)
        rows.append(row.get());
    for (Row *row : rows)
        revertRow(*row);
    rebuildView(currentGoes ? nullptr : current, m_cursor);
    notifyReset();
    writeBackToMaster();
}

// Accepts every change locally. Deleted rows are destroyed, the others become Unchanged with no
// original, and nested packets merge their own logs.
void ClientDataSet::mergeChangeLog()
{
    checkActive();
    checkBrowseMode();
    Row *current = m_cursor >= 0 ? m_view[m_cursor] : nullptr;
    QVector<Row *> rows;
    for (const auto &row : m_rows)
        rows.append(row.get());
    for (Row *row : rows) {
        if (row->state == RowState::Deleted) {
            removeFromStore(row);
            continue;
        }
        row->state = RowState::Unchanged;
        row->original.clear();
        row->rejected = false;
        mergeNested(row->values);
    }
    rebuildView(current, m_cursor);
    notifyReset();
    writeBackToMaster();
}

int ClientDataSet::rejectedCount() const
{
    return int(
        std::count_if(m_rows.begin(), m_rows.end(), [](const auto &row) { return row->rejected; }));
}

bool ClientDataSet::isRejected() const
{
    return m_cursor >= 0 && m_view[m_cursor]->rejected;
}

QString ClientDataSet::rejectMessage() const
{
    return m_cursor >= 0 ? m_rejectMessages.value(m_view[m_cursor]->id) : QString();
}

void ClientDataSet::revertRejected()
{
    if (!isActive() || rejectedCount() == 0)
        return;
    // An edit in progress is cancelled only when it is on a rejected row, since that row is about
    // to be reverted.
    if (m_state == DataSetState::Edit || m_state == DataSetState::Insert) {
        Row *row = m_view[m_cursor];
        if (row->rejected)
            cancel();
    }
    Row *current = m_cursor >= 0 ? m_view[m_cursor] : nullptr;
    const int position = m_cursor;
    QVector<Row *> rejected;
    for (const auto &row : m_rows)
        if (row->rejected)
            rejected.append(row.get());
    // Tracks whether the current row is an Inserted one about to be destroyed, so the rebuild
    // falls back to its position.
    bool currentGoes = false;
    for (Row *row : rejected) {
        if (row == current && row->state == RowState::Inserted)
            currentGoes = true;
        revertRow(*row);
    }
    rebuildView(currentGoes ? nullptr : current, position);
    notifyReset();
}

void ClientDataSet::retryRejected()
{
    // Clears the marks so the next apply sends these rows again. Their messages stay until the row
    // is reverted or removed.
    for (const auto &row : m_rows)
        row->rejected = false;
}

int ClientDataSet::applyUpdates(int maxErrors)
{
    return ::applyUpdates({ this }, maxErrors);
}

int applyRetrying(const QList<ClientDataSet *> &dataSets, int maxErrors)
{
    // Without this step, applyUpdates would revert every still-rejected row instead of sending it.
    for (ClientDataSet *dataSet : dataSets)
        dataSet->retryRejected();
    return applyUpdates(dataSets, maxErrors);
}

// --- Applying

struct ClientDataSet::ApplyBatch
{
    ClientDataSet *dataSet = nullptr;
    // The changed rows in the order of their delta, so a row index from the server maps back to a
    // Row.
    QVector<Row *> rows;
};

// Writes into the inserted rows of one dataset what the server stored of them beyond the values
// they were sent with.
class ClientDataSet::StoredTaker
{
public:
    StoredTaker(const ClientDataSet &dataSet, const StoredValues *stored)
        : m_dataSet(dataSet)
        , m_stored(stored)
    {
        // With no stored values, take does nothing.
        if (!stored)
            return;
        // Maps each delta field number to the dataset's field index.
        m_fields = dataSet.dataFieldIndexes();
        for (const auto &[row, cells] : stored->rows)
            m_rows.insert(row, &cells);
        // The same for every row: converted and made inputs once, not once per row.
        for (const auto &[deltaField, value] : stored->defaults)
            if (deltaField >= 0 && deltaField < m_fields.size())
                m_defaults.append({ m_fields[deltaField], converted(m_fields[deltaField], value) });
        // Sized before the inputs are made, so the byte buffers they point into do not move.
        m_defaultBytes.resize(m_defaults.size());
        for (qsizetype i = 0; i < m_defaults.size(); ++i)
            m_defaultInputs.append({ m_defaults[i].first,
                PackedRecord::inputOf(m_defaults[i].second, m_defaultBytes[i]) });
    }

    // Row `index` of the delta that was sent.
    void take(Row &row, int index) const
    {
        if (!m_stored)
            return;
        // A row's values of its own (a number the table gave it) come after the defaults, over
        // them; reserved, so that the inputs can point into them.
        m_rowValues.clear();
        // Entries are keyed by the delta row index; a row the server sent nothing for gets no
        // values of its own.
        if (const StoredValues::Cells *cells = m_rows.value(index)) {
            m_rowValues.reserve(cells->size());
            for (const auto &[deltaField, value] : *cells)
                if (deltaField >= 0 && deltaField < m_fields.size())
                    m_rowValues.append(
                        { m_fields[deltaField], converted(m_fields[deltaField], value) });
        }
        m_inputs.clear();
        // Defaults fill only cells that are still null, and the row's own values follow them.
        for (qsizetype i = 0; i < m_defaults.size(); ++i)
            if (row.values.cell(m_defaults[i].first).kind == PackedRecord::Kind::Null)
                m_inputs.append(m_defaultInputs[i]);
        for (const auto &[field, value] : std::as_const(m_rowValues))
            m_inputs.append({ field, PackedRecord::Input::of(value) });
        if (m_inputs.isEmpty())
            return;
        // Without calculated fields the stored cells stand as they are: an import of thousands
        // of rows repacks each from its bytes instead of through a QVariant per value.
        if (!m_dataSet.m_hasCalculatedFields) {
            row.values = row.values.replaced(m_inputs);
            return;
        }
        // With calculated fields, the row is unpacked, filled the same way and recalculated, so
        // its calculated fields follow the stored values.
        QVector<QVariant> values = row.values.unpack();
        for (const auto &[field, value] : m_defaults)
            if (values[field].isNull())
                values[field] = value;
        for (const auto &[field, value] : std::as_const(m_rowValues))
            values[field] = value;
        m_dataSet.calculate(values);
        row.values = values;
    }

private:
    QVariant converted(int field, const QVariant &value) const
    {
        try {
            return m_dataSet.m_fields[field]->convert(value);
        } catch (const DataSetError &) {
            // The server's value stands, even where the field is narrower.
            return value;
        }
    }

    const ClientDataSet &m_dataSet;
    const StoredValues *m_stored;
    QVector<int> m_fields; // of each delta field
    QHash<int, const StoredValues::Cells *> m_rows;
    QVector<std::pair<int, QVariant>> m_defaults; // field and converted value
    QVector<QByteArray> m_defaultBytes; // the UTF-8 of the texts among them
    QVector<std::pair<int, PackedRecord::Input>> m_defaultInputs; // of m_defaults
    // Of the row being taken:
    mutable QVector<std::pair<int, QVariant>> m_rowValues; // its own, converted
    mutable QVector<std::pair<int, PackedRecord::Input>> m_inputs; // what replaces its nulls
};

// Sends the changes of every dataset in one apply, then settles each row. Refused rows are marked
// rejected, and a refused delete is reverted. Only when the errors stay within maxErrors (negative
// meaning no limit) do accepted rows become Unchanged, deleted ones get destroyed and inserted
// ones take the server's stored values. Returns the server's error count.
int applyUpdates(const QList<ClientDataSet *> &dataSets, int maxErrors)
{
    using Row = ClientDataSet::Row;
    if (dataSets.isEmpty())
        return 0;
    QVector<ClientDataSet::ApplyBatch> batches;
    QVector<ApplyRequest> requests;
    for (ClientDataSet *dataSet : dataSets) {
        if (dataSet->m_master)
            throw DataSetError(dataSet->qualified(
                QStringLiteral("The changes of a nested dataset are applied through its master")));
        dataSet->checkActive();
        dataSet->checkBrowseMode();
        // A change the server refused earlier never travels with this apply.
        dataSet->revertRejected();
        ClientDataSet::ApplyBatch batch;
        batch.dataSet = dataSet;
        batch.rows = dataSet->changedRows();
        // A dataset with nothing to send gets neither a batch nor a request, so batch and request
        // indexes stay equal.
        if (batch.rows.isEmpty())
            continue;
        ApplyRequest request { dataSet->m_provider, dataSet->m_commandText, dataSet->m_params, {} };
        request.delta.fields = dataSet->fieldDescs();
        request.deltaRows = dataSet->storedDelta(batch.rows);
        requests.append(request);
        batches.append(batch);
    }
    if (requests.isEmpty())
        return 0;
    // The first dataset's connection carries every request.
    RemoteConnection *connection = dataSets.first()->m_connection;
    if (!connection)
        throw DataSetError(
            dataSets.first()->qualified(QStringLiteral("Missing data provider or data packet")));

    const ApplyResult result = connection->apply(requests, maxErrors);
    // Example: maxErrors 0 with one error is not committed; maxErrors -1 commits with any count.
    const bool committed = maxErrors < 0 || result.errorCount <= maxErrors;

    struct Report
    {
        ClientDataSet *dataSet;
        Row *row;
        ReconcileError error;
    };
    QVector<Report> reports;
    QSet<Row *> failed;
    for (const RowError &error : result.errors) {
        if (error.request < 0 || error.request >= batches.size())
            continue;
        const ClientDataSet::ApplyBatch &batch = batches[error.request];
        if (error.row < 0 || error.row >= batch.rows.size())
            continue;
        Row *row = batch.rows[error.row];
        // A row is reported once, even when the server returns several errors for it.
        if (failed.contains(row))
            continue;
        failed.insert(row);
        const PacketRow sent = batch.dataSet->packetRow(*row, true);
        reports.append({ batch.dataSet, row, { error.message, row->state, sent.values } });
    }

    // Stored values are taken only on commit; otherwise inserted rows keep the values they were
    // sent with.
    QVector<const StoredValues *> storedOf(batches.size(), nullptr);
    if (committed)
        for (const StoredValues &stored : result.stored)
            if (stored.request >= 0 && stored.request < batches.size())
                storedOf[stored.request] = &stored;

    for (qsizetype b = 0; b < batches.size(); ++b) {
        ClientDataSet::ApplyBatch &batch = batches[b];
        ClientDataSet *dataSet = batch.dataSet;
        // The current row is kept across the rebuild. A deleted current row is cleared below, so
        // the cursor falls back to its old position.
        Row *current = dataSet->m_cursor >= 0 ? dataSet->m_view[dataSet->m_cursor] : nullptr;
        const int position = dataSet->m_cursor;
        const ClientDataSet::StoredTaker taker(*dataSet, storedOf[b]);
        for (int index = 0; index < batch.rows.size(); ++index) {
            Row *row = batch.rows[index];
            if (failed.contains(row)) {
                if (row->state == RowState::Deleted) {
                    dataSet->revertRow(*row); // a refused delete brings the row back at once
                } else {
                    row->rejected = true;
                    for (const Report &report : std::as_const(reports))
                        if (report.row == row)
                            dataSet->m_rejectMessages[row->id] = report.error.message;
                }
                continue;
            }
            // Without a commit, accepted rows stay in the log unchanged and are sent again next
            // time.
            if (!committed)
                continue;
            if (row->state == RowState::Deleted) {
                if (row == current)
                    current = nullptr;
                dataSet->removeFromStore(row);
                continue;
            }
            if (row->state == RowState::Inserted)
                taker.take(*row, index);
            row->state = RowState::Unchanged;
            row->original.clear();
            mergeNested(row->values);
        }
        dataSet->rebuildView(current, position);
        dataSet->notifyReset();
    }

    // Reconcile handlers run only after every view is rebuilt, each with its dataset's cursor on
    // the failed row when that row is still in the view.
    for (const Report &report : std::as_const(reports)) {
        ClientDataSet *dataSet = report.dataSet;
        const int position = dataSet->viewIndexOf(report.row);
        if (position >= 0)
            dataSet->moveTo(position);
        if (dataSet->m_reconcileHandler)
            dataSet->m_reconcileHandler(*dataSet, report.error);
    }
    return result.errorCount;
}
