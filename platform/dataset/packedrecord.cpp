#include "platform/dataset/packedrecord.h"

#include "platform/text/decimal.h"

#include <QDateTime>
#include <QVarLengthArray>

#include <cstring>

namespace {

// Layout: flags (bit 0: 32-bit offsets), column count (16 bits), count + 1 offsets into the
// payload, then per value a tag and its bytes.
enum Tag : quint8 {
    TagNull,
    TagText,
    TagInteger,
    TagFloat,
    TagDecimal,
    TagBoolean,
    TagDateTime,
    TagBytes,
    TagAside,
};

constexpr int kHeader = 3;

// PackedRecord::cell reads the layout inline: its kinds are these tags.
static_assert(quint8(PackedRecord::Kind::Text) == TagText
    && quint8(PackedRecord::Kind::Integer) == TagInteger
    && quint8(PackedRecord::Kind::Float) == TagFloat
    && quint8(PackedRecord::Kind::Decimal) == TagDecimal
    && quint8(PackedRecord::Kind::Boolean) == TagBoolean
    && quint8(PackedRecord::Kind::DateTime) == TagDateTime
    && quint8(PackedRecord::Kind::Bytes) == TagBytes
    && quint8(PackedRecord::Kind::Aside) == TagAside);

template <typename T> void put(QByteArray &bytes, T value)
{
    bytes.append(reinterpret_cast<const char *>(&value), sizeof(T));
}

template <typename T> T get(const char *data)
{
    T value;
    std::memcpy(&value, data, sizeof(T));
    return value;
}

} // namespace

// Appends a value's tag and bytes to the payload; a value without a packed form goes aside.
void PackedRecord::appendValue(QByteArray &payload, const QVariant &value)
{
    if (value.isNull() || !value.isValid()) {
        payload.append(char(TagNull));
        return;
    }
    switch (value.metaType().id()) {
    case QMetaType::QString:
        payload.append(char(TagText));
        payload.append(value.toString().toUtf8());
        break;
    case QMetaType::LongLong:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::Short:
        payload.append(char(TagInteger));
        put<qint64>(payload, value.toLongLong());
        break;
    case QMetaType::Double:
    case QMetaType::Float:
        payload.append(char(TagFloat));
        put<double>(payload, value.toDouble());
        break;
    case QMetaType::Bool:
        payload.append(char(TagBoolean));
        payload.append(char(value.toBool() ? 1 : 0));
        break;
    case QMetaType::QDateTime:
        payload.append(char(TagDateTime));
        put<qint64>(payload, value.toDateTime().toMSecsSinceEpoch());
        break;
    case QMetaType::QByteArray:
        payload.append(char(TagBytes));
        payload.append(value.toByteArray());
        break;
    default:
        if (value.metaType() == QMetaType::fromType<Decimal>()
            && value.value<Decimal>().fitsInt64()) {
            const Decimal decimal = value.value<Decimal>();
            payload.append(char(TagDecimal));
            put<qint64>(payload, qint64(decimal.mantissa()));
            payload.append(char(decimal.scale()));
        } else {
            payload.append(char(TagAside));
            put<quint32>(payload, quint32(m_aside.size()));
            m_aside.append(value);
        }
    }
}

PackedRecord::PackedRecord(const QVector<QVariant> &values)
{
    if (values.isEmpty())
        return;
    QByteArray payload;
    QVector<quint32> offsets;
    offsets.reserve(values.size() + 1);
    for (const QVariant &value : values) {
        offsets.append(quint32(payload.size()));
        appendValue(payload, value);
    }
    offsets.append(quint32(payload.size()));
    const bool wide = payload.size() > 0xFFFF;
    const int width = wide ? 4 : 2;
    m_bytes.reserve(kHeader + int(offsets.size()) * width + payload.size());
    m_bytes.append(char(wide ? 1 : 0));
    put<quint16>(m_bytes, quint16(values.size()));
    for (quint32 offset : std::as_const(offsets)) {
        if (wide)
            put<quint32>(m_bytes, offset);
        else
            put<quint16>(m_bytes, quint16(offset));
    }
    m_bytes.append(payload);
}

