#pragma once

// Streaming forms of the packet codec, for the large replies of an open: the packet is written
// to and read from the CBOR bytes directly, without building the whole message as a tree
// first. The bytes are the same as those of packetcodec.h.

#include "platform/remote/datapacket.h"

#include <QByteArray>
#include <QCborMap>

#include <optional>

class QCborStreamWriter;

namespace wire {

void writeValue(QCborStreamWriter &writer, const QVariant &value);
void writePacket(QCborStreamWriter &writer, const DataPacket &packet);

// A message whose "packet" entry, when it has one, was read straight into a DataPacket; every
// other entry is in `entries`.
struct MessageWithPacket
{
    QCborMap entries;
    std::optional<DataPacket> packet;
};

// Parses one inflated message. Throws FrameError for anything not of the documented shape.
MessageWithPacket readMessageWithPacket(const QByteArray &cbor);

} // namespace wire
