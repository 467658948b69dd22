#include "platform/dataset/packedrecord.h"

#include "platform/text/decimal.h"

#include <QDateTime>
#include <QStringEncoder>
#include <QVarLengthArray>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <new>
#include <stdexcept>
#include <vector>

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

// One value on its way into a record: its code, its bytes of fixed width in place, or where
// its text or bytes lie.
struct PackedRecord::Encoded
{
    quint8 code = kNull;
    char fixed[9] = {};
    const char *data = nullptr; // a text or bytes, unless they lie in the record's side buffer
    qsizetype otherAt = -1; // where they lie in the side buffer
    qsizetype length = 0; // of a text or bytes

    void setInteger(qint64 value)
    {
        const int width = integerWidth(value);
        code = quint8(width == 1 ? kInt1 : width == 2 ? kInt2 : width == 4 ? kInt4 : kInt8);
        storeInteger(fixed, value, width);
    }
    void setFloat(double value)
    {
        // A float holds many doubles exactly (amounts in eighths, small counts): those take four
        // bytes. Not a NaN, whose payload a float may not keep.
        if (!std::isnan(value) && std::fabs(value) <= double(FLT_MAX)
            && double(float(value)) == value) {
            const float narrow = float(value);
            code = kFloat4;
            std::memcpy(fixed, &narrow, sizeof narrow);
        } else {
            code = kFloat8;
            std::memcpy(fixed, &value, sizeof value);
        }
    }
    void setDecimal(qint64 mantissa, int scale)
    {
        const int width = integerWidth(mantissa);
        code = quint8(width == 1 ? kDecimal1
                : width == 2     ? kDecimal2
                : width == 4     ? kDecimal4
                                 : kDecimal8);
        storeInteger(fixed, mantissa, width);
        fixed[width] = char(scale);
    }
    void setFixed(Code kind, const void *bytes, size_t size)
    {
        code = kind;
        std::memcpy(fixed, bytes, size);
    }

    static int integerWidth(qint64 value)
    {
        if (value == qint8(value))
            return 1;
        if (value == qint16(value))
            return 2;
        if (value == qint32(value))
            return 4;
        return 8;
    }
    static void storeInteger(char *out, qint64 value, int width)
    {
        switch (width) {
        case 1:
            out[0] = char(qint8(value));
            break;
        case 2: {
            const qint16 narrow = qint16(value);
            std::memcpy(out, &narrow, sizeof narrow);
            break;
        }
        case 4: {
            const qint32 narrow = qint32(value);
            std::memcpy(out, &narrow, sizeof narrow);
            break;
        }
        default:
            std::memcpy(out, &value, sizeof value);
        }
    }
};

