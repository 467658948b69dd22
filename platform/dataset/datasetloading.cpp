// Loading rows into a dataset: from a whole packet, or row by row as an open's reply is read.
//
// Rows are converted and packed as they arrive, so that a large result is never held as a
// packet of QVariants beside the packed rows. The dataset itself changes only once every row has
// arrived: a failed open or refresh leaves it as it was.
#include "platform/dataset/clientdataset.h"

#include "platform/dataset/fieldvalues.h"
#include "platform/remote/packetstream.h"
#include "platform/remote/remoteconnection.h"

#include <array>
#include <atomic>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <exception>
#include <mutex>
#include <optional>
#include <thread>

using namespace dataset;

// Where each column of a packet goes: a persistent field, a plain field made for it, or
// nowhere (a calculated or lookup field of the same name hides it).
struct ClientDataSet::Layout
{
    QVector<FieldDesc> fields; // as the packet describes them
    QStringList names; // the column names, duplicates numbered
    QVector<int> columnOf; // per column: the record index, or -1 when hidden
    // Per record index, how a value is converted.
    QVector<FieldType> types;
    QVector<int> scales;
};

ClientDataSet::Layout ClientDataSet::planLayout(const QVector<FieldDesc> &fields) const
{
    Layout layout;
    layout.fields = fields;
    // Duplicate column names get "_1", "_2", ... as the server sends them in order.
    for (const FieldDesc &desc : fields) {
        QString name = desc.name;
        for (int n = 1; layout.names.contains(name, Qt::CaseInsensitive); ++n)
            name = desc.name + u'_' + QString::number(n);
        layout.names.append(name);
    }
    const int persistent = int(m_persistent.size());
    for (const auto &field : m_persistent) {
        layout.types.append(field->type());
        layout.scales.append(field->scale());
    }
    QVector<bool> mapped(persistent, false);
    layout.columnOf.fill(-1, fields.size());
    for (int i = 0; i < fields.size(); ++i) {
        int index = -1;
        for (int p = 0; p < persistent && index < 0; ++p)
            if (m_persistent[size_t(p)]->name().compare(layout.names[i], Qt::CaseInsensitive) == 0)
                index = p;
        if (index >= 0) {
            if (!m_persistent[size_t(index)]->isData())
                continue; // hidden
            mapped[index] = true;
            layout.columnOf[i] = index;
            continue;
        }
        layout.columnOf[i] = int(layout.types.size());
        layout.types.append(fields[i].type);
        layout.scales.append(fields[i].scale);
    }
    for (int i = 0; i < persistent; ++i)
        if (!mapped[i] && m_persistent[size_t(i)]->isData()) {
            const QString name = m_persistent[size_t(i)]->name();
            throw DataSetError(qualified(QStringLiteral("Field '%1' not found").arg(name)));
        }
    return layout;
}

void ClientDataSet::applyLayout(const Layout &layout, std::vector<std::unique_ptr<Row>> rows)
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

    const int persistent = int(m_persistent.size());
    for (int i = 0; i < layout.fields.size(); ++i) {
        const int column = layout.columnOf[i];
        if (column < 0)
            continue;
        const FieldDesc &desc = layout.fields[i];
        Field *field = nullptr;
        if (column < persistent) {
            field = m_persistent[size_t(column)].get();
        } else {
            const QString &name = layout.names[i];
            std::unique_ptr<Field> made;
            for (auto &old : previous)
                if (old && old->name() == name && old->type() == desc.type) {
                    made = std::move(old);
                    break;
                }
            if (!made)
                made = std::make_unique<Field>(this, name, desc.type, desc.size, FieldKind::Data);
            made->m_persistent = false;
            made->m_size = desc.size;
            made->m_scale = desc.scale;
            made->m_required = desc.required;
            made->m_readOnly = desc.readOnly;
            field = made.get();
            m_generated.push_back(std::move(made));
            m_fields.append(field);
        }
        field->m_key = desc.key;
        field->m_nested = desc.nested;
    }
    for (int i = 0; i < m_fields.size(); ++i)
        m_fields[i]->m_index = i;
    m_fieldNames.rebuild(m_fields);
    m_rows = std::move(rows);
}

