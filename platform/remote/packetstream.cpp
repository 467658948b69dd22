/*
 * Writes and reads CBOR messages that carry a DataPacket directly as bytes. On the read side, the
 * local Reader walks a QCborStreamReader over one message. message() sends the "packet" key to
 * packet(), which reads the fields and then the rows. Each row's cells go through cell(), which
 * lets equal texts in a column share one string through m_lastRaw and m_lastText. On the write
 * side, appendHead() writes CBOR heads in their shortest form, appendValue() picks an encoding by
 * QVariant type, and appendPacket() writes the same "f" then "r" shape that packet() expects.
 * Every shape or stream error on reading ends in FrameError through malformed().
 */
#include "platform/remote/packetstream.h"

#include "platform/remote/packetcodec.h"
#include "platform/remote/wireprotocol.h"

#include <QCborStreamReader>
#include <QDateTime>
#include <QStringEncoder>
#include <QtEndian>

#include <vector>

#include <utility>

namespace wire {

namespace {

// CBOR tag 0 marks a date-time text and tag 4 a decimal fraction [exponent, mantissa]; value() and
// appendValue() use them.
constexpr QCborTag kDateTimeText = QCborTag(0);
constexpr QCborTag kDecimalFraction = QCborTag(4);

// Every decode failure ends here; being [[noreturn]] lets value() end after the call without a
// return.
[[noreturn]] void malformed(const QString &what)
{
    throw FrameError(QStringLiteral("malformed message: %1").arg(what));
}

class Reader
{
public:
    explicit Reader(const QByteArray &cbor)
        : m_reader(cbor)
    { }

    // Keys must be texts; any entry other than "packet" is decoded as a tree value, and a repeated
    // key overwrites the earlier one through insert. Without a "packet" key, out.packet stays
    // empty.
    MessageWithPacket message()
    {
        MessageWithPacket out;
        if (!m_reader.isMap())
            malformed(QStringLiteral("message is not a CBOR map"));
        enter();
        while (m_reader.hasNext()) {
            if (!m_reader.isString())
                malformed(QStringLiteral("message key is not a text"));
            const QString key = text();
            if (key == key::packet) {
                out.packet = packet();
            } else {
                out.entries.insert(key, QCborValue::fromCbor(m_reader));
                // fromCbor reports bad input through the reader's error instead of throwing, so
                // check() turns that into FrameError.
                check();
            }
        }
        leave();
        return out;
    }

private:
    void check()
    {
        if (m_reader.lastError() != QCborError::NoError)
            malformed(QStringLiteral("CBOR: %1").arg(m_reader.lastError().toString()));
    }
    void enter()
    {
        if (!m_reader.enterContainer())
            check();
    }
    void leave()
    {
        // hasNext() also answers false after a stream error, so a loop can end early on corrupt
        // bytes; checking before leaving reports that error rather than a misleading container
        // one.
        check();
        if (!m_reader.leaveContainer())
            check();
    }

    QString text()
    {
        QString out;
        auto chunk = m_reader.readString();
        // Text may come in several chunks when its length is indefinite; the loop stops at
        // EndOfString or Error.
        while (chunk.status == QCborStreamReader::Ok) {
            out += chunk.data;
            chunk = m_reader.readString();
        }
        if (chunk.status == QCborStreamReader::Error)
            check();
        return out;
    }

    QByteArray bytes()
    {
        QByteArray out;
        auto chunk = m_reader.readByteArray();
        while (chunk.status == QCborStreamReader::Ok) {
            out += chunk.data;
            chunk = m_reader.readByteArray();
        }
        if (chunk.status == QCborStreamReader::Error)
            check();
        return out;
    }

    qint64 integer(const char *what)
    {
        if (!m_reader.isInteger())
            malformed(QString::fromLatin1(what) + QStringLiteral(" is not an integer"));
        const qint64 value = qint64(m_reader.toInteger());
        m_reader.next();
        check();
        return value;
    }

