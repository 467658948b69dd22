#include "platform/dataset/packetchanges.h"

namespace dataset {

bool isPacket(const QVariant &value)
{
    return value.metaType() == QMetaType::fromType<DataPacket>();
}

namespace {

template <typename Visit> void forEachNested(PacketRow &row, Visit visit)
{
    for (QVariant &value : row.values)
        if (isPacket(value)) {
            DataPacket nested = value.value<DataPacket>();
            visit(nested);
            value = QVariant::fromValue(nested);
        }
}

bool nestedChanges(const PacketRow &row)
{
    for (const QVariant &value : row.values)
        if (isPacket(value) && value.value<DataPacket>().hasChanges())
            return true;
    return false;
}

} // namespace

int packetChangeCount(const DataPacket &packet)
{
    int count = 0;
    for (const PacketRow &row : packet.rows) {
        if (row.state != RowState::Unchanged)
            ++count;
        for (const QVariant &value : row.values)
            if (isPacket(value))
                count += packetChangeCount(value.value<DataPacket>());
    }
    return count;
}

DataPacket packetChanges(const DataPacket &packet)
{
    DataPacket changes;
    changes.fields = packet.fields;
    for (const PacketRow &row : packet.rows) {
        if (row.state == RowState::Unchanged && !nestedChanges(row))
            continue;
        PacketRow kept = row;
        forEachNested(kept, [](DataPacket &nested) { nested = packetChanges(nested); });
        changes.rows.append(kept);
    }
    return changes;
}

void mergePacket(DataPacket &packet)
{
    QVector<PacketRow> rows;
    for (PacketRow &row : packet.rows) {
        if (row.state == RowState::Deleted)
            continue;
        row.state = RowState::Unchanged;
        row.original.clear();
        forEachNested(row, [](DataPacket &nested) { mergePacket(nested); });
        rows.append(row);
    }
    packet.rows = rows;
}

void revertPacket(DataPacket &packet)
{
    QVector<PacketRow> rows;
    for (PacketRow &row : packet.rows) {
        if (row.state == RowState::Inserted)
            continue;
        if (row.state == RowState::Modified && row.original.size() == row.values.size()) {
            // Nested values keep their own log; the original holds none of them.
            for (int i = 0; i < row.values.size(); ++i)
                if (!isPacket(row.values[i]))
                    row.values[i] = row.original[i];
        }
        row.state = RowState::Unchanged;
        row.original.clear();
        forEachNested(row, [](DataPacket &nested) { revertPacket(nested); });
        rows.append(row);
    }
    packet.rows = rows;
}

} // namespace dataset
