#pragma once

#include <QByteArray>
#include <QVariant>
#include <QVector>

#include <cstring>
#include <utility>

// A function of prefetches only has no effect the compiler sees: it takes it for pure and drops
// every call of it before inlining it, unless it is inlined first.
#if defined(__GNUC__)
#define PACKED_RECORD_PREFETCH [[gnu::always_inline]] inline
#else
#define PACKED_RECORD_PREFETCH
#endif

// The values of one stored row in one block of bytes: an offset table for direct access whose
// entries carry each value's kind, then the values, texts as UTF-8 and numbers in binary in as
// few bytes as hold them. A row of 70 columns then costs little more than its text; a QVariant
// per cell would cost 32 bytes before its text, and a text twice its UTF-8 size.
//
// Values of kinds without a packed form (nested detail packets) are kept aside as
// QVariants.
class PackedRecord
{
public:
    // The kinds of stored values.
    enum class Kind : quint8 {
        Null,
        Text,
        Integer,
        Float,
        Decimal,
        Boolean,
        DateTime,
        Bytes,
        Aside
    };
    // One stored value seen in place, for scans that must not build a QVariant per row:
    // its kind and its bytes (UTF-8 of a text, the binary form of a number). Valid while
    // the record is unchanged.
    struct Cell
    {
        Kind kind = Kind::Null;
        const char *data = nullptr;
        int length = 0;

        qint64 integer() const // Integer; milliseconds of a DateTime; mantissa of a Decimal
        {
            return loadInteger(data, kind == Kind::Decimal ? length - 1 : length);
        }
        double real() const // Float
        {
            if (length == int(sizeof(float))) {
                float value;
                std::memcpy(&value, data, sizeof value);
                return value;
            }
            double value;
            std::memcpy(&value, data, sizeof value);
            return value;
        }
        int scale() const { return int(qint8(data[length - 1])); } // Decimal
    };

    // One value for a record built from bytes already in their stored form, without a QVariant
    // per cell: a text's UTF-8 bytes (valid UTF-8, as a QString gives them back), an integer, a
    // null, a Cell's bytes of another kind, or a QVariant, packed as the QVariant constructor is.
    struct Input
    {
        Kind kind = Kind::Null; // a cell's kind, or Aside for `variant`
        const char *data = nullptr; // the bytes of a Text or another kind's Cell
        int length = 0; // of `data`
        qint64 integer = 0; // Integer
        const QVariant *variant = nullptr; // Aside

        static Input text(const char *utf8, int length)
        {
            return { Kind::Text, utf8, length, 0, nullptr };
        }
        static Input number(qint64 value) { return { Kind::Integer, nullptr, 0, value, nullptr }; }
        static Input of(const QVariant &value) { return { Kind::Aside, nullptr, 0, 0, &value }; }
    };

    PackedRecord() = default;
    PackedRecord(const QVector<QVariant> &values); // NOLINT: rows are assigned from buffers
    // The same bytes as the QVariant constructor gives for the same values.
    PackedRecord(const Input *values, int count);
    PackedRecord(const PackedRecord &other);
    PackedRecord(PackedRecord &&other) noexcept
        : m_block(other.m_block)
    {
        other.m_block = nullptr;
    }
    PackedRecord &operator=(const PackedRecord &other);
    PackedRecord &operator=(PackedRecord &&other) noexcept
    {
        std::swap(m_block, other.m_block);
        return *this;
    }
    ~PackedRecord() { clear(); }

    int size() const;
    qsizetype byteSize() const; // of its block, without values aside
    bool isEmpty() const { return !m_block; }
    QVariant value(int column) const; // null outside the record
    // The value an input stands for, as value() gives it back once the input is packed.
    static QVariant valueOf(const Input &input);
    QVariant operator[](int column) const { return value(column); }
    QVector<QVariant> unpack() const;
    // This record with the values of some columns replaced, a later pair over an earlier one
    // of the same column: the bytes the QVariant constructor gives for the values it would then
    // hold, the other columns' bytes taken as they lie rather than through a QVariant each.
    PackedRecord replaced(const QVector<std::pair<int, QVariant>> &values) const;
    // The same with the values as inputs, for values that replace the same columns of many
    // records: each made an input once (inputOf()) rather than once per record.
    PackedRecord replaced(const QVector<std::pair<int, Input>> &values) const;
    // The input that packs as `value` does: a text's UTF-8 bytes kept in `utf8`, which must
    // outlive the input, an integer, or else the value itself, which must outlive it too.
    static Input inputOf(const QVariant &value, QByteArray &utf8);
    void clear();
    // Whether some value is kept aside (a nested packet).
    bool hasAside() const { return m_block && (m_block[0] & kAsideFlag); }
    // The UTF-8 bytes of a text value without decoding it; false when it is no text.
    bool textBytes(int column, QByteArray &utf8) const;
    // Exact comparison of a text value with UTF-8 bytes (false for null or other kinds).
    bool textEquals(int column, const QByteArray &utf8) const;
    // The value of a column in place; a Null cell outside the record.
    Cell cell(int column) const
    {
        if (!m_block)
            return {};
        return layout().cell(column);
    }
    // The integers of up to 64 columns at once, the layout read once for all of them: bit i of
    // the result set where columns[i] holds an integer, which is then in out[i]; a null, any
    // other kind or a column outside the record leaves its bit clear and out[i] unwritten.
    quint64 integers(const int *columns, int count, qint64 *out) const
    {
        if (!m_block)
            return 0;
        const Layout parts = layout();
        quint64 present = 0;
        for (int i = 0; i < count; ++i) {
            const int column = columns[i];
            if (column < 0 || column >= parts.count)
                continue;
            const quint32 entry = parts.entry(column);
            const int code = parts.codeOf(entry);
            if (code < kInt1 || code > kInt8)
                continue;
            out[i] = loadInteger(parts.payload + parts.offsetOf(entry), kWidths[code]);
            present |= quint64(1) << i;
        }
        return present;
    }
    // Ask for a record's bytes ahead of a scan over many rows (their memory is far apart):
    // its header, the offsets of some 90 columns and the values of fixed width, which lie
    // ahead of the texts (neighbouring lines come cheaply).
    PACKED_RECORD_PREFETCH void prefetch() const
    {
#if defined(__GNUC__)
        const char *bytes = m_block;
        __builtin_prefetch(bytes);
        __builtin_prefetch(bytes + 64);
        __builtin_prefetch(bytes + 128);
        __builtin_prefetch(bytes + 192);
#endif
    }