// Converts and packs rows as they come, on threads of their own once a result is large, so that
// packing overlaps the reading of the next rows. The calculated fields of a handler are computed
// there too, as each row is packed, when the dataset opens anew and has no lookup fields; lookup
// fields, which read other datasets, and the calculation of a dataset being refreshed wait until
// the rows go in, on the dataset's own thread.
//
// The rows of an open's reply come as blocks, the rows of one message each, read and packed by
// those threads straight from the message's bytes: their texts go into the packed rows as the
// UTF-8 bytes that arrived, without a QString and a QVariant per cell on the way, and the
// thread that reads the reply only hands the messages on.
class ClientDataSet::Loader : public wire::RawRowReceiver
{
public:
    explicit Loader(ClientDataSet &dataSet)
        : m_dataSet(dataSet)
    {
        bool lookups = false;
        for (const auto &field : m_dataSet.m_persistent) {
            if (!field->isData())
                m_computed.append(field->index());
            if (field->kind() == FieldKind::Lookup)
                lookups = true;
        }
        m_calculateWhileLoading
            = !m_computed.isEmpty() && !lookups && m_dataSet.m_calcHandler && !m_dataSet.isActive();
    }

    // For an open: collect() builds the view too where it is every row in store order.
    void buildView()
    {
        m_buildsView = !m_dataSet.m_filtered && m_dataSet.m_indexFieldNames.isEmpty()
            && m_dataSet.m_indexName.isEmpty();
    }

    ~Loader() override
    {
        {
            std::lock_guard lock(m_mutex);
            m_abandoned = true;
        }
        stopPacking();
    }
    Loader(const Loader &) = delete;
    Loader &operator=(const Loader &) = delete;

    // From any thread: what still comes is dropped.
    void cancel() { m_cancelled = true; }

    void fields(const QVector<FieldDesc> &fields) override
    {
        m_layout = m_dataSet.planLayout(fields);
    }

    void row(PacketRow &source) override
    {
        throwIfCancelled();
        if (m_pending.isEmpty())
            m_pending.reserve(kBatchRows);
        m_pending.append(std::move(source));
        if (m_pending.size() >= kBatchRows)
            handOverPending();
    }

    // A raw row outside a block is packed at once, in its place among the others.
    void rawRow(RowState state, const wire::RawCell *cells, qsizetype count) override
    {
        throwIfCancelled();
        handOverPending();
        m_ready.push_back(packCells(state, cells, count, m_scratch));
    }

    bool takesRowBlocks() const override { return true; }

    void rowBlock(wire::RowBlock block) override
    {
        throwIfCancelled();
        handOverPending();
        // A small result is packed here, without a second thread.
        if (m_packers.empty() && block.rows < kBatchRows) {
            BlockPacker packer(*this, m_ready, m_scratch);
            wire::readRowBlock(block, packer);
            return;
        }
        handOver(Batch { {}, std::move(block) });
    }

    // Every row is packed before the connection's call returns, so that a block that does not
    // read fails that call as a bad reply.
    void endOfReply() override
    {
        handOverPending();
        placeReady();
        stopPacking();
        if (m_failure)
            std::rethrow_exception(m_failure);
    }

    // Once the reply is over, on the loading thread: every row is gathered in order.
    void collect()
    {
        endOfReply();
        // Without a filter or an order the view too (every row in store order), here rather
        // than on the dataset's thread. The rows themselves are not touched: a packed batch
        // knows whether all of its rows are shown.
        m_rows.reserve(size_t(m_handed));
        if (m_buildsView)
            m_view.reserve(m_handed);
        for (Packed &batch : m_packed)
            for (auto &row : batch.rows) {
                if (m_buildsView && (batch.allShown || row->state != RowState::Deleted))
                    m_view.append(row.get());
                m_rows.push_back(std::move(row));
            }
        m_packed.clear();
    }

    // The view collect() built; null where the dataset builds it.
    QVector<Row *> *view() { return m_buildsView ? &m_view : nullptr; }

