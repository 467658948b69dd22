#include "platform/remote/datapacket.h"

int DataPacket::fieldIndex(const QString &name) const
{
    for (int i = 0; i < fields.size(); ++i)
        if (fields[i].name.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

bool DataPacket::hasChanges() const
{
    for (const PacketRow &row : rows) {
        if (row.state != RowState::Unchanged)
            return true;
        for (const QVariant &value : row.values)
            if (value.metaType() == QMetaType::fromType<DataPacket>()
                && value.value<DataPacket>().hasChanges())
                return true;
    }
    return false;
}

DataPacket ApplyRequest::deltaPacket() const
{
    if (!deltaRows)
        return delta;
    DataPacket packet;
    packet.fields = delta.fields;
    packet.rows = deltaRows->rows();
    return packet;
}
