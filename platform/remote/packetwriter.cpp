#include "platform/remote/decimalwire.h"
#include "platform/remote/packetstream.h"

#include "platform/remote/packetcodec.h"
#include "platform/remote/wireprotocol.h"

#include <QStringEncoder>
#include <QtEndian>

#include <algorithm>
#include <cstring>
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

// The size to give an output written up to `used` for n more bytes: its capacity when that
// holds them, since a writer that takes over from another finds the room that one grew, else
// twice its size.
qsizetype grownSize(const QByteArray &out, qsizetype used, qsizetype n)
{
    if (used + n <= out.capacity())
        return out.capacity();
    return std::max(out.size() * 2, used + n + 256);
}

// Writes into the output's own buffer through a pointer, growing it geometrically: a row of
// seventy short values would otherwise pay seventy-odd library calls for its bytes. The
// output has its true size again when the sink goes.
class Sink
{
public:
    explicit Sink(QByteArray &out)
        : m_out(out)
        , m_size(out.size())
        , m_data(out.data())
    { }
    ~Sink() { m_out.resize(m_size); }
    Sink(const Sink &) = delete;
    Sink &operator=(const Sink &) = delete;

    // Room for n more bytes at end().
    char *space(qsizetype n)
    {
        if (m_out.size() - m_size < n) {
            m_out.resize(grownSize(m_out, m_size, n));
            m_data = m_out.data();
        }
        return m_data + m_size;
    }
    void commit(qsizetype n) { m_size += n; }
    void append(const char *bytes, qsizetype n)
    {
        std::memcpy(space(n), bytes, size_t(n));
        m_size += n;
    }
    void append(char c)
    {
        *space(1) = c;
        ++m_size;
    }

private:
    QByteArray &m_out;
    qsizetype m_size;
    char *m_data;
};

// The head of a data item in its shortest form, as every CBOR encoder writes it.
void appendHead(Sink &out, quint8 major, quint64 value)
{
    char *p = out.space(9);
    const char type = char(major << 5);
    if (value < 24) {
        p[0] = char(type | char(value));
        out.commit(1);
    } else if (value <= 0xff) {
        p[0] = char(type | 24);
        p[1] = char(value);
        out.commit(2);
    } else if (value <= 0xffff) {
        p[0] = char(type | 25);
        qToBigEndian<quint16>(quint16(value), p + 1);
        out.commit(3);
    } else if (value <= 0xffffffffULL) {
        p[0] = char(type | 26);
        qToBigEndian<quint32>(quint32(value), p + 1);
        out.commit(5);
    } else {
        p[0] = char(type | 27);
        qToBigEndian<quint64>(value, p + 1);
        out.commit(9);
    }
}

void appendInteger(Sink &out, qint64 value)
{
    if (value >= 0)
        appendHead(out, Unsigned, quint64(value));
    else
        appendHead(out, Negative, quint64(-1 - value));
}

void appendText(Sink &out, QStringView text)
{
    // Most texts are ASCII codes: their UTF-8 length is their length, so the head goes first
    // and the characters are narrowed straight behind it.
    const qsizetype length = text.size();
    if (length < 24) {
        char *p = out.space(1 + length);
        const char16_t *units = text.utf16();
        qsizetype i = 0;
        for (; i < length && units[i] < 0x80; ++i)
            p[1 + i] = char(units[i]);
        if (i == length) {
            p[0] = char((Text << 5) | char(length));
            out.commit(1 + length);
            return;
        }
    }
    // Encoded through one reused buffer, so that no text costs an allocation of its own.
    thread_local QStringEncoder encoder(QStringEncoder::Utf8, QStringEncoder::Flag::Stateless);
    thread_local std::vector<char> buffer;
    const size_t space = size_t(encoder.requiredSpace(length));
    if (buffer.size() < space)
        buffer.resize(space);
    const qsizetype bytes = encoder.appendToBuffer(buffer.data(), text) - buffer.data();
    appendHead(out, Text, quint64(bytes));
    out.append(buffer.data(), bytes);
}

void appendPacket(Sink &out, const DataPacket &packet);
void appendRows(Sink &out, const QVector<PacketRow> &rows);

