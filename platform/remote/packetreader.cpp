#include "platform/remote/decimalwire.h"
#include "platform/remote/packetstream.h"

#include "platform/remote/packetcodec.h"
#include "platform/remote/textshare.h"
#include "platform/remote/wireprotocol.h"

#include <QCborStreamReader>
#include <QDateTime>
#include <QtEndian>

#include <cstring>
#include <limits>
#include <utility>
#include <vector>

namespace wire {

struct ReplyState
{
    explicit ReplyState(PacketReceiver &r)
        : receiver(r)
    { }
    PacketReceiver &receiver;
    bool packetSeen = false;
    qsizetype fieldCount = 0;
    std::vector<TextShare> texts; // per column of the reply's packet
};

namespace {

// Deeper nesting than any data module has is a hostile message, not data.
constexpr int kMaxDepth = 32;

[[noreturn]] void malformed(const QString &what)
{
    throw FrameError(QStringLiteral("malformed message: %1").arg(what));
}

// Reads the message straight from its bytes. Every length is checked against the bytes that
// are left before it is used.
class Reader
{
public:
    explicit Reader(const QByteArray &cbor)
        : m_message(cbor)
        , m_p(reinterpret_cast<const uchar *>(cbor.constData()))
        , m_end(m_p + cbor.size())
    { }

    // The rows of a block, then the end of its message.
    void block(const RowBlock &rows, PacketReceiver &receiver)
    {
        if (rows.offset < 0 || rows.offset > m_end - m_p)
            malformed(QStringLiteral("message ends early"));
        m_p += rows.offset;
        rowItems(quint64(rows.rows), rows.fieldCount, 0, receiver, rawReceiver(receiver));
        end();
    }

    MessageWithPacket message()
    {
        MessageWithPacket out;
        const quint64 entries = head(5, "message");
        for (quint64 i = 0; i < entries; ++i) {
            const QString key = text("message key");
            if (key == key::packet)
                out.packet = packet(0);
            else
                out.entries.insert(key, item());
        }
        end();
        return out;
    }

    // One message of a reply that may take several: its packet and its rows go to the
    // receiver, and the texts of the columns stay shared from one message to the next.
    QCborMap replyMessage(ReplyState &state)
    {
        QCborMap out;
        const quint64 entries = head(5, "message");
        for (quint64 i = 0; i < entries; ++i) {
            const QString key = text("message key");
            // Rows that end the message may go to the receiver as a block, unread.
            const bool last = i + 1 == entries;
            if (key == key::packet) {
                if (state.packetSeen)
                    malformed(QStringLiteral("a second data packet in one reply"));
                packetInto(0, state.receiver, &state.texts, last);
                state.packetSeen = true;
                state.fieldCount = qsizetype(state.texts.size());
            } else if (key == key::rows) {
                if (!state.packetSeen)
                    malformed(QStringLiteral("rows before their data packet"));
                std::swap(m_texts, state.texts);
                try {
                    rows(state.fieldCount, 0, state.receiver, last);
                } catch (...) {
                    std::swap(m_texts, state.texts);
                    throw;
                }
                std::swap(m_texts, state.texts);
            } else {
                out.insert(key, item());
            }
        }
        end();
        return out;
    }

private:
    void end() const
    {
        if (m_p != m_end)
            malformed(QStringLiteral("bytes after the message"));
    }

    struct Head
    {
        quint8 major;
        quint8 info;
        quint64 value;
    };

    void need(quint64 count) const
    {
        if (quint64(m_end - m_p) < count)
            malformed(QStringLiteral("message ends early"));
    }

    Head readHead()
    {
        need(1);
        const quint8 initial = *m_p++;
        Head h { quint8(initial >> 5), quint8(initial & 0x1f), 0 };
        if (h.info < 24) {
            h.value = h.info;
        } else if (h.info == 24) {
            need(1);
            h.value = *m_p;
            m_p += 1;
        } else if (h.info == 25) {
            need(2);
            h.value = qFromBigEndian<quint16>(m_p);
            m_p += 2;
        } else if (h.info == 26) {
            need(4);
            h.value = qFromBigEndian<quint32>(m_p);
            m_p += 4;
        } else if (h.info == 27) {
            need(8);
            h.value = qFromBigEndian<quint64>(m_p);
            m_p += 8;
        } else if (h.major != 7) {
            // Both encoders of this protocol write definite lengths only.
            malformed(QStringLiteral("indefinite or reserved length"));
        }
        return h;
    }