    // On the dataset's thread: the fields and the rows go into the dataset.
    void apply()
    {
        m_dataSet.m_nextId = m_firstId + m_rows.size();
        m_dataSet.applyLayout(m_layout, std::move(m_rows));
        if (!m_computed.isEmpty() && (!m_calculateWhileLoading || m_calculationFailed))
            calculateStored();
    }

private:
    // Rows packed together; a result of fewer is packed without a second thread.
    static constexpr qsizetype kBatchRows = 256;
    // Batches waiting to be packed, at most: a slow packer holds up the reading instead of
    // letting unpacked rows pile up.
    static constexpr size_t kWaitingBatches = 6;
    // Packing costs more than reading: a few threads keep up with one reader.
    static constexpr unsigned kMostPackers = 3;

    // What packing one row needs, reused from row to row on one thread.
    struct Scratch
    {
        QVector<QVariant> values;
        std::vector<PackedRecord::Input> inputs;
        std::vector<QVariant> converted;
        // A decimal's stored form (mantissa, then scale) per column, for its input to point at.
        std::vector<std::array<char, sizeof(qint64) + 1>> decimals;
    };

    // Packs the rows of a block as they are read into rows.
    class BlockPacker : public wire::RawRowReceiver
    {
    public:
        BlockPacker(const Loader &loader, std::vector<std::unique_ptr<Row>> &rows, Scratch &scratch)
            : m_loader(loader)
            , m_rows(rows)
            , m_scratch(scratch)
        { }
        void fields(const QVector<FieldDesc> &) override { }
        void row(PacketRow &row) override
        {
            m_rows.push_back(m_loader.packValues(row, m_scratch.values));
        }
        void rawRow(RowState state, const wire::RawCell *cells, qsizetype count) override
        {
            m_rows.push_back(m_loader.packCells(state, cells, count, m_scratch));
        }

    private:
        const Loader &m_loader;
        std::vector<std::unique_ptr<Row>> &m_rows;
        Scratch &m_scratch;
    };

    struct Batch
    {
        QVector<PacketRow> rows;
        std::optional<wire::RowBlock> block; // without rows
        Bookmark firstId = 0; // of its first row
    };

    // The calculated and lookup fields of every stored row, on the reading thread: each row is
    // calculated from its stored record, whose data fields the handler reads from there, and
    // packed again with the computed values beside its other cells as they are stored.
    void calculateStored()
    {
        ClientDataSet &dataSet = m_dataSet;
        QVector<int> computed; // the calculated and lookup fields
        QVector<int> keys; // the data fields that lookup fields take their keys from
        for (const Field *field : std::as_const(dataSet.m_fields)) {
            if (field->isData())
                continue;
            computed.append(field->index());
            if (field->kind() != FieldKind::Lookup || !field->lookupDataSet())
                continue;
            for (const QString &name : field->keyFields().split(u';', Qt::SkipEmptyParts)) {
                const Field *key = dataSet.fieldByName(name.trimmed());
                if (key->isData() && !keys.contains(key->index()))
                    keys.append(key->index());
            }
        }
        const int width = int(dataSet.m_fields.size());
        QVector<QVariant> values(width);
        std::vector<PackedRecord::Input> inputs(static_cast<size_t>(width));
        std::vector<QVariant> aside(static_cast<size_t>(width));
        struct ReadReset
        {
            const PackedRecord *&record;
            ~ReadReset() { record = nullptr; }
        } reset { dataSet.m_readRecord };
        for (auto &row : dataSet.m_rows) {
            const PackedRecord &stored = row->values;
            for (int key : std::as_const(keys))
                values[key] = stored.value(key);
            dataSet.m_readRecord = &stored;
            dataSet.calculate(values);
            dataSet.m_readRecord = nullptr;
            for (int i = 0; i < width; ++i) {
                const PackedRecord::Cell cell = stored.cell(i);
                PackedRecord::Input &input = inputs[size_t(i)];
                if (cell.kind == PackedRecord::Kind::Integer) {
                    input = PackedRecord::Input::number(cell.integer());
                } else if (cell.kind == PackedRecord::Kind::Aside) {
                    aside[size_t(i)] = stored.value(i);
                    input = PackedRecord::Input::of(aside[size_t(i)]);
                } else {
                    input = { cell.kind, cell.data, cell.length, 0, nullptr };
                }
            }
            for (int i : std::as_const(computed))
                inputs[size_t(i)] = PackedRecord::Input::of(values[i]);
            row->values = PackedRecord(inputs.data(), width);
            for (int key : std::as_const(keys))
                values[key] = QVariant();
        }
    }

