#pragma once

#include <QByteArray>
#include <QVariant>
#include <QVector>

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
    PackedRecord() = default;
    PackedRecord(const QVector<QVariant> &values); // NOLINT: rows are assigned from buffers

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
    // Asks for the bytes ahead of a scan over many rows (their memory is far apart).
    void prefetch() const
    {
#if defined(__GNUC__)
        __builtin_prefetch(m_bytes.constData());
#endif
    }

private:
    bool locate(int column, int &begin, int &end) const;

    QByteArray m_bytes;
    QVector<QVariant> m_aside;
};