    quint64 head(quint8 major, const char *what)
    {
        const Head h = readHead();
        if (h.major != major)
            malformed(QString::fromLatin1(what) + QStringLiteral(" has the wrong type"));
        return h.value;
    }

    // A text's UTF-8 bytes, left in the message.
    std::pair<const char *, qsizetype> rawText(quint64 length)
    {
        need(length);
        const char *start = reinterpret_cast<const char *>(m_p);
        m_p += length;
        return { start, qsizetype(length) };
    }

    QString text(const char *what)
    {
        const auto [start, length] = rawText(head(3, what));
        return QString::fromUtf8(start, length);
    }

    // Any item, through Qt's parser, for the small entries around the rows.
    QCborValue item()
    {
        QCborStreamReader reader(
            QByteArray::fromRawData(reinterpret_cast<const char *>(m_p), m_end - m_p));
        const QCborValue value = QCborValue::fromCbor(reader);
        if (reader.lastError() != QCborError::NoError)
            malformed(QStringLiteral("CBOR: %1").arg(reader.lastError().toString()));
        m_p += reader.currentOffset();
        return value;
    }

    qint64 integer(const Head &h)
    {
        if (h.value > quint64(std::numeric_limits<qint64>::max()))
            malformed(QStringLiteral("integer out of range"));
        return h.major == 0 ? qint64(h.value) : -1 - qint64(h.value);
    }

    qint64 integer(const char *what)
    {
        const Head h = readHead();
        if (h.major > 1)
            malformed(QString::fromLatin1(what) + QStringLiteral(" is not an integer"));
        return integer(h);
    }

    // An integer, or a bignum when the mantissa is wider than 64 bits.
    Decimal::Mantissa decimalMantissa()
    {
        const Head h = readHead();
        if (h.major <= 1)
            return integer(h);
        if (h.major != 6 || (h.value != 2 && h.value != 3))
            malformed(QStringLiteral("decimal mantissa is not an integer"));
        const auto [start, length] = rawText(head(2, "decimal mantissa"));
        const auto mantissa = mantissaOfBignum(h.value == 3, start, length);
        if (!mantissa)
            malformed(QStringLiteral("decimal mantissa out of range"));
        return *mantissa;
    }

    QVariant value(int depth)
    {
        const Head h = readHead();
        switch (h.major) {
        case 0:
        case 1:
            return QVariant(integer(h));
        case 2: {
            const auto [start, length] = rawText(h.value);
            return QByteArray(start, length);
        }
        case 3: {
            const auto [start, length] = rawText(h.value);
            return QString::fromUtf8(start, length);
        }
        case 4: {
            if (depth >= kMaxDepth)
                malformed(QStringLiteral("nested too deeply"));
            need(h.value);
            QVariantList list;
            list.reserve(qsizetype(h.value));
            for (quint64 i = 0; i < h.value; ++i)
                list.append(value(depth + 1));
            return list;
        }
        case 5:
            m_p = start(h);
            return QVariant::fromValue(packet(depth + 1));
        case 6:
            return tagged(h.value);
        default:
            return simple(h);
        }
    }

    // Steps back to an item's first byte, for readers that take the whole item.
    const uchar *start(const Head &h) const
    {
        qsizetype size = 1;
        if (h.info == 24)
            size = 2;
        else if (h.info == 25)
            size = 3;
        else if (h.info == 26)
            size = 5;
        else if (h.info == 27)
            size = 9;
        return m_p - size;
    }

    QVariant tagged(quint64 tag)
    {
        if (tag == 4) {
            if (head(4, "decimal fraction") != 2)
                malformed(
                    QStringLiteral("decimal fraction needs an integer exponent and mantissa"));
            const qint64 exponent = integer("decimal exponent");
            const Decimal::Mantissa mantissa = decimalMantissa();
            if (exponent > 0 || exponent < kMinDecimalExponent)
                malformed(QStringLiteral("decimal exponent out of range"));
            try {
                return QVariant::fromValue(Decimal(mantissa, int(-exponent)));
            } catch (const DecimalOverflow &) {
                malformed(QStringLiteral("decimal mantissa out of range"));
            }
        }
        if (tag == 0) {
            const QDateTime stamp = QDateTime::fromString(text("date-time"), Qt::ISODateWithMs);
            if (!stamp.isValid())
                malformed(QStringLiteral("date-time text"));
            return stamp.toLocalTime();
        }
        malformed(QStringLiteral("unsupported tag %1").arg(tag));
    }

