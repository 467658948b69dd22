#include "platform/dataset/clientdataset.h"
#include "platform/dataset/packetchanges.h"
#include "platform/remote/packetstream.h"

using dataset::isPacket;
using dataset::packetChanges;

// The rows of an apply written from their stored records: the common kinds from the bytes in
// place, the rest (and any text a QString would not give back unchanged) through the value
// the variant path packs, so the bytes are those of packetRow()'s rows.
class ClientDataSet::StoredDelta : public DeltaRowSource
{
public:
    StoredDelta(const ClientDataSet &dataSet, QVector<Row *> rows)
        : m_dataSet(dataSet)
        , m_rows(std::move(rows))
        , m_columns(dataSet.dataFieldIndexes())
    { }

    qsizetype count() const override { return m_rows.size(); }

    // A stored block is about the row's size in a message: a value's tag and offset take the
    // place of its head, and texts are UTF-8 in both. Dates are longer in the message, which
    // then grows as it goes.
    qsizetype sizeHint() const override
    {
        qsizetype bytes = 0;
        for (const Row *row : m_rows)
            bytes += 16 + row->values.byteSize() + row->original.byteSize();
        return bytes;
    }

    void write(wire::RowWriter &out) const override
    {
        for (const Row *row : m_rows) {
            out.beginRow(row->state, m_columns.size());
            for (int column : m_columns)
                writeValue(out, row->values, column);
            if (row->state != RowState::Modified)
                continue;
            out.beginOriginal(m_columns.size());
            for (int column : m_columns) {
                // A nested packet keeps its own log: its original travels as null.
                if (row->values.cell(column).kind == PackedRecord::Kind::Aside
                    && isPacket(row->values.value(column)))
                    out.null();
                else
                    writeStored(out, row->original, column);
            }
        }
    }

    QVector<PacketRow> rows() const override
    {
        QVector<PacketRow> packetRows;
        packetRows.reserve(m_rows.size());
        for (const Row *row : m_rows)
            packetRows.append(m_dataSet.packetRow(*row, true));
        return packetRows;
    }

private:
    static void writeValue(wire::RowWriter &out, const PackedRecord &record, int column)
    {
        const PackedRecord::Cell cell = record.cell(column);
        if (cell.kind != PackedRecord::Kind::Aside) {
            writeCell(out, record, column, cell);
            return;
        }
        const QVariant value = record.value(column);
        out.value(isPacket(value) ? QVariant::fromValue(packetChanges(value.value<DataPacket>()))
                                  : value);
    }

    static void writeStored(wire::RowWriter &out, const PackedRecord &record, int column)
    {
        writeCell(out, record, column, record.cell(column));
    }

    static void writeCell(wire::RowWriter &out, const PackedRecord &record, int column,
        const PackedRecord::Cell &cell)
    {
        switch (cell.kind) {
        case PackedRecord::Kind::Null:
            out.null();
            return;
        case PackedRecord::Kind::Text:
            if (!wire::isValidUtf8(cell.data, cell.length))
                break;
            out.text(cell.data, cell.length);
            return;
        case PackedRecord::Kind::Integer:
            out.integer(cell.integer());
            return;
        case PackedRecord::Kind::Float:
            out.real(cell.real());
            return;
        case PackedRecord::Kind::Decimal:
            out.decimal(Decimal(cell.integer(), cell.scale()));
            return;
        default:
            break;
        }
        out.value(record.value(column));
    }

    const ClientDataSet &m_dataSet;
    QVector<Row *> m_rows;
    QVector<int> m_columns;
};

std::shared_ptr<const DeltaRowSource> ClientDataSet::storedDelta(QVector<Row *> rows) const
{
    return std::make_shared<StoredDelta>(*this, std::move(rows));
}
