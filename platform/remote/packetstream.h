#pragma once

// Streaming forms of the packet codec, for the large replies of an open: the packet is written
// to and read from the CBOR bytes directly, without building the whole message as a tree
// first. The bytes are the same as those of packetcodec.h.

#include "platform/remote/datapacket.h"

#include <QByteArray>
#include <QCborMap>

#include <memory>
#include <optional>

namespace wire {

// Appends the CBOR of a value or a packet to out.
void appendValue(QByteArray &out, const QVariant &value);
void appendPacket(QByteArray &out, const DataPacket &packet);

// A whole message: the entries, then "packet". Throws FrameError for a value without a wire form.
QByteArray encodeMessageWithPacket(const QCborMap &entries, const DataPacket &packet);
// A later message of a reply in several: the entries, then "rows" with the batch's rows.
QByteArray encodeMessageWithRows(const QCborMap &entries, const DataPacket &batch);

// A message whose "packet" entry, when it has one, was read straight into a DataPacket; every
// other entry is in `entries`.
struct MessageWithPacket
{
    QCborMap entries;
    std::optional<DataPacket> packet;
};

// Parses one inflated message. Throws FrameError for anything not of the documented shape.
MessageWithPacket readMessageWithPacket(const QByteArray &cbor);

struct ReplyState;

// Reads the messages of one reply that may take several (wireprotocol.h): the packet's fields
// and every row, of the first message and of the later ones, go to the receiver as they are
// read, the texts of a column shared across messages.
class ReplyReader
{
public:
    explicit ReplyReader(PacketReceiver &receiver);
    ~ReplyReader();
    ReplyReader(const ReplyReader &) = delete;
    ReplyReader &operator=(const ReplyReader &) = delete;

    // Parses one inflated message; answers its other entries. Throws FrameError for anything
    // not of the documented shape (rows before the packet, a second packet).
    QCborMap read(const QByteArray &cbor);
    bool hasPacket() const;

private:
    std::unique_ptr<ReplyState> m_state;
};

} // namespace wire
