/*
 * Holds the dataset's life cycle apart from cursor moves and editing: field definition, opening,
 * closing and refresh, data packets with their change log, binding a detail to a master's nested
 * field, and the signals to bound views. An open runs as begin, load and finish through an
 * Opening, and openWithRows then binds the filter, checks the sort keys and builds the view over
 * the store. A detail and its master point at each other through m_master and m_details.
 * masterMoved loads the nested packet of the master's current row, and writeBackToMaster writes
 * the detail's data back into that row; m_loadingNested and m_writingBack keep the two from
 * setting each other off. Each notify of a data change bumps m_dataVersion, and while controls are
 * disabled the notifies fold into one reset.
 */
#include "platform/dataset/clientdataset.h"

#include "platform/dataset/fieldvalues.h"
#include "platform/dataset/filterexpression.h"
#include "platform/dataset/packetchanges.h"
#include "platform/remote/remoteconnection.h"

#include <QCoreApplication>
#include <QThreadPool>

#include <algorithm>

using namespace dataset;

ClientDataSet::ClientDataSet(const QString &name, QObject *parent)
    : QObject(parent)
{
    setObjectName(name);
}

// Unlinks both ways, so neither the master nor a detail keeps a pointer to this dataset once it is
// destroyed.
ClientDataSet::~ClientDataSet()
{
    if (m_master)
        m_master->m_details.removeAll(this);
    for (ClientDataSet *detail : std::as_const(m_details))
        detail->m_master = nullptr;
}

// A dataset named "orders" gives "orders: Field 'x' not found"; an unnamed one gives the message
// alone.
QString ClientDataSet::qualified(const QString &message) const
{
    return objectName().isEmpty() ? message : objectName() + QStringLiteral(": ") + message;
}

void ClientDataSet::checkActive() const
{
    if (!isActive())
        throw DataSetError(
            qualified(QStringLiteral("Cannot perform this operation on a closed dataset")));
}

// Active details settle their pending edits first, depth first, before this dataset posts its own.
void ClientDataSet::checkBrowseMode()
{
    for (ClientDataSet *detail : std::as_const(m_details))
        if (detail->isActive())
            detail->checkBrowseMode();
    if (m_state == DataSetState::Edit || m_state == DataSetState::Insert)
        post();
}

void ClientDataSet::checkWritable() const
{
    if (m_readOnly)
        throw DataSetError(qualified(QStringLiteral("Cannot modify a read-only dataset")));
}

// Emits stateChanged only when the state really changes.
void ClientDataSet::setState(DataSetState state)
{
    if (m_state == state)
        return;
    m_state = state;
    emit stateChanged();
}

// Names match case-insensitively: setting "ID" after "id" replaces the value and keeps the first
// spelling; an unknown name is appended.
void ClientDataSet::setParam(const QString &name, const QVariant &value)
{
    for (Param &param : m_params)
        if (param.name.compare(name, Qt::CaseInsensitive) == 0) {
            param.value = value;
            return;
        }
    m_params.append({ name, value });
}

QVariant ClientDataSet::param(const QString &name) const
{
    for (const Param &param : m_params)
        if (param.name.compare(name, Qt::CaseInsensitive) == 0)
            return param.value;
    return {};
}

// --- Fields

Field *ClientDataSet::addField(const QString &name, FieldType type, int size, FieldKind kind)
{
    // Fields can only be defined while closed, and a name that differs only in case counts as a
    // duplicate.
    if (isActive())
        throw DataSetError(qualified(QStringLiteral("Cannot add fields to an open dataset")));
    if (findField(name))
        throw DataSetError(qualified(QStringLiteral("Duplicate field name '%1'").arg(name)));
    m_persistent.push_back(std::make_unique<Field>(this, name, type, size, kind));
    Field *field = m_persistent.back().get();
    // Gives the new field its index, which is its position in the list.
    resetFields();
    return field;
}

Field *ClientDataSet::addLookupField(const QString &name, FieldType type, int size,
    ClientDataSet *lookupDataSet, const QString &keyFields, const QString &lookupKeyFields,
    const QString &resultField)
{
    Field *field = addField(name, type, size, FieldKind::Lookup);
    field->setLookup(lookupDataSet, keyFields, lookupKeyFields, resultField);
    return field;
}

Field *ClientDataSet::findField(const QString &name) const
{
    return m_fieldNames.find(name);
}

Field *ClientDataSet::fieldByName(const QString &name) const
{
    if (Field *field = findField(name))
        return field;
    throw DataSetError(qualified(QStringLiteral("Field '%1' not found").arg(name)));
}