    QVariant value()
    {
        switch (m_reader.type()) {
        case QCborStreamReader::UnsignedInteger:
        case QCborStreamReader::NegativeInteger:
            return QVariant(integer("value"));
        case QCborStreamReader::String:
            return text();
        case QCborStreamReader::ByteArray:
            return bytes();
        case QCborStreamReader::Float16:
        case QCborStreamReader::Float:
        case QCborStreamReader::Double: {
            // Half and single floats are widened to double, so every float comes back as a double
            // QVariant.
            const double number = m_reader.isDouble()
                ? m_reader.toDouble()
                : (m_reader.isFloat() ? double(m_reader.toFloat()) : double(m_reader.toFloat16()));
            m_reader.next();
            return number;
        }
        case QCborStreamReader::SimpleType: {
            const QCborSimpleType simple = m_reader.toSimpleType();
            m_reader.next();
            // Simple values other than true, false, null and undefined fall through to the
            // unsupported-type error.
            if (simple == QCborSimpleType::False || simple == QCborSimpleType::True)
                return simple == QCborSimpleType::True;
            if (simple == QCborSimpleType::Null || simple == QCborSimpleType::Undefined)
                return QVariant();
            break;
        }
        case QCborStreamReader::Array: {
            QVariantList list;
            enter();
            while (m_reader.hasNext())
                list.append(value());
            leave();
            return list;
        }
        case QCborStreamReader::Map:
            // A map among the values is read as a nested packet, with its own column cache (see
            // packet()).
            return QVariant::fromValue(packet());
        case QCborStreamReader::Tag: {
            const QCborTag tag = m_reader.toTag();
            // After a tag, next() moves to the item the tag applies to.
            m_reader.next();
            if (tag == kDecimalFraction)
                return decimal();
            // A tag 0 whose item is not a text, or any other tag, falls through to the error
            // below.
            if (tag == kDateTimeText && m_reader.isString()) {
                const QDateTime stamp = QDateTime::fromString(text(), Qt::ISODateWithMs);
                if (!stamp.isValid())
                    malformed(QStringLiteral("date-time text"));
                return stamp.toLocalTime();
            }
            break;
        }
        default:
            break;
        }
        // A stream error is reported first, so it is not mislabelled as an unsupported type.
        check();
        malformed(QStringLiteral("unsupported value of CBOR type %1").arg(int(m_reader.type())));
    }

    QVariant decimal()
    {
        // Example: 4([-2, 12345]) gives exponent -2, so scale 2 and mantissa 12345, which is
        // 123.45. Exponents above 0 or below -18 are rejected, so the scale stays within 0..18.
        if (!m_reader.isArray() || !m_reader.isLengthKnown() || m_reader.length() != 2)
            malformed(QStringLiteral("decimal fraction needs an integer exponent and mantissa"));
        enter();
        const qint64 exponent = integer("decimal exponent");
        const qint64 mantissa = integer("decimal mantissa");
        leave();
        if (exponent > 0 || exponent < -18)
            malformed(QStringLiteral("decimal exponent out of range"));
        return QVariant::fromValue(Decimal(mantissa, int(-exponent)));
    }

    // The UTF-8 bytes of the current text, into m_raw.
    void rawText()
    {
        // Chunks are appended to m_raw at the running size. m_raw lives in the Reader, so its
        // capacity is reused from text to text.
        qsizetype size = 0;
        QCborStreamReader::StringResult<qsizetype> chunk;
        do {
            const qsizetype chunkSize = m_reader.currentStringChunkSize();
            if (chunkSize < 0)
                check();
            m_raw.resize(size + qMax<qsizetype>(chunkSize, 0));
            chunk = m_reader.readStringChunk(m_raw.data() + size, qMax<qsizetype>(chunkSize, 0));
            if (chunk.status == QCborStreamReader::Error)
                check();
            size += qMax<qsizetype>(chunk.data, 0);
        } while (chunk.status == QCborStreamReader::Ok);
        m_raw.resize(size);
    }

    // A text equal to the one above it in the same column shares that one's string, so a
    // column of repeated codes and names costs one string, not one per row.
    QVariant cell(qsizetype column)
    {
        // Non-texts skip the column cache entirely, so a text is compared with the last text seen
        // in its column, not necessarily the row just above.
        if (!m_reader.isString())
            return value();
        rawText();
        // Comparing the raw UTF-8 bytes lets a repeated text skip decoding. Example: a column of
        // "EUR" decodes once, and later rows get the same implicitly shared QString.
        if (column < m_lastRaw.size() && m_lastRaw[column] == m_raw)
            return m_lastText[column];
        if (column >= m_lastRaw.size()) {
            m_lastRaw.resize(column + 1);
            m_lastText.resize(column + 1);
        }
        m_lastText[column] = QString::fromUtf8(m_raw);
        // A swap, not a copy: the next text reuses the older buffer.
        std::swap(m_lastRaw[column], m_raw);
        return m_lastText[column];
    }

    QVariantList values(qsizetype expected)
    {
        if (!m_reader.isArray())
            malformed(QStringLiteral("value list is not an array"));
        QVariantList out;
        // expected is the packet's field count; the column index is the value's position in the
        // list.
        out.reserve(expected);
        enter();
        while (m_reader.hasNext())
            out.append(cell(out.size()));
        leave();
        // The count is checked only after the whole list is read, so a short or long row fails
        // here and not earlier.
        if (out.size() != expected)
            malformed(
                QStringLiteral("row has %1 values for %2 fields").arg(out.size()).arg(expected));
        return out;
    }

