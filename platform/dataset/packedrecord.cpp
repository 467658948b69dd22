#include "platform/dataset/packedrecord.h"

#include "platform/text/decimal.h"

#include <QDateTime>
#include <QStringEncoder>
#include <QVarLengthArray>

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

// The tags of the layout (PackedRecord::Layout); a value of fixed width ahead of the texts.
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

namespace {

// Writes an offset of the table in its width.
void putOffset(char *table, int entry, quint32 at, bool wide)
{
    if (wide) {
        std::memcpy(table + entry * 4, &at, 4);
    } else {
        const quint16 narrow = quint16(at);
        std::memcpy(table + entry * 2, &narrow, 2);
    }
}

bool isFixed(quint8 tag)
{
    return tag != TagText && tag != TagBytes;
}

// A record's bytes allocated for its payload, the header written: where its offsets and its
// payload go.
struct Parts
{
    char *table;
    char *payload;
    bool wide;
};

Parts allocate(QByteArray &bytes, qsizetype count, qsizetype payloadSize)
{
    const bool wide = payloadSize > 0xFFFF;
    const qsizetype table = kHeader + (count + 1) * (wide ? 4 : 2);
    bytes = QByteArray(table + payloadSize, Qt::Uninitialized);
    char *data = bytes.data();
    data[0] = char(wide ? 1 : 0);
    const quint16 columns = quint16(count);
    std::memcpy(data + 1, &columns, sizeof columns);
    return { data + kHeader, data + table, wide };
}

} // namespace

namespace {

// A text the encoder writes exactly as QString::toUtf8 does: one without surrogates (a lone
// one is where encoders may differ).
bool hasSurrogates(QStringView text)
{
    for (const QChar unit : text)
        if (unit.isSurrogate())
            return true;
    return false;
}

} // namespace

// Built through the inputs: the texts encoded into one buffer kept for the next record and the
// record written in one piece. A row posted or appended by an import of thousands of rows would
// otherwise allocate for every text and regrow its parts.
PackedRecord::PackedRecord(const QVector<QVariant> &values)
{
    const qsizetype count = values.size();
    if (count == 0)
        return;
    // Where each text lies in the buffer; the inputs point into it once it is complete.
    struct Slot
    {
        qsizetype offset = -1;
        qsizetype length = 0;
    };
    thread_local std::vector<char> buffer;
    thread_local QStringEncoder encoder(QStringEncoder::Utf8, QStringEncoder::Flag::Stateless);
    QVarLengthArray<Slot, 64> placed(count);
    qsizetype used = 0;
    for (qsizetype i = 0; i < count; ++i) {
        const QVariant &value = values[i];
        if (value.typeId() != QMetaType::QString)
            continue;
        const QString &text = *static_cast<const QString *>(value.constData());
        if (hasSurrogates(text))
            continue;
        const qsizetype space = encoder.requiredSpace(text.size());
        if (qsizetype(buffer.size()) < used + space)
            buffer.resize(size_t(std::max(used + space, qsizetype(buffer.size()) * 2)));
        const qsizetype length
            = encoder.appendToBuffer(buffer.data() + used, text) - (buffer.data() + used);
        placed[i] = { used, length };
        used += length;
    }
    QVarLengthArray<Input, 64> inputs(count);
    for (qsizetype i = 0; i < count; ++i) {
        const QVariant &value = values[i];
        if (!value.isValid() || value.isNull())
            inputs[i] = Input();
        else if (placed[i].offset >= 0)
            inputs[i] = Input::text(buffer.data() + placed[i].offset, int(placed[i].length));
        else if (value.typeId() == QMetaType::LongLong)
            inputs[i] = Input::number(value.toLongLong());
        else if (value.typeId() == QMetaType::Int)
            inputs[i] = Input::number(value.toInt());
        else
            inputs[i] = Input::of(value);
    }
    *this = PackedRecord(inputs.constData(), int(count));
}

PackedRecord::PackedRecord(const Input *values, int count)
{
    if (count <= 0)
        return;
    // The sizes of both parts first, so that the record is one allocation written in place;
    // values of other kinds are packed into a side buffer on the way.
    QByteArray others;
    QVarLengthArray<qsizetype, 8> otherSizes;
    qsizetype nextOther = 0;
    qsizetype fixedSize = 0;
    qsizetype varyingSize = 0;
    for (int i = 0; i < count; ++i) {
        const Input &value = values[i];
        switch (value.kind) {
        case Kind::Text:
        case Kind::Bytes:
            varyingSize += 1 + value.length;
            break;
        case Kind::Float:
        case Kind::Decimal:
        case Kind::Boolean:
        case Kind::DateTime:
            Q_ASSERT(value.length == fixedWidth(value.kind));
            fixedSize += 1 + fixedWidth(value.kind);
            break;
        case Kind::Integer:
            fixedSize += 1 + qsizetype(sizeof(qint64));
            break;
        case Kind::Aside: {
            const qsizetype before = others.size();
            appendValue(others, *value.variant);
            const qsizetype size = others.size() - before;
            otherSizes.append(size);
            if (isFixed(quint8(others[before])))
                fixedSize += size;
            else
                varyingSize += size;
            break;
        }
        default:
            fixedSize += 1;
        }
    }
    const qsizetype payloadSize = fixedSize + varyingSize;
    const Parts parts = allocate(m_bytes, count, payloadSize);
    char *const payload = parts.payload;
    char *fixedOut = payload;
    char *varyingOut = payload + fixedSize;
    const char *other = others.constData();
    for (int i = 0; i < count; ++i) {
        const Input &value = values[i];
        const bool varying = value.kind == Kind::Text || value.kind == Kind::Bytes
            || (value.kind == Kind::Aside && !isFixed(quint8(other[0])));
        char *&out = varying ? varyingOut : fixedOut;
        putOffset(parts.table, i, quint32(out - payload), parts.wide);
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
    }
    putOffset(parts.table, count, quint32(payloadSize), parts.wide);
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

QVariant PackedRecord::value(int column) const
{
    const Cell found = cell(column);
    switch (found.kind) {
    case Kind::Text:
        return QString::fromUtf8(found.data, found.length);
    case Kind::Integer:
        return found.integer();
    case Kind::Float:
        return found.real();
    case Kind::Decimal:
        return QVariant::fromValue(Decimal(found.integer(), found.scale()));
    case Kind::Boolean:
        return found.data[0] != 0;
    case Kind::DateTime:
        return QDateTime::fromMSecsSinceEpoch(found.integer());
    case Kind::Bytes:
        return QByteArray(found.data, found.length);
    case Kind::Aside:
        return m_aside.value(int(get<quint32>(found.data)));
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
    const Cell found = cell(column);
    if (found.kind != Kind::Text)
        return false;
    utf8 = QByteArray::fromRawData(found.data, found.length);
    return true;
}

bool PackedRecord::textEquals(int column, const QByteArray &utf8) const
{
    const Cell found = cell(column);
    return found.kind == Kind::Text && found.length == utf8.size()
        && std::memcmp(found.data, utf8.constData(), size_t(utf8.size())) == 0;
}
