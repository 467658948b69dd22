#pragma once

// Repeated texts of one column as one shared QString.
//
// A result of many rows repeats its codes, names and dates over and over; handing out the same
// implicitly shared QString for equal UTF-8 bytes costs one string per distinct text instead of
// one per cell, and saves the allocation and the conversion of every repeat. It sits on the
// path of every text cell of a large result, so it is a small open-addressing table over the
// bytes rather than a general hash of byte arrays.

#include <QString>

#include <cstring>
#include <string>
#include <vector>

class TextShare
{
public:
    // The text of the UTF-8 bytes; equal bytes give the same shared string.
    QString text(const char *utf8, qsizetype length)
    {
        if (length > kMaxSharedLength)
            return QString::fromUtf8(utf8, length);
        const quint32 hash = hashOf(utf8, length);
        // Sorted results put equal texts side by side: the last one answers most lookups.
        if (m_last >= 0 && matches(m_slots[size_t(m_last)], hash, utf8, length)) {
            ++m_hits;
            return m_slots[size_t(m_last)].text;
        }
        if (m_slots.empty())
            m_slots.resize(kFirstSlots);
        const size_t mask = m_slots.size() - 1;
        for (size_t i = hash & mask;; i = (i + 1) & mask) {
            Slot &slot = m_slots[i];
            if (slot.used && !matches(slot, hash, utf8, length))
                continue;
            if (slot.used) {
                ++m_hits;
                m_last = qsizetype(i);
                return slot.text;
            }
            const QString result = QString::fromUtf8(utf8, length);
            // Past this many distinct texts the column is not one of repeats: stop collecting.
            // A column whose texts have hardly repeated by the trial count (numbers, names of
            // single rows) stops there, so that its table stays small enough to stay in cache.
            if (m_count >= kMaxTexts || (m_count >= kTrialTexts && m_hits < m_count))
                return result;
            slot.used = true;
            slot.hash = hash;
            slot.offset = quint32(m_bytes.size());
            slot.length = quint32(length);
            slot.text = result;
            m_bytes.append(utf8, size_t(length));
            m_last = qsizetype(i);
            if (++m_count * 2 > qsizetype(m_slots.size()))
                grow();
            return result;
        }
    }

private:
    static constexpr qsizetype kMaxSharedLength = 256;
    static constexpr qsizetype kMaxTexts = 8192;
    static constexpr qsizetype kTrialTexts = 512;
    static constexpr size_t kFirstSlots = 64;

    struct Slot
    {
        bool used = false;
        quint32 hash = 0;
        quint32 offset = 0; // of its bytes in m_bytes
        quint32 length = 0;
        QString text;
    };

    static quint32 hashOf(const char *bytes, qsizetype length)
    {
        // FNV-1a: texts of a column are short, and this is cheaper than setting up a strong hash.
        quint32 h = 2166136261u;
        for (qsizetype i = 0; i < length; ++i)
            h = (h ^ quint8(bytes[i])) * 16777619u;
        return h ^ (h >> 15);
    }

    bool matches(const Slot &slot, quint32 hash, const char *utf8, qsizetype length) const
    {
        return slot.hash == hash && slot.length == quint32(length)
            && std::memcmp(m_bytes.data() + slot.offset, utf8, size_t(length)) == 0;
    }

    void grow()
    {
        std::vector<Slot> old(m_slots.size() * 2);
        old.swap(m_slots);
        const size_t mask = m_slots.size() - 1;
        for (Slot &slot : old) {
            if (!slot.used)
                continue;
            size_t i = slot.hash & mask;
            while (m_slots[i].used)
                i = (i + 1) & mask;
            m_slots[i] = std::move(slot);
        }
        m_last = -1;
    }

    std::vector<Slot> m_slots; // a power of two, at most half full
    std::string m_bytes; // the UTF-8 bytes of every kept text, one after another
    qsizetype m_count = 0;
    qsizetype m_hits = 0; // texts answered from the table
    qsizetype m_last = -1; // slot of the text given last
};