    DataPacket packet()
    {
        if (!m_reader.isMap())
            malformed(QStringLiteral("data packet is not a map"));
        // A nested packet has columns of its own.
        const QVector<QByteArray> outerRaw = std::exchange(m_lastRaw, {});
        const QVector<QString> outerText = std::exchange(m_lastText, {});
        DataPacket out;
        bool haveFields = false;
        enter();
        while (m_reader.hasNext()) {
            if (!m_reader.isString())
                malformed(QStringLiteral("packet key is not a text"));
            const QString key = text();
            // "r" is accepted only after "f", because rows need the field count. Any other key, or
            // "r" before "f", is rejected. A second "r" appends more rows, and a second "f"
            // replaces the fields.
            if (key == QStringLiteral("f")) {
                out.fields = decodeFields(QCborValue::fromCbor(m_reader));
                check();
                haveFields = true;
            } else if (key == QStringLiteral("r") && haveFields) {
                rows(out);
            } else {
                malformed(QStringLiteral("packet entry \"%1\"").arg(key));
            }
        }
        leave();
        if (!haveFields)
            malformed(QStringLiteral("packet without fields"));
        m_lastRaw = outerRaw;
        m_lastText = outerText;
        return out;
    }

    void rows(DataPacket &packet)
    {
        if (!m_reader.isArray())
            malformed(QStringLiteral("row list is not an array"));
        // Rows are reserved only when the array states its length; for an indefinite one, rows
        // simply grow.
        if (m_reader.isLengthKnown())
            packet.rows.reserve(qsizetype(m_reader.length()));
        enter();
        while (m_reader.hasNext()) {
            if (!m_reader.isArray())
                malformed(QStringLiteral("row is not an array"));
            enter();
            PacketRow row;
            const qint64 state = integer("row state");
            // The state must lie in 0..Deleted before it is cast to RowState.
            if (state < 0 || state > qint64(RowState::Deleted))
                malformed(QStringLiteral("unknown row state %1").arg(state));
            row.state = RowState(state);
            row.values = values(packet.fields.size());
            // Only a modified row must carry a third array, its original values.
            if (row.state == RowState::Modified) {
                if (!m_reader.hasNext())
                    malformed(QStringLiteral("modified row lacks its original values"));
                row.original = values(packet.fields.size());
            }
            // Extra items after the expected arrays are skipped; next() skips a whole item,
            // containers included.
            while (m_reader.hasNext())
                m_reader.next();
            leave();
            packet.rows.append(std::move(row));
        }
        leave();
    }