    // Rows packed together, in their place among the others.
    struct Packed
    {
        std::vector<std::unique_ptr<Row>> rows;
        bool allShown = true; // no deleted row among them
    };

    // The rows' bookmarks, from the first one's on, where they are packed: every row is touched
    // there anyway.
    static Packed stamped(std::vector<std::unique_ptr<Row>> rows, Bookmark first)
    {
        Packed packed { std::move(rows), true };
        for (auto &row : packed.rows) {
            row->id = first++;
            packed.allShown = packed.allShown && row->state != RowState::Deleted;
        }
        return packed;
    }

    // The rows packed on this thread take the next place, ahead of what comes after them.
    void placeReady()
    {
        if (m_ready.empty())
            return;
        Packed packed = stamped(std::exchange(m_ready, {}), m_firstId + m_handed);
        m_handed += qsizetype(packed.rows.size());
        std::lock_guard lock(m_mutex);
        m_packed.push_back(std::move(packed));
    }

    void handOverPending()
    {
        if (m_pending.isEmpty())
            return;
        if (m_packers.empty() && m_pending.size() < kBatchRows) {
            for (PacketRow &source : m_pending)
                m_ready.push_back(packValues(source, m_scratch.values));
            m_pending.clear();
            return;
        }
        handOver(Batch { std::exchange(m_pending, QVector<PacketRow>()), std::nullopt });
    }

    void handOver(Batch batch)
    {
        placeReady();
        if (m_packers.empty()) {
            const unsigned cores = std::thread::hardware_concurrency();
            const unsigned packers = cores > 4 ? kMostPackers : 1;
            for (unsigned i = 0; i < packers; ++i)
                m_packers.emplace_back([this] { packBatches(); });
        }
        batch.firstId = m_firstId + m_handed;
        m_handed += batch.block ? batch.block->rows : batch.rows.size();
        std::unique_lock lock(m_mutex);
        m_changed.wait(lock, [&] { return m_batches.size() < kWaitingBatches; });
        m_batches.push_back({ m_packed.size(), std::move(batch) });
        m_packed.emplace_back();
        m_changed.notify_all();
    }

    void packBatches()
    {
        Scratch scratch;
        for (;;) {
            std::pair<size_t, Batch> batch;
            {
                std::unique_lock lock(m_mutex);
                m_changed.wait(lock, [&] { return !m_batches.empty() || m_stop; });
                if (m_batches.empty())
                    return;
                batch = std::move(m_batches.front());
                m_batches.pop_front();
                m_changed.notify_all();
                if (m_failure || m_abandoned)
                    continue; // the rest is only drained
            }
            std::vector<std::unique_ptr<Row>> rows;
            try {
                if (const std::optional<wire::RowBlock> &block = batch.second.block) {
                    rows.reserve(size_t(block->rows));
                    BlockPacker packer(*this, rows, scratch);
                    wire::readRowBlock(*block, packer);
                    batch.second.block.reset(); // the message is free for the next reply
                } else {
                    rows.reserve(size_t(batch.second.rows.size()));
                    for (PacketRow &source : batch.second.rows)
                        rows.push_back(packValues(source, scratch.values));
                }
            } catch (...) {
                std::lock_guard lock(m_mutex);
                if (!m_failure)
                    m_failure = std::current_exception();
                continue;
            }
            Packed packed = stamped(std::move(rows), batch.second.firstId);
            std::lock_guard lock(m_mutex);
            m_packed[batch.first] = std::move(packed);
        }
    }

    void stopPacking()
    {
        if (m_packers.empty())
            return;
        {
            std::lock_guard lock(m_mutex);
            m_stop = true;
        }
        m_changed.notify_all();
        for (std::thread &packer : m_packers)
            packer.join();
        m_packers.clear();
    }

    // A row that came as values.
    std::unique_ptr<Row> packValues(PacketRow &source, QVector<QVariant> &values) const
    {
        auto row = std::make_unique<Row>();
        row->state = source.state;
        values.resize(m_layout.types.size());
        convert(source.values, values);
        if (calculatesWhileLoading())
            calculateRow(nullptr, values);
        row->values = values;
        if (source.state == RowState::Modified)
            row->original = convert(source.original, values);
        source = PacketRow();
        return row;
    }