    QVariant simple(const Head &h)
    {
        switch (h.info) {
        case 20:
            return false;
        case 21:
            return true;
        case 22:
        case 23:
            return QVariant();
        case 25: {
            // The head read the two bytes as an integer; they are the half-precision bits.
            qfloat16 half;
            const quint16 bits = quint16(h.value);
            std::memcpy(static_cast<void *>(&half), &bits, sizeof bits);
            return double(half);
        }
        case 26: {
            float number;
            const quint32 bits = quint32(h.value);
            std::memcpy(&number, &bits, sizeof bits);
            return double(number);
        }
        case 27: {
            double number;
            const quint64 bits = h.value;
            std::memcpy(&number, &bits, sizeof bits);
            return number;
        }
        default:
            malformed(QStringLiteral("unsupported simple value %1").arg(h.info));
        }
    }

    // Equal texts in the same column share one string, so a column of repeated codes, names
    // and dates costs one string per distinct text, not one per row.
    QVariant cell(qsizetype column, int depth)
    {
        if (m_p < m_end && (*m_p >> 5) == 3) {
            const auto [start, length] = rawText(readHead().value);
            if (size_t(column) < m_texts.size())
                return m_texts[size_t(column)].text(start, length);
            return QString::fromUtf8(start, length);
        }
        return value(depth);
    }

    QVariantList values(qsizetype expected, int depth)
    {
        const quint64 count = head(4, "value list");
        if (count != quint64(expected))
            malformed(QStringLiteral("row has %1 values for %2 fields").arg(count).arg(expected));
        QVariantList out;
        out.reserve(expected);
        for (qsizetype i = 0; i < expected; ++i)
            out.append(cell(i, depth));
        return out;
    }

    DataPacket packet(int depth)
    {
        PacketCollector collector;
        packetInto(depth, collector, nullptr, false);
        return std::move(collector.packet);
    }

    // The packet's fields, then its rows one by one, to the receiver. With keep, the texts of
    // its columns are left there for more rows of the same packet. With last, the packet ends
    // the message.
    void packetInto(int depth, PacketReceiver &receiver, std::vector<TextShare> *keep, bool last)
    {
        if (depth >= kMaxDepth)
            malformed(QStringLiteral("nested too deeply"));
        const quint64 entries = head(5, "data packet");
        if (entries != 2 || text("packet key") != QStringLiteral("f"))
            malformed(QStringLiteral("data packet needs fields, then rows"));
        const QVector<FieldDesc> fields = decodeFields(item());
        if (text("packet key") != QStringLiteral("r"))
            malformed(QStringLiteral("data packet needs fields, then rows"));
        receiver.fields(fields);

        // A nested packet has columns of its own.
        std::vector<TextShare> outer
            = std::exchange(m_texts, std::vector<TextShare>(size_t(fields.size())));
        try {
            rows(fields.size(), depth, receiver, last);
        } catch (...) {
            m_texts = std::move(outer);
            throw;
        }
        if (keep)
            *keep = std::exchange(m_texts, std::move(outer));
        else
            m_texts = std::move(outer);
    }

    // A decimal fraction of an integer exponent in range and a 64-bit mantissa, as its parts;
    // false, and nothing read, for any other item, which value() then reads (and refuses).
    bool rawDecimal(RawCell &cell)
    {
        const uchar *const at = m_p;
        if (m_end - m_p < 2 || m_p[1] != 0x82) // an array of exponent and mantissa
            return false;
        m_p += 2;
        const Head exponent = readHead();
        if (exponent.major > 1) {
            m_p = at;
            return false;
        }
        const qint64 e = integer(exponent);
        if (e > 0 || e < kMinDecimalExponent) {
            m_p = at;
            return false;
        }
        const Head mantissa = readHead();
        if (mantissa.major > 1) {
            m_p = at;
            return false;
        }
        cell.kind = RawCell::Kind::Decimal;
        cell.integer = integer(mantissa);
        cell.scale = int(-e);
        return true;
    }

