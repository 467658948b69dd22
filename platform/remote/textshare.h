#pragma once

// Repeated texts of one column as one shared QString.
//
// A result of many rows repeats its codes, names and dates over and over; handing out the same
// implicitly shared QString for equal UTF-8 bytes costs one string per distinct text instead of
// one per cell, and saves the allocation and the conversion of every repeat.

#include <QByteArray>
#include <QHash>
#include <QString>

#include <algorithm>

class TextShare
{
public:
    // The text of the UTF-8 bytes; equal bytes give the same shared string.
    QString text(const char *utf8, qsizetype length)
    {
        // Sorted results put equal texts side by side: the last one answers most lookups.
        if (m_hasLast && m_lastKey.size() == length
            && std::equal(utf8, utf8 + length, m_lastKey.constData()))
            return m_last;
        if (length > kMaxSharedLength)
            return QString::fromUtf8(utf8, length);
        // The bytes are only looked at during the lookup: no copy of them is made for it.
        const QByteArray probe = QByteArray::fromRawData(utf8, length);
        if (const auto found = m_texts.constFind(probe); found != m_texts.constEnd()) {
            m_lastKey = found.key();
            m_last = found.value();
            m_hasLast = true;
            return m_last;
        }
        const QString result = QString::fromUtf8(utf8, length);
        // Past this many distinct texts the column is not one of repeats: stop collecting.
        if (m_texts.size() >= kMaxTexts) {
            m_hasLast = false;
            return result;
        }
        m_lastKey = QByteArray(utf8, length);
        m_texts.insert(m_lastKey, result);
        m_last = result;
        m_hasLast = true;
        return result;
    }

private:
    static constexpr qsizetype kMaxSharedLength = 256;
    static constexpr qsizetype kMaxTexts = 8192;

    QHash<QByteArray, QString> m_texts;
    QByteArray m_lastKey;
    QString m_last;
    bool m_hasLast = false;
};