    // A row that came as raw cells, one per column of the reply.
    std::unique_ptr<Row> packCells(
        RowState state, const wire::RawCell *cells, qsizetype count, Scratch &scratch) const
    {
        const int width = int(m_layout.types.size());
        std::vector<PackedRecord::Input> &inputs = scratch.inputs;
        std::vector<QVariant> &converted = scratch.converted;
        inputs.assign(size_t(width), PackedRecord::Input());
        converted.resize(size_t(width));
        scratch.decimals.resize(size_t(width));
        const qsizetype columns = qMin(count, m_layout.columnOf.size());
        for (qsizetype i = 0; i < columns; ++i) {
            const int column = m_layout.columnOf[i];
            if (column < 0)
                continue;
            const wire::RawCell &cell = cells[i];
            const FieldType type = m_layout.types[column];
            PackedRecord::Input &input = inputs[size_t(column)];
            QVariant &value = converted[size_t(column)];
            // The usual cases need no conversion; the others convert as a QVariant would.
            switch (cell.kind) {
            case wire::RawCell::Kind::Null:
                continue;
            case wire::RawCell::Kind::Text:
                if (type == FieldType::String || type == FieldType::Memo) {
                    input = PackedRecord::Input::text(cell.text, int(cell.length));
                    continue;
                }
                value = QString::fromUtf8(cell.text, cell.length);
                break;
            case wire::RawCell::Kind::Integer:
                if (type == FieldType::Integer) {
                    input = PackedRecord::Input::number(cell.integer);
                    continue;
                }
                value = cell.integer;
                break;
            case wire::RawCell::Kind::Decimal: {
                Decimal decimal(cell.integer, cell.scale);
                if (type != FieldType::Decimal) {
                    value = QVariant::fromValue(decimal);
                    break;
                }
                if (decimal.scale() != m_layout.scales[column])
                    decimal = decimal.rescaled(m_layout.scales[column]);
                if (!decimal.fitsInt64()) {
                    value = QVariant::fromValue(decimal);
                    input = PackedRecord::Input::of(value);
                    continue;
                }
                auto &stored = scratch.decimals[size_t(column)];
                const qint64 mantissa = qint64(decimal.mantissa());
                std::memcpy(stored.data(), &mantissa, sizeof mantissa);
                stored[sizeof mantissa] = char(decimal.scale());
                input = { PackedRecord::Kind::Decimal, stored.data(), int(stored.size()), 0,
                    nullptr };
                continue;
            }
            case wire::RawCell::Kind::Other:
                value = cell.other;
                if (value.isNull())
                    continue;
                if ((value.typeId() == QMetaType::QString
                        && (type == FieldType::String || type == FieldType::Memo))
                    || (value.typeId() == QMetaType::LongLong && type == FieldType::Integer)) {
                    input = PackedRecord::Input::of(value);
                    continue;
                }
                break;
            }
            value = convertValue(value, type, m_layout.scales[column]).value_or(QVariant());
            input = PackedRecord::Input::of(value);
        }
        if (calculatesWhileLoading())
            calculateRaw(inputs, converted);
        auto row = std::make_unique<Row>();
        row->state = state;
        row->values = PackedRecord(inputs.data(), width);
        return row;
    }

    void throwIfCancelled() const
    {
        if (m_cancelled)
            throw DataSetError(QStringLiteral("The open was cancelled"));
    }

    bool calculatesWhileLoading() const { return m_calculateWhileLoading && !m_calculationFailed; }

    // Runs the handler on one row; a failure leaves every row to the calculation after loading,
    // which meets it again where the operator sees it.
    bool calculateRow(const PackedRecord::Input *inputs, QVector<QVariant> &values) const
    {
        try {
            m_dataSet.calculateLoaded(inputs, values);
            return true;
        } catch (...) {
            m_calculationFailed = true;
            for (int i : std::as_const(m_computed))
                values[i] = QVariant(); // null again for the next calculation on this thread
            return false;
        }
    }