// Rebuilds the list from the persistent fields alone and renumbers them. m_hasCalculatedFields is
// set when any field is not a data field, that is, calculated or lookup.
void ClientDataSet::resetFields()
{
    m_fields.clear();
    for (const auto &field : m_persistent)
        m_fields.append(field.get());
    for (int i = 0; i < m_fields.size(); ++i)
        m_fields[i]->m_index = i;
    m_fieldNames.rebuild(m_fields);
    // The fields an open adds are all data fields.
    m_hasCalculatedFields = std::any_of(
        m_fields.begin(), m_fields.end(), [](const Field *field) { return !field->isData(); });
}

// Fields [id data, total calculated, name data] give {0, 2}.
QVector<int> ClientDataSet::dataFieldIndexes() const
{
    QVector<int> indexes;
    for (const Field *field : m_fields)
        if (field->isData())
            indexes.append(field->index());
    return indexes;
}

// Calculated and lookup fields are left out, so a packet describes the data fields only, in field
// order.
QVector<FieldDesc> ClientDataSet::fieldDescs() const
{
    QVector<FieldDesc> descs;
    for (const Field *field : m_fields) {
        if (!field->isData())
            continue;
        FieldDesc desc;
        desc.name = field->name();
        desc.type = field->type();
        desc.size = field->size();
        desc.scale = field->scale();
        desc.required = field->isRequired();
        desc.readOnly = field->m_readOnly;
        desc.key = field->isKey();
        desc.nested = field->m_nested;
        descs.append(desc);
    }
    return descs;
}

// --- Loading (the rows themselves: datasetloading.cpp)

void ClientDataSet::openWithRows(QVector<Row *> *view)
{
    // If the filter or the sort keys fail, the loaded rows are dropped and the state is never set,
    // so the dataset stays closed.
    try {
        bindFilter();
        sortKeys();
    } catch (...) {
        m_rows.clear();
        resetFields();
        throw;
    }
    setState(DataSetState::Browse);
    // Takes the view the loading thread built as it is; otherwise the view is built here with
    // position 0 as the fallback.
    if (view) {
        m_view = std::move(*view);
        m_cursor = m_view.isEmpty() ? -1 : 0;
    } else {
        rebuildView(nullptr, 0);
    }
    m_bof = true;
    m_eof = m_view.isEmpty();
    notifyReset();
}

void ClientDataSet::open()
{
    if (isActive())
        return;
    // A detail never fetches: opening it loads the nested rows of the master's current row.
    if (m_master) {
        masterMoved();
        return;
    }
    // Runs all three steps on this thread; finish() rethrows whatever load() met.
    const std::unique_ptr<Opening> opening = beginOpen();
    opening->load();
    opening->finish();
}

std::unique_ptr<ClientDataSet::Opening> ClientDataSet::beginReopen(const QString &text)
{
    // The old rows go to the Opening so that load() frees them on the loading thread. When no
    // Opening is begun (a detail), or beginOpen throws, they are freed here instead.
    std::vector<std::unique_ptr<Row>> previous = closeTakingRows();
    setCommandText(text);
    std::unique_ptr<Opening> opening = beginOpen();
    if (opening)
        opening->m_previousRows = std::move(previous);
    return opening;
}

std::unique_ptr<ClientDataSet::Opening> ClientDataSet::beginOpen()
{
    if (isActive() || m_master)
        return nullptr;
    // beforeOpen comes before the connection check, so a handler that sets the connection lets the
    // open go on.
    emit beforeOpen();
    if (!m_connection)
        throw DataSetError(qualified(QStringLiteral("Missing data provider or data packet")));
    return std::make_unique<Opening>(*this);
}

void ClientDataSet::reopen(const QString &text)
{
    close();
    setCommandText(text);
    open();
}

void ClientDataSet::close()
{
    // Fewer than 20000 rows, or no application object, and the rows are freed here when `rows`
    // goes out of scope. The shared pointer gives the pool a copyable task that owns the rows.
    std::vector<std::unique_ptr<Row>> rows = closeTakingRows();
    // The rows of a large result take a fifth of a second and more to free: a thread of the
    // pool frees them, so that closing a window of many rows does not hold its thread up.
    constexpr size_t kRowsFreedAside = 20000;
    if (rows.size() >= kRowsFreedAside && QCoreApplication::instance()) {
        auto freed = std::make_shared<std::vector<std::unique_ptr<Row>>>(std::move(rows));
        QThreadPool::globalInstance()->start([freed] { freed->clear(); });
    }
}

std::vector<std::unique_ptr<ClientDataSet::Row>> ClientDataSet::closeTakingRows()
{
    if (!isActive())
        return {};
    // A pending edit or insert is cancelled, not posted, so closing drops unsaved values.
    if (m_state == DataSetState::Insert || m_state == DataSetState::Edit)
        cancel();
    std::vector<std::unique_ptr<Row>> rows = std::move(m_rows);
    // Clears the moved-from vector, since a moved-from vector is only left valid, not empty.
    m_rows.clear();
    m_rejectMessages.clear();
    m_view.clear();
    m_cursor = -1;
    m_bof = m_eof = true;
    m_insertRow = nullptr;
    resetFields();
    // The order is: state change, then the reset of the views, then afterClose.
    setState(DataSetState::Inactive);
    notifyReset();
    emit afterClose();
    return rows;
}

