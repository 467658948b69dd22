#pragma once

#include <QByteArray>
#include <QVariant>
#include <QVector>

#include <cstring>

// A function of prefetches only has no effect the compiler sees: it takes it for pure and drops
// every call of it before inlining it, unless it is inlined first.
#if defined(__GNUC__)
#define PACKED_RECORD_PREFETCH [[gnu::always_inline]] inline
#else
#define PACKED_RECORD_PREFETCH
#endif

// The values of one stored row in one block of bytes: a tag and the value per column,
// texts as UTF-8, numbers in binary, with an offset table for direct access. A row of
// 70 columns then costs little more than its text; a QVariant per cell would cost 32 bytes
// before its text, and a text twice its UTF-8 size.
//
// Values of kinds without a packed form (nested detail packets) are kept aside as
// QVariants.
class PackedRecord
{
public:
    // The kinds of stored values, numbered as their tags in the layout.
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
    // its kind and the bytes after its tag (UTF-8 of a text, the binary form of a
    // number). Valid while the record is unchanged.
    struct Cell
    {
        Kind kind = Kind::Null;
        const char *data = nullptr;
        int length = 0;

        qint64 integer() const // Integer; milliseconds of a DateTime; mantissa of a Decimal
        {
            qint64 value;
            std::memcpy(&value, data, sizeof value);
            return value;
        }
        double real() const // Float
        {
            double value;
            std::memcpy(&value, data, sizeof value);
            return value;
        }
        int scale() const { return int(qint8(data[8])); } // Decimal
    };

    // One value for a record built from bytes already in their stored form, without a QVariant
    // per cell: a text's UTF-8 bytes (valid UTF-8, as a QString gives them back), an integer, a
    // null, a Cell's bytes of another kind, or a QVariant, packed as the QVariant constructor is.
    struct Input
    {
        Kind kind = Kind::Null; // a cell's kind, or Aside for `variant`
        const char *data = nullptr; // the bytes after the tag of a Text or another kind's Cell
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

    int size() const;
    qsizetype byteSize() const { return m_bytes.size(); } // of its block, without values aside
    bool isEmpty() const { return m_bytes.isEmpty(); }
    QVariant value(int column) const; // null outside the record
    QVariant operator[](int column) const { return value(column); }
    QVector<QVariant> unpack() const;
    void clear();
    // Whether some value is kept aside (a nested packet).
    bool hasAside() const { return !m_aside.isEmpty(); }
    // The UTF-8 bytes of a text value without decoding it; false when it is no text.
    bool textBytes(int column, QByteArray &utf8) const;
    // Exact comparison of a text value with UTF-8 bytes (false for null or other kinds).
    bool textEquals(int column, const QByteArray &utf8) const;
    // The value of a column in place; a Null cell outside the record.
    Cell cell(int column) const
    {
        if (m_bytes.isEmpty())
            return {};
        return layout().cell(column);
    }
    // The integers of up to 64 columns at once, the layout read once for all of them: bit i of
    // the result set where columns[i] holds an integer, which is then in out[i]; a null, any
    // other kind or a column outside the record leaves its bit clear and out[i] unwritten.
    quint64 integers(const int *columns, int count, qint64 *out) const
    {
        if (m_bytes.isEmpty())
            return 0;
        const Layout parts = layout();
        quint64 present = 0;
        for (int i = 0; i < count; ++i) {
            const int column = columns[i];
            if (column < 0 || column >= parts.count)
                continue;
            const char *value = parts.payload + parts.offset(column);
            if (Kind(quint8(value[0])) != Kind::Integer)
                continue;
            std::memcpy(out + i, value + 1, sizeof *out);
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
        const char *bytes = m_bytes.constData();
        __builtin_prefetch(bytes);
        __builtin_prefetch(bytes + 64);
        __builtin_prefetch(bytes + 128);
        __builtin_prefetch(bytes + 192);
#endif
    }

private:
    // Where the parts of a record's bytes lie: a flag byte (bit 0: four-byte offsets), the
    // column count, count + 1 offsets, then the values the offsets count from, each a tag
    // and its bytes. The values of fixed width (numbers, dates, booleans, nulls, the index
    // of a value kept aside) come first, in column order, so that a scan over numbers finds
    // them in the lines of the header and offsets; then texts and bytes in column order, the
    // last offset at the end of them all.
    struct Layout
    {
        int count = 0;
        bool wide = false;
        const char *table = nullptr;
        const char *payload = nullptr;
        quint32 offset(int entry) const
        {
            if (wide) {
                quint32 at;
                std::memcpy(&at, table + entry * 4, sizeof at);
                return at;
            }
            quint16 at;
            std::memcpy(&at, table + entry * 2, sizeof at);
            return at;
        }
        Cell cell(int column) const
        {
            Cell found;
            if (column < 0 || column >= count)
                return found;
            const quint32 begin = offset(column);
            const char *value = payload + begin;
            found.kind = Kind(quint8(value[0]));
            found.data = value + 1;
            const int width = fixedWidth(found.kind);
            if (width >= 0) {
                found.length = width;
                return found;
            }
            // A text ends where the next one begins: the first later offset past its own
            // (the values of fixed width all lie before it), at the latest the last offset.
            quint32 end = offset(++column);
            while (end <= begin)
                end = offset(++column);
            found.length = int(end - begin) - 1;
            return found;
        }
    };
    // The bytes after the tag of a kind of fixed width; -1 for texts and bytes.
    static constexpr int fixedWidth(Kind kind)
    {
        switch (kind) {
        case Kind::Text:
        case Kind::Bytes:
            return -1;
        case Kind::Integer:
        case Kind::Float:
        case Kind::DateTime:
            return 8;
        case Kind::Decimal:
            return 9;
        case Kind::Boolean:
            return 1;
        case Kind::Aside:
            return 4;
        default:
            return 0;
        }
    }
    // Of a record that is not empty.
    Layout layout() const
    {
        const char *bytes = m_bytes.constData();
        quint16 count;
        std::memcpy(&count, bytes + 1, sizeof count);
        Layout parts;
        parts.count = count;
        parts.wide = bytes[0] & 1;
        parts.table = bytes + 3;
        parts.payload = parts.table + (count + 1) * (parts.wide ? 4 : 2);
        return parts;
    }
    void appendValue(QByteArray &payload, const QVariant &value);

    QByteArray m_bytes;
    QVector<QVariant> m_aside;
};