void appendValue(Sink &out, const QVariant &value)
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
        appendInteger(out, *static_cast<const qlonglong *>(value.constData()));
        return;
    case QMetaType::Int:
        appendInteger(out, *static_cast<const int *>(value.constData()));
        return;
    case QMetaType::Double: {
        char *p = out.space(9);
        p[0] = char(0xfb);
        qToBigEndian<double>(*static_cast<const double *>(value.constData()), p + 1);
        out.commit(9);
        return;
    }
    case QMetaType::Bool:
        out.append(char(*static_cast<const bool *>(value.constData()) ? 0xf5 : 0xf4));
        return;
    case QMetaType::QByteArray: {
        const QByteArray *bytes = static_cast<const QByteArray *>(value.constData());
        appendHead(out, Bytes, quint64(bytes->size()));
        out.append(bytes->constData(), bytes->size());
        return;
    }
    default:
        break;
    }
    if (value.metaType() == QMetaType::fromType<Decimal>()) {
        const Decimal &decimal = *static_cast<const Decimal *>(value.constData());
        appendHead(out, Tag, quint64(kDecimalFraction));
        appendHead(out, Array, 2);
        appendInteger(out, -decimal.scale());
        if (decimal.fitsInt64()) {
            appendInteger(out, qint64(decimal.mantissa()));
            return;
        }
        const QByteArray bignum = bignumOfMantissa(decimal.mantissa());
        appendHead(out, Tag, decimal.mantissa() < 0 ? 3 : 2);
        appendHead(out, Bytes, quint64(bignum.size()));
        std::memcpy(out.space(bignum.size()), bignum.constData(), size_t(bignum.size()));
        out.commit(bignum.size());
        return;
    }
    if (value.metaType() == QMetaType::fromType<DataPacket>()) {
        appendPacket(out, *static_cast<const DataPacket *>(value.constData()));
        return;
    }
    // The rarer types in their tree form; the bytes are the same.
    const QByteArray tree = encodeValue(value).toCbor();
    out.append(tree.constData(), tree.size());
}

// A packet's map up to its rows: the rows' array follows.
void appendPacketHead(Sink &out, const QVector<FieldDesc> &fields)
{
    appendHead(out, Map, 2);
    appendText(out, u"f");
    const QByteArray encoded = QCborValue(encodeFields(fields)).toCbor();
    out.append(encoded.constData(), encoded.size());
    appendText(out, u"r");
}

void appendPacket(Sink &out, const DataPacket &packet)
{
    appendPacketHead(out, packet.fields);
    appendRows(out, packet.rows);
}