void ClientDataSet::refresh()
{
    checkActive();
    if (m_master) {
        masterMoved();
        return;
    }
    // Posting comes before the change check. A record under edit is posted, then the refresh
    // throws because changeCount() is now 1.
    checkBrowseMode();
    if (changeCount() > 0)
        throw DataSetError(qualified(QStringLiteral("Must apply updates before refreshing data")));
    if (!m_connection)
        throw DataSetError(qualified(QStringLiteral("Missing data provider or data packet")));
    // The old cursor position is the fallback when the view is rebuilt over the fetched rows.
    const int position = m_cursor;
    fetch();
    bindFilter();
    rebuildView(nullptr, position);
    notifyReset();
}

qint64 ClientDataSet::execute()
{
    if (!m_connection)
        throw DataSetError(qualified(QStringLiteral("Missing data provider or data packet")));
    return m_connection->execute(m_provider, m_commandText, m_params);
}

void ClientDataSet::createDataSet()
{
    close();
    DataPacket packet;
    packet.fields = fieldDescs();
    loadPacket(packet);
    openWithRows();
}

// Drops every row in the store, deleted rows and their log entries included. A detail then writes
// its now empty data into the master's row.
void ClientDataSet::emptyDataSet()
{
    checkActive();
    if (m_state == DataSetState::Edit || m_state == DataSetState::Insert)
        cancel();
    m_rows.clear();
    m_rejectMessages.clear();
    m_view.clear();
    m_cursor = -1;
    m_bof = m_eof = true;
    notifyReset();
    writeBackToMaster();
}

// --- Packets

PacketRow ClientDataSet::packetRow(const Row &row, bool changesOnly) const
{
    PacketRow result;
    result.state = row.state;
    // A large change log packs a row for each change: no regrowth of its values on the way.
    result.values.reserve(m_fields.size());
    if (row.state == RowState::Modified)
        result.original.reserve(m_fields.size());
    for (const Field *field : m_fields) {
        if (!field->isData())
            continue;
        QVariant value = row.values.value(field->index());
        if (changesOnly && isPacket(value))
            value = QVariant::fromValue(packetChanges(value.value<DataPacket>()));
        result.values.append(value);
        if (row.state == RowState::Modified)
            result.original.append(
                isPacket(value) ? QVariant() : row.original.value(field->index()));
    }
    return result;
}

DataPacket ClientDataSet::data() const
{
    DataPacket packet;
    packet.fields = fieldDescs();
    // The row being inserted is left out until it is posted; deleted rows stay in, with their
    // state, so the packet carries the log.
    for (const auto &row : m_rows)
        if (row.get() != m_insertRow)
            packet.rows.append(packetRow(*row, false));
    return packet;
}

bool ClientDataSet::nestedChanges(const Row &row) const
{
    // Looks for nested packets only in rows that have values kept aside; any other row returns
    // false at once.
    if (!row.values.hasAside())
        return false;
    for (int i = 0; i < row.values.size(); ++i) {
        const QVariant value = row.values.value(i);
        if (isPacket(value) && value.value<DataPacket>().hasChanges())
            return true;
    }
    return false;
}

QVector<ClientDataSet::Row *> ClientDataSet::changedRows() const
{
    QVector<Row *> rows;
    for (const auto &row : m_rows) {
        if (row.get() == m_insertRow)
            continue;
        if (row->state == RowState::Unchanged && !nestedChanges(*row))
            continue;
        rows.append(row.get());
    }
    return rows;
}

DataPacket ClientDataSet::delta() const
{
    DataPacket packet;
    packet.fields = fieldDescs();
    packet.rows = storedDelta(changedRows())->rows();
    return packet;
}

void ClientDataSet::setData(const DataPacket &packet)
{
    // A detail is not closed. It drops a pending edit, loads the packet and writes it back, so the
    // master's row holds the new data.
    if (m_master) {
        // A detail's data lives in its master's row.
        if (m_state == DataSetState::Edit || m_state == DataSetState::Insert)
            cancel();
        loadPacket(packet);
        openWithRows();
        writeBackToMaster();
        return;
    }
    close();
    loadPacket(packet);
    openWithRows();
}

// --- Nested details

