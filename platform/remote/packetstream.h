#pragma once

// Streaming forms of the packet codec, for the large replies of an open: the packet is written
// to and read from the CBOR bytes directly, without building the whole message as a tree
// first. The bytes are the same as those of packetcodec.h.

#include "platform/remote/datapacket.h"

#include <QByteArray>
#include <QCborMap>
#include <QtEndian>

#include <cstring>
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

// An apply message: the entries of `before`, "requests" (the apply requests, their deltas
// written straight from the packets or by their DeltaRowSource), then the entries of `after`; the
// bytes of the same message built as a tree.
QByteArray encodeApplyMessage(
    const QCborMap &before, const QVector<ApplyRequest> &requests, const QCborMap &after);

// Whether the bytes are UTF-8 that a QString holds unchanged (no overlong forms, surrogates or
// code points past U+10FFFF, and no byte order mark in front).
bool isValidUtf8(const char *bytes, qsizetype length);

// The same, told inline for ASCII: most texts of rows are short codes, numbers and dates, and
// each row has dozens of them. The text's bytes are read in words that stay inside it, the last
// one overlapping the others, so that a short text takes one or two loads.
inline bool isValidRowText(const char *bytes, qsizetype length)
{
    quint64 bits = 0;
    if (length >= 8) {
        for (qsizetype i = 0; i + 8 <= length; i += 8)
            bits |= qFromUnaligned<quint64>(bytes + i);
        bits |= qFromUnaligned<quint64>(bytes + length - 8);
    } else if (length >= 4) {
        bits = qFromUnaligned<quint32>(bytes) | qFromUnaligned<quint32>(bytes + length - 4);
    } else if (length >= 2) {
        bits = qFromUnaligned<quint16>(bytes) | qFromUnaligned<quint16>(bytes + length - 2);
    } else if (length == 1) {
        bits = quint8(bytes[0]);
    }
    return (bits & 0x8080808080808080ULL) == 0 || isValidUtf8(bytes, length);
}

// Writes row items one value at a time, for a reply written straight from a database or a
// delta straight from a dataset's stored rows, without building a QVariant per cell. The bytes
// are those appendValue() writes for the same values.
class RowWriter
{
public:
    explicit RowWriter(QByteArray &out);
    ~RowWriter(); // the output has its true size again
    RowWriter(const RowWriter &) = delete;
    RowWriter &operator=(const RowWriter &) = delete;

    // An unchanged row of that many values, which follow.
    void beginRow(qsizetype values);
    // A row in that state; a modified row's values are followed by beginOriginal() and as
    // many original values.
    void beginRow(RowState state, qsizetype values);
    void beginOriginal(qsizetype values);
    void null();
    void integer(qint64 value);
    void real(double value);
    void bytes(const char *data, qsizetype length);
    // The bytes must be valid UTF-8 (see isValidUtf8).
    void text(const char *utf8, qsizetype length)
    {
        head(kTextMajor, quint64(length));
        std::memcpy(space(length), utf8, size_t(length));
        m_size += length;
    }
    // The text when its bytes are valid UTF-8 (isValidUtf8); else nothing, and false. The
    // bytes are checked where they come from: read back where they were just copied to, they
    // would wait for the copy's stores.
    bool validText(const char *utf8, qsizetype length)
    {
        if (!isValidRowText(utf8, length))
            return false;
        text(utf8, length);
        return true;
    }
    void decimal(const Decimal &value);
    void value(const QVariant &value);
    // The bytes written to the output so far, its own included.
    qsizetype size() const { return m_size; }

private:
    // Inline: a reply writes several of these for each of its millions of cells.
    char *space(qsizetype n)
    {
        if (m_out.size() - m_size < n)
            grow(n);
        return m_data + m_size;
    }
    void grow(qsizetype n);
    void head(quint8 major, quint64 value)
    {
        if (value < 24) {
            *space(1) = char((major << 5) | value);
            ++m_size;
            return;
        }
        longHead(major, value);
    }
    void longHead(quint8 major, quint64 value);
    static constexpr quint8 kTextMajor = 3; // CBOR's major type of a text string

    QByteArray &m_out;
    qsizetype m_size;
    char *m_data;
};

// A message whose rows were written by RowWriter: with fields, the first message of a reply
// ("packet" with those fields and the rows), without them a later one ("rows").
QByteArray encodeMessageWithRowItems(const QCborMap &entries, const QVector<FieldDesc> *fields,
    qsizetype count, const QByteArray &items);
// The same message up to its row items, which follow it.
QByteArray encodeRowItemsHead(
    const QCborMap &entries, const QVector<FieldDesc> *fields, qsizetype count);

// A message whose "packet" entry, when it has one, was read straight into a DataPacket; every
// other entry is in `entries`.
struct MessageWithPacket
{
    QCborMap entries;
    std::optional<DataPacket> packet;
};

// Parses one inflated message. Throws FrameError for anything not of the documented shape.
MessageWithPacket readMessageWithPacket(const QByteArray &cbor);

// One value of a row as read from a reply, for a receiver that stores rows without a QVariant
// per cell: a text as its UTF-8 bytes in the message, already known to be what a QString
// holds unchanged (a text that is not comes as a QString in `other`, as the QVariant path
// reads it), an integer as a number, a decimal of a 64-bit mantissa as its mantissa (in
// `integer`) and scale, any other value as a QVariant.
struct RawCell
{
    enum class Kind : quint8 { Null, Text, Integer, Decimal, Other };
    Kind kind = Kind::Null;
    const char *text = nullptr;
    qsizetype length = 0;
    qint64 integer = 0;
    int scale = 0; // of a Decimal
    QVariant other;
};

// The rows that end one message of a reply, not yet read: the message's bytes, kept alive by
// the block, from the first row on. A receiver may read them later, on another thread.
struct RowBlock
{
    QByteArray message;
    qsizetype offset = 0; // of the first row
    qsizetype rows = 0;
    qsizetype fieldCount = 0;
};

// A receiver that takes the rows without original values (all but modified rows) as raw cells
// instead of a PacketRow.
class RawRowReceiver : public PacketReceiver
{
public:
    // Whether rawRow() is to be called; row() gets every row otherwise.
    virtual bool takesRawRows() const { return true; }
    // The cells, one per field, are valid during the call only.
    virtual void rawRow(RowState state, const RawCell *cells, qsizetype count) = 0;
    // Whether the rows that end a message come as one rowBlock() instead of a call per row.
    virtual bool takesRowBlocks() const { return false; }
    // The receiver reads the block with readRowBlock(), now or later, in the order blocks came.
    virtual void rowBlock(RowBlock block) { Q_UNUSED(block); }
    // Once the whole reply is in: the blocks not yet read are read. A block that is not of the
    // documented shape throws FrameError here.
    virtual void endOfReply() { }
};

// Reads a block's rows to the receiver as ReplyReader reads them: raw cells for a raw receiver,
// a PacketRow for the other rows. Throws FrameError for anything not of the documented shape,
// bytes after the last row included.
void readRowBlock(const RowBlock &block, PacketReceiver &receiver);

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