    // Ask for one value's bytes ahead of a scan that reads that column: the record's first
    // bytes (prefetch()) are best asked for a few rows earlier, as this reads its offsets.
    PACKED_RECORD_PREFETCH void prefetchCell(int column) const
    {
#if defined(__GNUC__)
        if (!m_block)
            return;
        const Layout parts = layout();
        if (column >= 0 && column < parts.count)
            __builtin_prefetch(parts.payload + parts.offsetOf(parts.entry(column)));
#endif
    }

private:
    // How a value is stored, as the offset table's entries name it: a kind in a width.
    enum Code : quint8 {
        kNull,
        kText,
        kInt1,
        kInt2,
        kInt4,
        kInt8,
        kFloat4, // a double a float holds exactly
        kFloat8,
        kDecimal1, // the mantissa in 1, 2, 4 or 8 bytes, then the scale
        kDecimal2,
        kDecimal4,
        kDecimal8,
        kBoolean,
        kDateTime,
        kBytes,
        kAside, // the index of a value kept aside
    };
    // The bytes of a value of each code; -1 for texts and bytes, whose end is the next one's
    // beginning.
    static constexpr int kWidths[16] = { 0, -1, 1, 2, 4, 8, 4, 8, 2, 3, 5, 9, 1, 8, -1, 4 };
    static constexpr Kind kKinds[16] = { Kind::Null, Kind::Text, Kind::Integer, Kind::Integer,
        Kind::Integer, Kind::Integer, Kind::Float, Kind::Float, Kind::Decimal, Kind::Decimal,
        Kind::Decimal, Kind::Decimal, Kind::Boolean, Kind::DateTime, Kind::Bytes, Kind::Aside };
    static constexpr char kWideFlag = 1; // four-byte entries
    static constexpr char kAsideFlag = 2; // the values aside follow the header
    static constexpr int kHeader = 3; // the flags, the column count

    static qint64 loadInteger(const char *data, int width)
    {
        switch (width) {
        case 1:
            return qint8(data[0]);
        case 2: {
            qint16 value;
            std::memcpy(&value, data, sizeof value);
            return value;
        }
        case 4: {
            qint32 value;
            std::memcpy(&value, data, sizeof value);
            return value;
        }
        default: {
            qint64 value;
            std::memcpy(&value, data, sizeof value);
            return value;
        }
        }
    }

    // Where the parts of a record's block lie: a flag byte, the column count, the address of
    // the values aside when there are any, count + 1 entries, then the values the entries
    // point into. An entry holds a value's code in its top four bits and its offset in the
    // others (12 of a two-byte entry, 28 of a four-byte one). The values of fixed width
    // come first, in column order, so that a scan over numbers finds them in the lines of
    // the header and entries; then texts and bytes in column order, the last entry's offset
    // at the end of them all.
    struct Layout
    {
        int count = 0;
        bool wide = false;
        const char *table = nullptr;
        const char *payload = nullptr;
        quint32 entry(int index) const
        {
            if (wide) {
                quint32 at;
                std::memcpy(&at, table + index * 4, sizeof at);
                return at;
            }
            quint16 at;
            std::memcpy(&at, table + index * 2, sizeof at);
            return at;
        }
        int codeOf(quint32 entry) const { return int(entry >> (wide ? 28 : 12)); }
        quint32 offsetOf(quint32 entry) const { return entry & (wide ? 0x0FFFFFFFu : 0x0FFFu); }
        Cell cell(int column) const
        {
            Cell found;
            if (column < 0 || column >= count)
                return found;
            const quint32 at = entry(column);
            const int code = codeOf(at);
            const quint32 begin = offsetOf(at);
            found.kind = kKinds[code];
            found.data = payload + begin;
            const int width = kWidths[code];
            if (width >= 0) {
                found.length = width;
                return found;
            }
            // A text ends where the next text or bytes begin (the values of fixed width all
            // lie before it), at the latest at the last entry.
            quint32 next = entry(++column);
            while (column < count && kWidths[codeOf(next)] >= 0)
                next = entry(++column);
            found.length = int(offsetOf(next) - begin);
            return found;
        }
    };
    // Of a record that is not empty.
    Layout layout() const
    {
        const char *bytes = m_block;
        quint16 count;
        std::memcpy(&count, bytes + 1, sizeof count);
        Layout parts;
        parts.count = count;
        parts.wide = bytes[0] & kWideFlag;
        parts.table = bytes + kHeader + ((bytes[0] & kAsideFlag) ? sizeof(void *) : 0);
        parts.payload = parts.table + (count + 1) * (parts.wide ? 4 : 2);
        return parts;
    }
    const QVector<QVariant> *aside() const;
    struct Encoded;
    static void encode(
        Encoded &out, const QVariant &value, QByteArray &others, QVector<QVariant> &aside);

    char *m_block = nullptr; // null for an empty record
};