PackedRecord::PackedRecord(const Input *values, int count)
{
    if (count <= 0)
        return;
    // The payload's size first, so that the record is one allocation written in place; values
    // of other kinds are packed into a side buffer on the way.
    QByteArray others;
    QVarLengthArray<qsizetype, 8> otherSizes;
    qsizetype nextOther = 0;
    qsizetype payloadSize = 0;
    for (int i = 0; i < count; ++i) {
        const Input &value = values[i];
        switch (value.kind) {
        case Kind::Text:
        case Kind::Float:
        case Kind::Decimal:
        case Kind::Boolean:
        case Kind::DateTime:
        case Kind::Bytes:
            payloadSize += 1 + value.length;
            break;
        case Kind::Integer:
            payloadSize += 1 + qsizetype(sizeof(qint64));
            break;
        case Kind::Aside: {
            const qsizetype before = others.size();
            appendValue(others, *value.variant);
            otherSizes.append(others.size() - before);
            payloadSize += others.size() - before;
            break;
        }
        default:
            payloadSize += 1;
        }
    }
    const bool wide = payloadSize > 0xFFFF;
    const qsizetype width = wide ? 4 : 2;
    const qsizetype table = kHeader + (count + 1) * width;
    m_bytes = QByteArray(table + payloadSize, Qt::Uninitialized);
    char *bytes = m_bytes.data();
    bytes[0] = char(wide ? 1 : 0);
    const quint16 columns = quint16(count);
    std::memcpy(bytes + 1, &columns, sizeof columns);
    char *offsets = bytes + kHeader;
    char *out = bytes + table;
    const char *other = others.constData();
    quint32 at = 0;
    auto offset = [&](int index) {
        if (wide) {
            std::memcpy(offsets + index * 4, &at, 4);
        } else {
            const quint16 narrow = quint16(at);
            std::memcpy(offsets + index * 2, &narrow, 2);
        }
    };
    for (int i = 0; i < count; ++i) {
        offset(i);
        const Input &value = values[i];
        qsizetype size = 1;
        switch (value.kind) {
        case Kind::Text:
        case Kind::Float:
        case Kind::Decimal:
        case Kind::Boolean:
        case Kind::DateTime:
        case Kind::Bytes:
            out[0] = char(value.kind);
            if (value.length > 0)
                std::memcpy(out + 1, value.data, size_t(value.length));
            size += value.length;
            break;
        case Kind::Integer:
            out[0] = char(TagInteger);
            std::memcpy(out + 1, &value.integer, sizeof value.integer);
            size += qsizetype(sizeof value.integer);
            break;
        case Kind::Aside:
            size = otherSizes[nextOther++];
            std::memcpy(out, other, size_t(size));
            other += size;
            break;
        default:
            out[0] = char(TagNull);
        }
        out += size;
        at += quint32(size);
    }
    offset(count);
}

int PackedRecord::size() const
{
    return m_bytes.isEmpty() ? 0 : get<quint16>(m_bytes.constData() + 1);
}

void PackedRecord::clear()
{
    m_bytes.clear();
    m_aside.clear();
}

bool PackedRecord::locate(int column, int &begin, int &end) const
{
    if (column < 0 || column >= size())
        return false;
    const Layout parts = layout();
    const int payload = int(parts.payload - m_bytes.constData());
    begin = payload + int(parts.offset(column));
    end = payload + int(parts.offset(column + 1));
    return true;
}

QVariant PackedRecord::value(int column) const
{
    int begin = 0;
    int end = 0;
    if (!locate(column, begin, end))
        return {};
    const char *data = m_bytes.constData() + begin;
    const int length = end - begin - 1;
    switch (quint8(data[0])) {
    case TagText:
        return QString::fromUtf8(data + 1, length);
    case TagInteger:
        return get<qint64>(data + 1);
    case TagFloat:
        return get<double>(data + 1);
    case TagDecimal:
        return QVariant::fromValue(Decimal(get<qint64>(data + 1), int(qint8(data[9]))));
    case TagBoolean:
        return data[1] != 0;
    case TagDateTime:
        return QDateTime::fromMSecsSinceEpoch(get<qint64>(data + 1));
    case TagBytes:
        return QByteArray(data + 1, length);
    case TagAside:
        return m_aside.value(int(get<quint32>(data + 1)));
    default:
        return {};
    }
}

QVector<QVariant> PackedRecord::unpack() const
{
    QVector<QVariant> values;
    const int count = size();
    values.reserve(count);
    for (int i = 0; i < count; ++i)
        values.append(value(i));
    return values;
}

bool PackedRecord::textBytes(int column, QByteArray &utf8) const
{
    int begin = 0;
    int end = 0;
    if (!locate(column, begin, end) || quint8(m_bytes.at(begin)) != TagText)
        return false;
    utf8 = QByteArray::fromRawData(m_bytes.constData() + begin + 1, end - begin - 1);
    return true;
}

bool PackedRecord::textEquals(int column, const QByteArray &utf8) const
{
    int begin = 0;
    int end = 0;
    if (!locate(column, begin, end) || quint8(m_bytes.at(begin)) != TagText)
        return false;
    return end - begin - 1 == utf8.size()
        && std::memcmp(m_bytes.constData() + begin + 1, utf8.constData(), size_t(utf8.size())) == 0;
}
