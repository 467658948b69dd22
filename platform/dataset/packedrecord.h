#pragma once

#include <QByteArray>
#include <QVariant>
#include <QVector>

#include <cstring>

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
        Cell found;
        if (m_bytes.isEmpty())
            return found;
        const char *bytes = m_bytes.constData();
        quint16 count;
        std::memcpy(&count, bytes + 1, sizeof count);
        if (column < 0 || column >= count)
            return found;
        quint32 begin;
        quint32 end;
        int width;
        if (bytes[0] & 1) {
            width = 4;
            std::memcpy(&begin, bytes + 3 + column * 4, 4);
            std::memcpy(&end, bytes + 3 + (column + 1) * 4, 4);
        } else {
            width = 2;
            quint16 narrow[2];
            std::memcpy(narrow, bytes + 3 + column * 2, sizeof narrow);
            begin = narrow[0];
            end = narrow[1];
        }
        const char *value = bytes + 3 + (count + 1) * width + begin;
        found.kind = Kind(quint8(value[0]));
        found.data = value + 1;
        found.length = int(end - begin) - 1;
        return found;
    }
    // The integers of up to 64 columns at once, the layout read once for all of them: bit i of
    // the result set where columns[i] holds an integer, which is then in out[i]; a null, any
    // other kind or a column outside the record leaves its bit clear and out[i] unwritten.
    quint64 integers(const int *columns, int count, qint64 *out) const
    {
        if (m_bytes.isEmpty())
            return 0;
        const char *bytes = m_bytes.constData();
        quint16 total;
        std::memcpy(&total, bytes + 1, sizeof total);
        const bool wide = bytes[0] & 1;
        const char *table = bytes + 3;
        const char *payload = table + (total + 1) * (wide ? 4 : 2);
        quint64 present = 0;
        for (int i = 0; i < count; ++i) {
            const int column = columns[i];
            if (column < 0 || column >= total)
                continue;
            quint32 begin;
            if (wide) {
                std::memcpy(&begin, table + column * 4, 4);
            } else {
                quint16 narrow;
                std::memcpy(&narrow, table + column * 2, sizeof narrow);
                begin = narrow;
            }
            const char *value = payload + begin;
            if (Kind(quint8(value[0])) != Kind::Integer)
                continue;
            std::memcpy(out + i, value + 1, sizeof *out);
            present |= quint64(1) << i;
        }
        return present;
    }
    // Ask for a record's bytes ahead of a scan over many rows (their memory is far apart),
    // in two steps some rows apart: first the header, the offsets of some 90 columns and the
    // first values (neighbouring lines come cheaply), then, once the offsets have arrived,
    // the values of the columns the scan reads.
    void prefetch() const
    {
#if defined(__GNUC__)
        const char *bytes = m_bytes.constData();
        __builtin_prefetch(bytes);
        __builtin_prefetch(bytes + 64);
        __builtin_prefetch(bytes + 128);
        __builtin_prefetch(bytes + 192);
#endif
    }
    void prefetch(const QVector<int> &columns) const
    {
#if defined(__GNUC__)
        for (int column : columns) {
            const Cell found = cell(column);
            if (found.data)
                __builtin_prefetch(found.data - 1);
        }
#else
        Q_UNUSED(columns);
#endif
    }

private:
    void appendValue(QByteArray &payload, const QVariant &value);
    bool locate(int column, int &begin, int &end) const;

    QByteArray m_bytes;
    QVector<QVariant> m_aside;
};