void appendRows(Sink &out, const QVector<PacketRow> &rows)
{
    appendHead(out, Array, quint64(rows.size()));
    for (const PacketRow &row : rows) {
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

} // namespace

void appendValue(QByteArray &out, const QVariant &value)
{
    Sink sink(out);
    appendValue(sink, value);
}

void appendPacket(QByteArray &out, const DataPacket &packet)
{
    Sink sink(out);
    appendPacket(sink, packet);
}

namespace {

// The keys and values of a map, without its head.
void appendEntries(Sink &sink, const QCborMap &entries)
{
    for (auto it = entries.constBegin(); it != entries.constEnd(); ++it) {
        const QByteArray key = it.key().toCbor();
        const QByteArray value = it.value().toCbor();
        sink.append(key.constData(), key.size());
        sink.append(value.constData(), value.size());
    }
}

// The entries, then one last entry written by `last`.
template <typename Last>
QByteArray encodeMessage(const QCborMap &entries, qsizetype rows, qsizetype columns, Last last)
{
    QByteArray out;
    // Rows of short texts take roughly ten bytes a value; one reservation saves most regrowth.
    out.reserve(64 + rows * columns * 10);
    {
        Sink sink(out);
        appendHead(sink, Map, quint64(entries.size() + 1));
        appendEntries(sink, entries);
        last(sink);
    }
    return out;
}

} // namespace

QByteArray encodeMessageWithPacket(const QCborMap &entries, const DataPacket &packet)
{
    return encodeMessage(entries, packet.rows.size(), packet.fields.size(), [&](Sink &sink) {
        appendText(sink, key::packet);
        appendPacket(sink, packet);
    });
}

QByteArray encodeMessageWithRows(const QCborMap &entries, const DataPacket &batch)
{
    return encodeMessage(entries, batch.rows.size(), batch.fields.size(), [&](Sink &sink) {
        appendText(sink, key::rows);
        appendRows(sink, batch.rows);
    });
}

QByteArray encodeApplyMessage(
    const QCborMap &before, const QVector<ApplyRequest> &requests, const QCborMap &after)
{
    qsizetype bytes = 4096;
    for (const ApplyRequest &request : requests)
        bytes += request.deltaRows ? request.deltaRows->sizeHint()
                                   : request.delta.rows.size() * request.delta.fields.size() * 10;
    QByteArray out;
    out.reserve(bytes);
    adviseHugePages(out.data(), out.capacity());
    {
        Sink sink(out);
        appendHead(sink, Map, quint64(before.size() + 1 + after.size()));
        appendEntries(sink, before);
        appendText(sink, key::requests);
        appendHead(sink, Array, quint64(requests.size()));
    }
    for (const ApplyRequest &request : requests) {
        {
            Sink sink(out);
            appendHead(sink, Map, 4);
            appendText(sink, key::provider);
            appendText(sink, request.provider);
            appendText(sink, key::sql);
            appendText(sink, request.commandText);
            appendText(sink, key::params);
            const QByteArray params = QCborValue(encodeParams(request.params)).toCbor();
            sink.append(params.constData(), params.size());
            appendText(sink, key::delta);
            if (!request.deltaRows) {
                appendPacket(sink, request.delta);
                continue;
            }
            appendPacketHead(sink, request.delta.fields);
            appendHead(sink, Array, quint64(request.deltaRows->count()));
        }
        RowWriter writer(out);
        request.deltaRows->write(writer);
    }
    Sink sink(out);
    appendEntries(sink, after);
    return out;
}

QByteArray encodeMessageWithRowItems(const QCborMap &entries, const QVector<FieldDesc> *fields,
    qsizetype count, const QByteArray &items)
{
    QByteArray out = encodeRowItemsHead(entries, fields, count);
    out.append(items);
    return out;
}

QByteArray encodeRowItemsHead(
    const QCborMap &entries, const QVector<FieldDesc> *fields, qsizetype count)
{
    return encodeMessage(entries, 0, 0, [&](Sink &sink) {
        if (fields) {
            appendText(sink, key::packet);
            appendPacketHead(sink, *fields);
        } else {
            appendText(sink, key::rows);
        }
        appendHead(sink, Array, quint64(count));
    });
}

RowWriter::RowWriter(QByteArray &out)
    : m_out(out)
    , m_size(out.size())
    , m_data(out.data())
{ }

RowWriter::~RowWriter()
{
    m_out.resize(m_size);
}

void RowWriter::grow(qsizetype n)
{
    m_out.resize(grownSize(m_out, m_size, n));
    m_data = m_out.data();
}

void RowWriter::longHead(quint8 major, quint64 value)
{
    char *p = space(9);
    const char type = char(major << 5);
    if (value <= 0xff) {
        p[0] = char(type | 24);
        p[1] = char(value);
        m_size += 2;
    } else if (value <= 0xffff) {
        p[0] = char(type | 25);
        qToBigEndian<quint16>(quint16(value), p + 1);
        m_size += 3;
    } else if (value <= 0xffffffffULL) {
        p[0] = char(type | 26);
        qToBigEndian<quint32>(quint32(value), p + 1);
        m_size += 5;
    } else {
        p[0] = char(type | 27);
        qToBigEndian<quint64>(value, p + 1);
        m_size += 9;
    }
}

void RowWriter::beginRow(qsizetype values)
{
    beginRow(RowState::Unchanged, values);
}

void RowWriter::beginRow(RowState state, qsizetype values)
{
    char *p = space(2);
    p[0] = char((Array << 5) | (state == RowState::Modified ? 3 : 2));
    p[1] = char(qint64(state));
    m_size += 2;
    head(Array, quint64(values));
}

void RowWriter::beginOriginal(qsizetype values)
{
    head(Array, quint64(values));
}

void RowWriter::null()
{
    *space(1) = char(0xf6);
    ++m_size;
}

void RowWriter::integer(qint64 value)
{
    if (value >= 0)
        head(Unsigned, quint64(value));
    else
        head(Negative, quint64(-1 - value));
}

void RowWriter::real(double value)
{
    char *p = space(9);
    p[0] = char(0xfb);
    qToBigEndian<double>(value, p + 1);
    m_size += 9;
}

void RowWriter::bytes(const char *data, qsizetype length)
{
    head(Bytes, quint64(length));
    std::memcpy(space(length), data, size_t(length));
    m_size += length;
}

void RowWriter::decimal(const Decimal &value)
{
    if (!value.fitsInt64()) {
        this->value(QVariant::fromValue(value));
        return;
    }
    // The decimal fraction of appendValue(), without a QVariant for the cell.
    char *p = space(2);
    p[0] = char((Tag << 5) | char(quint64(kDecimalFraction)));
    p[1] = char((Array << 5) | 2);
    m_size += 2;
    integer(-value.scale());
    integer(qint64(value.mantissa()));
}

void RowWriter::value(const QVariant &value)
{
    m_out.resize(m_size);
    appendValue(m_out, value);
    m_size = m_out.size();
    m_data = m_out.data();
}

namespace {

// Whether the twelve bytes are four three-byte characters with leads E1 to EF but ED: the top
// bits of each byte (1110 for a lead, 10 for a continuation) and the lead's low half checked a
// word at a time, the first byte the lowest of the words.
bool isThreeByteRun(const uchar *p)
{
    const quint64 head = qFromLittleEndian<quint64>(p);
    const quint32 tail = qFromLittleEndian<quint32>(p + 8);
    constexpr quint64 kHeadMask = 0xc0f0c0c0f0c0c0f0ULL; // lead, cont, cont, lead, ...
    constexpr quint64 kHeadBits = 0x80e08080e08080e0ULL;
    constexpr quint32 kTailMask = 0xc0c0f0c0U; // cont, lead, cont, cont
    constexpr quint32 kTailBits = 0x8080e080U;
    if ((head & kHeadMask) != kHeadBits || (tail & kTailMask) != kTailBits)
        return false;
    // Leads E0 (low half 0) and ED (low half D) limit their next byte: the loop byte by byte
    // takes those.
    constexpr unsigned kFreeLeads = 0xffffu & ~(1u << 0x0) & ~(1u << 0xd);
    return (kFreeLeads >> (head & 0xf) & kFreeLeads >> ((head >> 24) & 0xf)
               & kFreeLeads >> ((head >> 48) & 0xf) & kFreeLeads >> ((tail >> 8) & 0xf) & 1u)
        != 0;
}

} // namespace

bool isValidUtf8(const char *bytes, qsizetype length)
{
    const auto *p = reinterpret_cast<const uchar *>(bytes);
    const uchar *end = p + length;
    if (length >= 3 && p[0] == 0xef && p[1] == 0xbb && p[2] == 0xbf)
        return false;
    auto continuation = [](uchar c) { return (c & 0xc0) == 0x80; };
    while (p < end) {
        // Most texts are ASCII: eight bytes at a time while no byte has its high bit.
        while (end - p >= 8) {
            quint64 word;
            std::memcpy(&word, p, sizeof word);
            if (word & 0x8080808080808080ULL)
                break;
            p += 8;
        }
        // Chinese text is mostly three-byte characters: a run of those whose lead allows any
        // continuation bytes (all but E0 and ED) in one loop, four of them at a time while
        // their twelve bytes have the bits of leads and continuations where they belong.
        while (end - p >= 12 && isThreeByteRun(p))
            p += 12;
        while (end - p >= 3 && uchar(p[0] - 0xe1) <= 0xef - 0xe1 && p[0] != 0xed
            && continuation(p[1]) && continuation(p[2]))
            p += 3;
        if (p == end)
            break;
        const uchar c = *p;
        if (c < 0x80) {
            ++p;
            continue;
        }
        // The well-formed sequences by their first byte: the second byte's range rules out
        // overlong forms (after E0 and F0), surrogates (after ED) and code points past
        // U+10FFFF (after F4).
        const qsizetype left = end - p;
        if (c >= 0xc2 && c <= 0xdf) {
            if (left < 2 || !continuation(p[1]))
                return false;
            p += 2;
        } else if (c >= 0xe0 && c <= 0xef) {
            if (left < 3 || !continuation(p[1]) || !continuation(p[2]))
                return false;
            if ((c == 0xe0 && p[1] < 0xa0) || (c == 0xed && p[1] > 0x9f))
                return false;
            p += 3;
        } else if (c >= 0xf0 && c <= 0xf4) {
            if (left < 4 || !continuation(p[1]) || !continuation(p[2]) || !continuation(p[3]))
                return false;
            if ((c == 0xf0 && p[1] < 0x90) || (c == 0xf4 && p[1] > 0x8f))
                return false;
            p += 4;
        } else {
            return false;
        }
    }
    return true;
}

} // namespace wire
