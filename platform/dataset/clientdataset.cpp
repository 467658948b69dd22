#include "platform/dataset/clientdataset.h"

#include "platform/dataset/fieldvalues.h"
#include "platform/dataset/filterexpression.h"
#include "platform/dataset/packetchanges.h"
#include "platform/remote/remoteconnection.h"

using namespace dataset;

ClientDataSet::ClientDataSet(const QString &name, QObject *parent)
    : QObject(parent)
{
    setObjectName(name);
}

ClientDataSet::~ClientDataSet()
{
    if (m_master)
        m_master->m_details.removeAll(this);
    for (ClientDataSet *detail : std::as_const(m_details))
        detail->m_master = nullptr;
}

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

void ClientDataSet::setState(DataSetState state)
{
    if (m_state == state)
        return;
    m_state = state;
    emit stateChanged();
}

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
    if (isActive())
        throw DataSetError(qualified(QStringLiteral("Cannot add fields to an open dataset")));
    if (findField(name))
        throw DataSetError(qualified(QStringLiteral("Duplicate field name '%1'").arg(name)));
    m_persistent.push_back(std::make_unique<Field>(this, name, type, size, kind));
    Field *field = m_persistent.back().get();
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
    for (Field *field : m_fields)
        if (field->name().compare(name, Qt::CaseInsensitive) == 0)
            return field;
    return nullptr;
}

Field *ClientDataSet::fieldByName(const QString &name) const
{
    if (Field *field = findField(name))
        return field;
    throw DataSetError(qualified(QStringLiteral("Field '%1' not found").arg(name)));
}

void ClientDataSet::resetFields()
{
    m_fields.clear();
    for (const auto &field : m_persistent)
        m_fields.append(field.get());
    for (int i = 0; i < m_fields.size(); ++i)
        m_fields[i]->m_index = i;
}

QVector<int> ClientDataSet::dataFieldIndexes() const
{
    QVector<int> indexes;
    for (const Field *field : m_fields)
        if (field->isData())
            indexes.append(field->index());
    return indexes;
}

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

// --- Loading

void ClientDataSet::loadPacket(const DataPacket &packet)
{
    // Fields of earlier openings stay alive, so that pointers a window took keep working
    // across a refresh with the same layout.
    std::vector<std::unique_ptr<Field>> previous = std::move(m_generated);
    m_generated.clear();
    resetFields();
    m_rows.clear();
    m_view.clear();
    m_cursor = -1;
    m_insertRow = nullptr;

    // Duplicate column names get "_1", "_2", ... as the server sends them in order.
    QStringList names;
    for (const FieldDesc &desc : packet.fields) {
        QString name = desc.name;
        for (int n = 1; names.contains(name, Qt::CaseInsensitive); ++n)
            name = desc.name + u'_' + QString::number(n);
        names.append(name);
    }

    QVector<int> columnOf(packet.fields.size(), -1);
    QVector<bool> mapped(m_fields.size(), false);
    QVector<Field *> extra;
    for (int i = 0; i < packet.fields.size(); ++i) {
        const FieldDesc &desc = packet.fields[i];
        Field *field = findField(names[i]);
        if (field && !field->isData())
            continue; // a calculated or lookup field of the same name hides the column
        if (!field) {
            std::unique_ptr<Field> made;
            for (auto &old : previous)
                if (old && old->name() == names[i] && old->type() == desc.type) {
                    made = std::move(old);
                    break;
                }
            if (!made)
                made = std::make_unique<Field>(
                    this, names[i], desc.type, desc.size, FieldKind::Data);
            made->m_persistent = false;
            made->m_size = desc.size;
            made->m_scale = desc.scale;
            made->m_required = desc.required;
            made->m_readOnly = desc.readOnly;
            field = made.get();
            m_generated.push_back(std::move(made));
            extra.append(field);
            columnOf[i] = -2 - int(extra.size() - 1);
        } else {
            mapped[field->index()] = true;
            columnOf[i] = field->index();
        }
        field->m_key = desc.key;
        field->m_nested = desc.nested;
    }
    for (int i = 0; i < mapped.size(); ++i)
        if (!mapped[i] && m_fields[i]->isData()) {
            const QString name = m_fields[i]->name();
            throw DataSetError(qualified(QStringLiteral("Field '%1' not found").arg(name)));
        }
    for (Field *field : extra)
        m_fields.append(field);
    for (int i = 0; i < m_fields.size(); ++i)
        m_fields[i]->m_index = i;
    for (int &column : columnOf)
        if (column <= -2)
            column = int(m_persistent.size()) + (-2 - column);

    const int count = int(m_fields.size());
    auto convertRow = [&](const QVariantList &source) {
        QVector<QVariant> values(count);
        for (int i = 0; i < source.size() && i < columnOf.size(); ++i) {
            const int column = columnOf[i];
            if (column < 0)
                continue;
            const Field *field = m_fields[column];
            // A value the server sent in another representation (SQLite has no declared
            // type for an expression) is coerced; one that has no such form stays null.
            values[column]
                = convertValue(source[i], field->type(), field->scale()).value_or(QVariant());
        }
        return values;
    };
    m_rows.reserve(packet.rows.size());
    for (const PacketRow &source : packet.rows) {
        auto row = std::make_unique<Row>();
        row->state = source.state;
        row->id = m_nextId++;
        QVector<QVariant> values = convertRow(source.values);
        calculate(values);
        row->values = values;
        if (source.state == RowState::Modified)
            row->original = convertRow(source.original);
        m_rows.push_back(std::move(row));
    }
}