// A QVariant's stored form; texts and bytes go into the side buffer, a value without a packed
// form aside.
void PackedRecord::encode(
    Encoded &out, const QVariant &value, QByteArray &others, QVector<QVariant> &aside)
{
    out = Encoded();
    if (value.isNull() || !value.isValid())
        return;
    switch (value.metaType().id()) {
    case QMetaType::QString: {
        // Encoded straight into the side buffer, without a UTF-8 copy of its own.
        const QString &text = *static_cast<const QString *>(value.constData());
        out.code = kText;
        out.otherAt = others.size();
        if (hasSurrogates(text)) {
            others.append(text.toUtf8());
        } else {
            QStringEncoder encoder(QStringEncoder::Utf8, QStringEncoder::Flag::Stateless);
            others.resize(out.otherAt + encoder.requiredSpace(text.size()));
            char *const start = others.data() + out.otherAt;
            others.resize(out.otherAt + (encoder.appendToBuffer(start, text) - start));
        }
        out.length = others.size() - out.otherAt;
        break;
    }
    case QMetaType::QByteArray: {
        const QByteArray bytes = value.toByteArray();
        out.code = kBytes;
        out.otherAt = others.size();
        out.length = bytes.size();
        others.append(bytes);
        break;
    }
    case QMetaType::LongLong:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::Short:
        out.setInteger(value.toLongLong());
        break;
    case QMetaType::Double:
    case QMetaType::Float:
        out.setFloat(value.toDouble());
        break;
    case QMetaType::Bool: {
        const char flag = value.toBool() ? 1 : 0;
        out.setFixed(kBoolean, &flag, 1);
        break;
    }
    case QMetaType::QDateTime: {
        const qint64 milliseconds = value.toDateTime().toMSecsSinceEpoch();
        out.setFixed(kDateTime, &milliseconds, sizeof milliseconds);
        break;
    }
    default:
        if (value.metaType() == QMetaType::fromType<Decimal>()
            && value.value<Decimal>().fitsInt64()) {
            const Decimal decimal = value.value<Decimal>();
            out.setDecimal(qint64(decimal.mantissa()), decimal.scale());
        } else {
            const quint32 index = quint32(aside.size());
            out.setFixed(kAside, &index, sizeof index);
            aside.append(value);
        }
    }
}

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
    // Every value in its stored form first, so that the record is one allocation of its exact
    // size written in place; QVariants' texts go into a side buffer on the way. Both are kept
    // per thread for the next record: packing threads share the heap and its lock, and a row
    // of many columns would otherwise take two more allocations.
    thread_local std::vector<Encoded> encoded;
    thread_local QByteArray others;
    encoded.resize(size_t(count));
    others.resize(0);
    QVector<QVariant> aside;
    qsizetype fixedSize = 0;
    qsizetype varyingSize = 0;
    for (int i = 0; i < count; ++i) {
        const Input &value = values[i];
        Encoded &out = encoded[size_t(i)];
        // Field by field: a whole new Encoded is built on the stack and copied in with loads
        // that straddle its stores, which stalls on every column. The fixed bytes are written
        // by the setters as far as the code reads them.
        out.code = kNull;
        out.data = nullptr;
        out.otherAt = -1;
        out.length = 0;
        switch (value.kind) {
        case Kind::Text:
        case Kind::Bytes:
            out.code = value.kind == Kind::Text ? kText : kBytes;
            out.data = value.data;
            out.length = value.length;
            break;
        case Kind::Integer:
            out.setInteger(value.integer);
            break;
        case Kind::Float:
            out.setFloat(Cell { value.kind, value.data, value.length }.real());
            break;
        case Kind::Decimal: {
            const Cell cell { value.kind, value.data, value.length };
            out.setDecimal(cell.integer(), cell.scale());
            break;
        }
        case Kind::Boolean: {
            const char flag = value.data[0] != 0 ? 1 : 0;
            out.setFixed(kBoolean, &flag, 1);
            break;
        }
        case Kind::DateTime:
            Q_ASSERT(value.length == int(sizeof(qint64)));
            out.setFixed(kDateTime, value.data, sizeof(qint64));
            break;
        case Kind::Aside:
            encode(out, *value.variant, others, aside);
            break;
        default:
            break;
        }
        if (kWidths[out.code] < 0)
            varyingSize += out.length;
        else
            fixedSize += kWidths[out.code];
    }
    const qsizetype payloadSize = fixedSize + varyingSize;
    const bool wide = payloadSize > 0x0FFF;
    if (payloadSize > 0x0FFFFFFF)
        throw std::length_error("a row of more than 256 MB");
    const qsizetype header = kHeader + (aside.isEmpty() ? 0 : qsizetype(sizeof(void *)));
    const qsizetype entryWidth = wide ? 4 : 2;
    const qsizetype tableSize = (count + 1) * entryWidth;
    m_block = static_cast<char *>(std::malloc(size_t(header + tableSize + payloadSize)));
    if (!m_block)
        throw std::bad_alloc();
    m_block[0] = char((wide ? kWideFlag : 0) | (aside.isEmpty() ? 0 : kAsideFlag));
    const quint16 columns = quint16(count);
    std::memcpy(m_block + 1, &columns, sizeof columns);
    if (!aside.isEmpty()) {
        const QVector<QVariant> *kept = new QVector<QVariant>(std::move(aside));
        std::memcpy(m_block + kHeader, &kept, sizeof kept);
    }
    char *const table = m_block + header;
    char *const payload = table + tableSize;
    auto putEntry = [table, wide](int index, int code, qsizetype at) {
        if (wide) {
            const quint32 entry = (quint32(code) << 28) | quint32(at);
            std::memcpy(table + index * 4, &entry, sizeof entry);
        } else {
            const quint16 entry = quint16((code << 12) | int(at));
            std::memcpy(table + index * 2, &entry, sizeof entry);
        }
    };
    qsizetype fixedAt = 0;
    qsizetype varyingAt = fixedSize;
    for (int i = 0; i < count; ++i) {
        const Encoded &value = encoded[size_t(i)];
        const int width = kWidths[value.code];
        if (width >= 0) {
            putEntry(i, value.code, fixedAt);
            std::memcpy(payload + fixedAt, value.fixed, size_t(width));
            fixedAt += width;
            continue;
        }
        putEntry(i, value.code, varyingAt);
        const char *bytes = value.otherAt >= 0 ? others.constData() + value.otherAt : value.data;
        if (value.length > 0)
            std::memcpy(payload + varyingAt, bytes, size_t(value.length));
        varyingAt += value.length;
    }
    putEntry(count, kNull, payloadSize);
    if (others.capacity() > (qsizetype(1) << 20))
        others = QByteArray(); // a long text's buffer is not kept for the next rows
}