    QCborStreamReader m_reader;
    QByteArray m_raw;
    QVector<QByteArray> m_lastRaw;
    QVector<QString> m_lastText;
};

} // namespace

namespace {

// CBOR major types; appendHead() shifts them into the top three bits of the first byte.
enum Major : quint8 {
    Unsigned = 0,
    Negative = 1,
    Bytes = 2,
    Text = 3,
    Array = 4,
    Map = 5,
    Tag = 6,
};

// The head of a data item in its shortest form, as every CBOR encoder writes it.
void appendHead(QByteArray &out, quint8 major, quint64 value)
{
    // Example: appendHead(out, Text, 5) writes 0x65. For 300, which is over 0xff, it writes 0x79
    // followed by the big-endian 0x01 0x2c.
    const char type = char(major << 5);
    if (value < 24) {
        out.append(char(type | char(value)));
    } else if (value <= 0xff) {
        out.append(char(type | 24));
        out.append(char(value));
    } else if (value <= 0xffff) {
        out.append(char(type | 25));
        char bytes[2];
        qToBigEndian<quint16>(quint16(value), bytes);
        out.append(bytes, 2);
    } else if (value <= 0xffffffffULL) {
        out.append(char(type | 26));
        char bytes[4];
        qToBigEndian<quint32>(quint32(value), bytes);
        out.append(bytes, 4);
    } else {
        out.append(char(type | 27));
        char bytes[8];
        qToBigEndian<quint64>(value, bytes);
        out.append(bytes, 8);
    }
}

void appendInteger(QByteArray &out, qint64 value)
{
    // CBOR stores a negative n as -1 - n; for example, -500 is written as major 1 with 499. This
    // stays in range even for the smallest qint64.
    if (value >= 0)
        appendHead(out, Unsigned, quint64(value));
    else
        appendHead(out, Negative, quint64(-1 - value));
}

void appendText(QByteArray &out, QStringView text)
{
    // Encoded through one reused buffer, so that no text costs an allocation of its own.
    thread_local QStringEncoder encoder(QStringEncoder::Utf8, QStringEncoder::Flag::Stateless);
    thread_local std::vector<char> buffer;
    // requiredSpace() is an upper bound on the UTF-8 size. The per-thread buffer only grows, and
    // Stateless keeps one text's encoding independent of the one before.
    const size_t space = size_t(encoder.requiredSpace(text.size()));
    if (buffer.size() < space)
        buffer.resize(space);
    const qsizetype length = encoder.appendToBuffer(buffer.data(), text) - buffer.data();
    appendHead(out, Text, quint64(length));
    out.append(buffer.data(), length);
}

} // namespace

void appendValue(QByteArray &out, const QVariant &value)
{
    if (!value.isValid() || value.isNull()) {
        // 0xf6 is CBOR null.
        out.append(char(0xf6));
        return;
    }
    switch (value.metaType().id()) {
    case QMetaType::QString:
        appendText(out, *static_cast<const QString *>(value.constData()));
        return;
    // Only Int and LongLong are written as integers here; other integer types go through
    // encodeValue() below.
    case QMetaType::LongLong:
    case QMetaType::Int:
        appendInteger(out, value.toLongLong());
        return;
    case QMetaType::Double: {
        // 0xfb heads an eight-byte double. Doubles are always written at full width, never
        // shortened to a smaller float.
        out.append(char(0xfb));
        char bytes[8];
        qToBigEndian<double>(value.toDouble(), bytes);
        out.append(bytes, 8);
        return;
    }
    case QMetaType::Bool:
        // 0xf5 is CBOR true and 0xf4 false.
        out.append(char(value.toBool() ? 0xf5 : 0xf4));
        return;
    case QMetaType::QByteArray: {
        const QByteArray *bytes = static_cast<const QByteArray *>(value.constData());
        appendHead(out, Bytes, quint64(bytes->size()));
        out.append(*bytes);
        return;
    }
    default:
        break;
    }
    if (value.metaType() == QMetaType::fromType<Decimal>()) {
        const Decimal decimal = value.value<Decimal>();
        // This writes tag 4 with [-scale, mantissa], the reverse of decimal(); scale 2 and
        // mantissa 12345 become 4([-2, 12345]).
        appendHead(out, Tag, quint64(kDecimalFraction));
        appendHead(out, Array, 2);
        appendInteger(out, -decimal.scale());
        appendInteger(out, decimal.mantissa());
        return;
    }
    if (value.metaType() == QMetaType::fromType<DataPacket>()) {
        appendPacket(out, value.value<DataPacket>());
        return;
    }
    // The rarer types in their tree form; the bytes are the same.
    out.append(encodeValue(value).toCbor());
}

void appendPacket(QByteArray &out, const DataPacket &packet)
{
    // A map of exactly two entries, "f" then "r", in the order packet() requires.
    appendHead(out, Map, 2);
    appendText(out, u"f");
    out.append(QCborValue(encodeFields(packet.fields)).toCbor());
    appendText(out, u"r");
    appendHead(out, Array, quint64(packet.rows.size()));
    for (const PacketRow &row : packet.rows) {
        const bool modified = row.state == RowState::Modified;
        // A row is [state, values] or, when modified, [state, values, original], matching what
        // rows() reads.
        appendHead(out, Array, modified ? 3 : 2);
        appendInteger(out, qint64(row.state));
        // The values list is always written; the original list is written only for a modified row,
        // and the loop breaks before it otherwise.
        for (const QVariantList *values : { &row.values, &row.original }) {
            if (values == &row.original && !modified)
                break;
            appendHead(out, Array, quint64(values->size()));
            for (const QVariant &value : *values)
                appendValue(out, value);
        }
    }
}

QByteArray encodeMessageWithPacket(const QCborMap &entries, const DataPacket &packet)
{
    QByteArray out;
    // Rows of short texts take roughly ten bytes a value; one reservation saves most regrowth.
    qsizetype estimate = 64;
    if (!packet.rows.isEmpty())
        estimate += packet.rows.size() * packet.fields.size() * 10;
    out.reserve(estimate);
    // One more map entry than entries holds, for the "packet" key written after them.
    appendHead(out, Map, quint64(entries.size() + 1));
    for (auto it = entries.constBegin(); it != entries.constEnd(); ++it) {
        // Entry keys and values are written through their own tree encoding, before the packet.
        out.append(it.key().toCbor());
        out.append(it.value().toCbor());
    }
    appendText(out, key::packet);
    appendPacket(out, packet);
    return out;
}

MessageWithPacket readMessageWithPacket(const QByteArray &cbor)
{
    // The Reader is a temporary; its column cache lasts for this one message.
    return Reader(cbor).message();
}

} // namespace wire