    // The calculated fields of a raw row before it is packed, from its inputs, which point at
    // the batch's bytes; the computed values join them as inputs of their own.
    void calculateRaw(
        std::vector<PackedRecord::Input> &inputs, std::vector<QVariant> &converted) const
    {
        thread_local QVector<QVariant> values;
        values.resize(m_layout.types.size());
        if (!calculateRow(inputs.data(), values))
            return;
        for (int i : std::as_const(m_computed)) {
            converted[size_t(i)] = std::exchange(values[i], QVariant());
            inputs[size_t(i)] = PackedRecord::Input::of(converted[size_t(i)]);
        }
    }

    // A value the server sent in another representation (SQLite has no declared type for an
    // expression) is coerced; one that has no such form stays null.
    const QVector<QVariant> &convert(const QVariantList &source, QVector<QVariant> &values) const
    {
        values.fill(QVariant());
        const int count = int(qMin(source.size(), m_layout.columnOf.size()));
        for (int i = 0; i < count; ++i) {
            const int column = m_layout.columnOf[i];
            const QVariant &value = source[i];
            if (column < 0 || value.isNull())
                continue;
            const FieldType type = m_layout.types[column];
            // The usual case needs no conversion.
            const int id = value.typeId();
            if ((id == QMetaType::QString && (type == FieldType::String || type == FieldType::Memo))
                || (id == QMetaType::LongLong && type == FieldType::Integer)) {
                values[column] = value;
                continue;
            }
            values[column]
                = convertValue(value, type, m_layout.scales[column]).value_or(QVariant());
        }
        return values;
    }

    ClientDataSet &m_dataSet;
    // The bookmark of the first row: no row is added to the dataset while it loads.
    const Bookmark m_firstId = m_dataSet.m_nextId;
    bool m_buildsView = false;
    QVector<Row *> m_view;
    QVector<int> m_computed; // the record indexes of the calculated and lookup fields
    bool m_calculateWhileLoading = false;
    mutable std::atomic<bool> m_calculationFailed = false;
    std::atomic<bool> m_cancelled = false;
    Layout m_layout;
    std::vector<std::unique_ptr<Row>> m_rows; // every row in order, once collected
    QVector<PacketRow> m_pending; // rows that came as values, not yet handed over
    std::vector<std::unique_ptr<Row>> m_ready; // packed on this thread, not yet placed
    Scratch m_scratch; // for packing on this thread

    std::vector<std::thread> m_packers;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::deque<std::pair<size_t, Batch>> m_batches; // with their place
    std::vector<Packed> m_packed; // per batch, in order
    qsizetype m_handed = 0; // rows placed or handed to the packers so far
    bool m_stop = false;
    bool m_abandoned = false; // the open failed: nothing more is packed
    std::exception_ptr m_failure; // a packer's, read once they have ended
};

void ClientDataSet::loadPacket(const DataPacket &packet)
{
    Loader loader(*this);
    loader.fields(packet.fields);
    for (PacketRow row : packet.rows)
        loader.row(row);
    loader.collect();
    loader.apply();
}

void ClientDataSet::fetch()
{
    Loader loader(*this);
    m_connection->openInto(m_provider, m_commandText, m_params, loader);
    loader.collect();
    loader.apply();
}

ClientDataSet::Opening::Opening(ClientDataSet &dataSet)
    : m_dataSet(dataSet)
    , m_loader(std::make_unique<Loader>(dataSet))
{
    m_loader->buildView();
}

ClientDataSet::Opening::~Opening() = default;

void ClientDataSet::Opening::load() noexcept
{
    m_previousRows.clear(); // before the new rows take their place
    try {
        m_dataSet.m_connection->openInto(
            m_dataSet.m_provider, m_dataSet.m_commandText, m_dataSet.m_params, *m_loader);
        m_loader->collect();
    } catch (...) {
        m_failure = std::current_exception();
    }
}

void ClientDataSet::Opening::cancel()
{
    m_loader->cancel();
}

void ClientDataSet::Opening::finish()
{
    if (m_failure)
        std::rethrow_exception(m_failure);
    m_loader->apply();
    m_dataSet.openWithRows(m_loader->view());
    emit m_dataSet.afterOpen();
}