void ClientDataSet::openWithRows()
{
    try {
        bindFilter();
        sortKeys();
    } catch (...) {
        m_rows.clear();
        resetFields();
        throw;
    }
    setState(DataSetState::Browse);
    rebuildView(nullptr, 0);
    m_bof = true;
    m_eof = m_view.isEmpty();
    notifyReset();
}

void ClientDataSet::open()
{
    if (isActive())
        return;
    if (m_master) {
        masterMoved();
        return;
    }
    emit beforeOpen();
    if (!m_connection)
        throw DataSetError(qualified(QStringLiteral("Missing data provider or data packet")));
    const DataPacket packet = m_connection->open(m_provider, m_commandText, m_params);
    loadPacket(packet);
    openWithRows();
    emit afterOpen();
}

void ClientDataSet::close()
{
    if (!isActive())
        return;
    if (m_state == DataSetState::Insert || m_state == DataSetState::Edit)
        cancel();
    m_rows.clear();
    m_view.clear();
    m_cursor = -1;
    m_bof = m_eof = true;
    m_insertRow = nullptr;
    resetFields();
    setState(DataSetState::Inactive);
    notifyReset();
    emit afterClose();
}

void ClientDataSet::refresh()
{
    checkActive();
    if (m_master) {
        masterMoved();
        return;
    }
    checkBrowseMode();
    if (changeCount() > 0)
        throw DataSetError(qualified(QStringLiteral("Must apply updates before refreshing data")));
    if (!m_connection)
        throw DataSetError(qualified(QStringLiteral("Missing data provider or data packet")));
    const DataPacket packet = m_connection->open(m_provider, m_commandText, m_params);
    const int position = m_cursor;
    loadPacket(packet);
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

void ClientDataSet::emptyDataSet()
{
    checkActive();
    if (m_state == DataSetState::Edit || m_state == DataSetState::Insert)
        cancel();
    m_rows.clear();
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
    for (const auto &row : m_rows)
        if (row.get() != m_insertRow)
            packet.rows.append(packetRow(*row, false));
    return packet;
}

bool ClientDataSet::nestedChanges(const Row &row) const
{
    if (!row.values.hasAside())
        return false;
    for (int i = 0; i < row.values.size(); ++i) {
        const QVariant value = row.values.value(i);
        if (isPacket(value) && value.value<DataPacket>().hasChanges())
            return true;
    }
    return false;
}

DataPacket ClientDataSet::collectChanges(QVector<Row *> *rows) const
{
    DataPacket packet;
    packet.fields = fieldDescs();
    for (const auto &row : m_rows) {
        if (row.get() == m_insertRow)
            continue;
        if (row->state == RowState::Unchanged && !nestedChanges(*row))
            continue;
        packet.rows.append(packetRow(*row, true));
        if (rows)
            rows->append(row.get());
    }
    return packet;
}

DataPacket ClientDataSet::delta() const
{
    return collectChanges(nullptr);
}

void ClientDataSet::setData(const DataPacket &packet)
{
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
    connect(m_master, &ClientDataSet::rowChanged, this, [this](int row) {
        if (m_master && row == m_master->currentRow())
            masterMoved();
    });
    if (m_master->isActive())
        masterMoved();
}

void ClientDataSet::masterMoved()
{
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
    if (packet.fields.isEmpty())
        packet.fields = m_masterField->m_nested;
    if (packet.fields.isEmpty())
        packet.fields = fieldDescs();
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
    writeBackToMaster();
}

// --- Signals to the bound views

void ClientDataSet::notifyReset()
{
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
    if (m_disableCount == 0)
        return;
    if (--m_disableCount == 0 && m_resetPending) {
        m_resetPending = false;
        emit dataSetChanged();
        emit currentChanged(m_cursor);
    }
}