PackedRecord::PackedRecord(const PackedRecord &other)
{
    *this = other;
}

PackedRecord &PackedRecord::operator=(const PackedRecord &other)
{
    if (this == &other)
        return *this;
    clear();
    if (!other.m_block)
        return *this;
    const size_t size = size_t(other.byteSize());
    m_block = static_cast<char *>(std::malloc(size));
    if (!m_block)
        throw std::bad_alloc();
    std::memcpy(m_block, other.m_block, size);
    if (const QVector<QVariant> *values = other.aside()) {
        const QVector<QVariant> *kept = new QVector<QVariant>(*values);
        std::memcpy(m_block + kHeader, &kept, sizeof kept);
    }
    return *this;
}

const QVector<QVariant> *PackedRecord::aside() const
{
    if (!hasAside())
        return nullptr;
    const QVector<QVariant> *values;
    std::memcpy(&values, m_block + kHeader, sizeof values);
    return values;
}

int PackedRecord::size() const
{
    if (!m_block)
        return 0;
    quint16 count;
    std::memcpy(&count, m_block + 1, sizeof count);
    return count;
}

qsizetype PackedRecord::byteSize() const
{
    if (!m_block)
        return 0;
    const Layout parts = layout();
    return (parts.payload - m_block) + qsizetype(parts.offsetOf(parts.entry(parts.count)));
}

void PackedRecord::clear()
{
    if (!m_block)
        return;
    delete aside();
    std::free(m_block);
    m_block = nullptr;
}

namespace {

// The value of a cell of a kind stored in place.
QVariant placedValue(const PackedRecord::Cell &found)
{
    using Kind = PackedRecord::Kind;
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
    default:
        return {};
    }
}

} // namespace

QVariant PackedRecord::value(int column) const
{
    const Cell found = cell(column);
    if (found.kind == Kind::Aside) {
        quint32 index;
        std::memcpy(&index, found.data, sizeof index);
        return aside()->value(int(index));
    }
    return placedValue(found);
}

QVariant PackedRecord::valueOf(const Input &input)
{
    switch (input.kind) {
    case Kind::Integer:
        return input.integer;
    case Kind::Aside:
        return input.variant ? *input.variant : QVariant();
    default:
        return placedValue(Cell { input.kind, input.data, input.length });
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

PackedRecord PackedRecord::replaced(const QVector<std::pair<int, QVariant>> &values) const
{
    QVector<std::pair<int, Input>> inputs;
    inputs.reserve(values.size());
    for (const auto &[column, value] : values)
        inputs.append({ column, Input::of(value) });
    return replaced(inputs);
}

PackedRecord PackedRecord::replaced(const QVector<std::pair<int, Input>> &values) const
{
    const int count = size();
    if (hasAside()) {
        QVector<QVariant> all = unpack();
        for (const auto &[column, value] : values)
            if (column >= 0 && column < count)
                all[column] = valueOf(value);
        return PackedRecord(all);
    }
    QVarLengthArray<Input, 64> inputs(count);
    if (count > 0) {
        const Layout parts = layout();
        for (int i = 0; i < count; ++i) {
            const Cell cell = parts.cell(i);
            inputs[i] = cell.kind == Kind::Integer
                ? Input::number(cell.integer())
                : Input { cell.kind, cell.data, cell.length, 0, nullptr };
        }
    }
    for (const auto &[column, value] : values)
        if (column >= 0 && column < count)
            inputs[column] = value;
    return PackedRecord(inputs.constData(), count);
}

PackedRecord::Input PackedRecord::inputOf(const QVariant &value, QByteArray &utf8)
{
    // As the QVariant constructor packs them: texts without surrogates as their UTF-8 bytes,
    // the integer kinds as numbers.
    if (!value.isValid() || value.isNull())
        return {};
    if (value.typeId() == QMetaType::QString) {
        const QString &text = *static_cast<const QString *>(value.constData());
        if (!hasSurrogates(text)) {
            utf8 = text.toUtf8();
            return Input::text(utf8.constData(), int(utf8.size()));
        }
    }
    if (value.typeId() == QMetaType::LongLong)
        return Input::number(value.toLongLong());
    if (value.typeId() == QMetaType::Int)
        return Input::number(value.toInt());
    return Input::of(value);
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
