#include "platform/remote/packetstream.h"

#include "platform/remote/packetcodec.h"
#include "platform/remote/wireprotocol.h"

#include <QStringEncoder>
#include <QtEndian>

#include <vector>

namespace wire {

namespace {

constexpr QCborTag kDecimalFraction = QCborTag(4);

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
        out.append(char(0xf6));
        return;
    }
    switch (value.metaType().id()) {
    case QMetaType::QString:
        appendText(out, *static_cast<const QString *>(value.constData()));
        return;
    case QMetaType::LongLong:
    case QMetaType::Int:
        appendInteger(out, value.toLongLong());
        return;
    case QMetaType::Double: {
        out.append(char(0xfb));
        char bytes[8];
        qToBigEndian<double>(value.toDouble(), bytes);
        out.append(bytes, 8);
        return;
    }
    case QMetaType::Bool:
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
    appendHead(out, Map, 2);
    appendText(out, u"f");
    out.append(QCborValue(encodeFields(packet.fields)).toCbor());
    appendText(out, u"r");
    appendHead(out, Array, quint64(packet.rows.size()));
    for (const PacketRow &row : packet.rows) {
        const bool modified = row.state == RowState::Modified;
        appendHead(out, Array, modified ? 3 : 2);
        appendInteger(out, qint64(row.state));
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
    appendHead(out, Map, quint64(entries.size() + 1));
    for (auto it = entries.constBegin(); it != entries.constEnd(); ++it) {
        out.append(it.key().toCbor());
        out.append(it.value().toCbor());
    }
    appendText(out, key::packet);
    appendPacket(out, packet);
    return out;
}

} // namespace wire