void ClientDataSet::setDataSetField(Field *masterField)
{
    // Rebinding drops the old master's connections and its registration. A null field leaves the
    // dataset unbound.
    if (m_master) {
        disconnect(m_master, nullptr, this, nullptr);
        m_master->m_details.removeAll(this);
    }
    m_masterField = masterField;
    m_master = masterField ? masterField->dataSet() : nullptr;
    if (!m_master)
        return;
    m_master->m_details.append(this);
    connect(m_master, &ClientDataSet::currentChanged, this, [this] { masterMoved(); });
    connect(m_master, &ClientDataSet::dataSetChanged, this, [this] { masterMoved(); });
    // A changed master row reloads the detail only when it is the master's current row.
    connect(m_master, &ClientDataSet::rowChanged, this, [this](int row) {
        if (m_master && row == m_master->currentRow())
            masterMoved();
    });
    if (m_master->isActive())
        masterMoved();
}

void ClientDataSet::masterMoved()
{
    // m_writingBack stops the master's signals, which a write-back itself sets off, from reloading
    // the detail halfway through.
    if (m_writingBack || !m_master)
        return;
    if (!m_master->isActive()) {
        close();
        return;
    }
    if (m_state == DataSetState::Edit || m_state == DataSetState::Insert)
        cancel();
    const QVariant value = m_masterField->value();
    DataPacket packet;
    if (isPacket(value))
        packet = value.value<DataPacket>();
    // The field descriptions come from the packet, then from the master field's nested
    // descriptions, then from the detail's own fields.
    if (packet.fields.isEmpty())
        packet.fields = m_masterField->m_nested;
    if (packet.fields.isEmpty())
        packet.fields = fieldDescs();
    // Set around the load, so any write-back the load sets off is skipped; it is cleared on
    // failure as well.
    m_loadingNested = true;
    try {
        loadPacket(packet);
        openWithRows();
    } catch (...) {
        m_loadingNested = false;
        throw;
    }
    m_loadingNested = false;
}

void ClientDataSet::writeBackToMaster()
{
    if (!m_master || m_loadingNested || !m_master->isActive())
        return;
    m_writingBack = true;
    try {
        m_master->writeNested(m_masterField, data());
    } catch (...) {
        m_writingBack = false;
        throw;
    }
    m_writingBack = false;
}

void ClientDataSet::writeNested(Field *field, const DataPacket &packet)
{
    const int column = field->index();
    // In Edit or Insert the packet goes into the edit buffer and is posted with the row. In Browse
    // the current row is unpacked, the column changed and the row packed again. With no current
    // row nothing happens.
    if (m_state == DataSetState::Edit || m_state == DataSetState::Insert) {
        if (column < 0 || column >= m_buffer.size())
            return;
        m_buffer[column] = QVariant::fromValue(packet);
    } else if (m_cursor >= 0 && m_cursor < m_view.size()) {
        QVector<QVariant> values = m_view[m_cursor]->values.unpack();
        if (column < 0 || column >= values.size())
            return;
        values[column] = QVariant::fromValue(packet);
        m_view[m_cursor]->values = values;
    } else {
        return;
    }
    notifyRowChanged(m_cursor);
    // Passes the change up: a master that is itself a detail writes its own data into its master
    // in turn.
    writeBackToMaster();
}

// --- Signals to the bound views

void ClientDataSet::notifyReset()
{
    // A new version makes the lookup hashes stale, so they are rebuilt on the next lookup.
    ++m_dataVersion;
    if (m_disableCount > 0) {
        m_resetPending = true;
        return;
    }
    emit dataSetChanged();
    emit currentChanged(m_cursor);
}

void ClientDataSet::notifyRowChanged(int row)
{
    ++m_dataVersion;
    if (m_disableCount > 0) {
        m_resetPending = true;
        return;
    }
    emit rowChanged(row);
}

void ClientDataSet::notifyRowInserted(int row)
{
    ++m_dataVersion;
    if (m_disableCount > 0) {
        m_resetPending = true;
        return;
    }
    emit rowInserted(row);
}

void ClientDataSet::notifyRowRemoved(int row)
{
    ++m_dataVersion;
    if (m_disableCount > 0) {
        m_resetPending = true;
        return;
    }
    emit rowRemoved(row);
}

void ClientDataSet::notifyCurrent()
{
    // A cursor move changes no data, so the version stays as it is.
    if (m_disableCount > 0) {
        m_resetPending = true;
        return;
    }
    emit currentChanged(m_cursor);
}

void ClientDataSet::disableControls()
{
    ++m_disableCount;
}

void ClientDataSet::enableControls()
{
    // An extra enable is ignored. Only the outermost enable, and only after a notify was held
    // back, emits one reset. Disable twice, change a row, enable once: nothing; enable again: one
    // dataSetChanged and one currentChanged.
    if (m_disableCount == 0)
        return;
    if (--m_disableCount == 0 && m_resetPending) {
        m_resetPending = false;
        emit dataSetChanged();
        emit currentChanged(m_cursor);
    }
}