    // A row's values as raw cells, texts left in the message.
    void rawValues(qsizetype expected, int depth)
    {
        const quint64 count = head(4, "value list");
        if (count != quint64(expected))
            malformed(QStringLiteral("row has %1 values for %2 fields").arg(count).arg(expected));
        if (qsizetype(m_cells.size()) < expected)
            m_cells.resize(size_t(expected));
        for (qsizetype i = 0; i < expected; ++i) {
            RawCell &cell = m_cells[size_t(i)];
            need(1);
            const quint8 initial = *m_p;
            const quint8 major = initial >> 5;
            // Short texts and small integers, the most of a row, have their value in the head.
            const quint8 info = initial & 0x1f;
            if (major == 3) {
                quint64 size = info;
                if (info < 24)
                    ++m_p;
                else
                    size = readHead().value;
                const auto [start, length] = rawText(size);
                if (isValidRowText(start, length)) {
                    cell.kind = RawCell::Kind::Text;
                    cell.text = start;
                    cell.length = length;
                } else {
                    // The replacement characters of the QVariant path.
                    cell.kind = RawCell::Kind::Other;
                    cell.other = QString::fromUtf8(start, length);
                }
            } else if (major == 0 && info < 24) {
                ++m_p;
                cell.kind = RawCell::Kind::Integer;
                cell.integer = info;
            } else if (major <= 1) {
                cell.kind = RawCell::Kind::Integer;
                cell.integer = integer(readHead());
            } else if (initial == 0xf6 || initial == 0xf7) { // null, undefined
                ++m_p;
                cell.kind = RawCell::Kind::Null;
            } else if (initial != 0xc4 || !rawDecimal(cell)) { // 0xc4: a decimal fraction
                cell.kind = RawCell::Kind::Other;
                cell.other = value(depth);
            }
        }
    }

    static RawRowReceiver *rawReceiver(PacketReceiver &receiver)
    {
        auto *raw = dynamic_cast<RawRowReceiver *>(&receiver);
        return raw && raw->takesRawRows() ? raw : nullptr;
    }

    // With last, the rows end the message: a receiver that takes blocks gets them unread.
    void rows(qsizetype fieldCount, int depth, PacketReceiver &receiver, bool last = false)
    {
        const quint64 count = head(4, "row list");
        need(count); // every row takes at least one byte
        RawRowReceiver *raw = rawReceiver(receiver);
        if (raw && last && depth == 0 && raw->takesRowBlocks()) {
            const auto *begin = reinterpret_cast<const uchar *>(m_message.constData());
            raw->rowBlock({ m_message, qsizetype(m_p - begin), qsizetype(count), fieldCount });
            m_p = m_end;
            return;
        }
        rowItems(count, fieldCount, depth, receiver, raw);
    }

    void rowItems(quint64 count, qsizetype fieldCount, int depth, PacketReceiver &receiver,
        RawRowReceiver *raw)
    {
        PacketRow row;
        for (quint64 r = 0; r < count; ++r) {
            const quint64 size = head(4, "row");
            if (size < 2)
                malformed(QStringLiteral("row needs a state and values"));
            const qint64 state = integer("row state");
            if (state < 0 || state > qint64(RowState::Deleted))
                malformed(QStringLiteral("unknown row state %1").arg(state));
            row.state = RowState(state);
            if (raw && row.state != RowState::Modified) {
                rawValues(fieldCount, depth);
                if (size != 2u)
                    malformed(QStringLiteral("row has extra entries"));
                raw->rawRow(row.state, m_cells.data(), fieldCount);
                continue;
            }
            row.values = values(fieldCount, depth);
            row.original.clear();
            if (row.state == RowState::Modified) {
                if (size < 3)
                    malformed(QStringLiteral("modified row lacks its original values"));
                row.original = values(fieldCount, depth);
            }
            if (size != (row.state == RowState::Modified ? 3u : 2u))
                malformed(QStringLiteral("row has extra entries"));
            receiver.row(row);
        }
    }

    const QByteArray &m_message;
    const uchar *m_p;
    const uchar *m_end;
    std::vector<TextShare> m_texts; // per column of the packet being read
    std::vector<RawCell> m_cells; // one row's, for a raw receiver
};

} // namespace

MessageWithPacket readMessageWithPacket(const QByteArray &cbor)
{
    return Reader(cbor).message();
}

ReplyReader::ReplyReader(PacketReceiver &receiver)
    : m_state(std::make_unique<ReplyState>(receiver))
{ }

ReplyReader::~ReplyReader() = default;

QCborMap ReplyReader::read(const QByteArray &cbor)
{
    return Reader(cbor).replyMessage(*m_state);
}

void readRowBlock(const RowBlock &block, PacketReceiver &receiver)
{
    Reader(block.message).block(block, receiver);
}

bool ReplyReader::hasPacket() const
{
    return m_state->packetSeen;
}

} // namespace wire
