#include "platform/dataset/fieldnameindex.h"

#include "platform/dataset/field.h"

#include <QChar>

namespace {

bool sameName(QStringView a, QStringView b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

} // namespace

// FNV-1a over the folded code units. A name with a surrogate is not hashed: its code points fold
// as pairs, which a hash of single units would not match.
size_t FieldNameIndex::foldedHash(QStringView name, bool *plain)
{
    size_t hash = 1469598103934665603ull;
    for (const QChar c : name) {
        char16_t unit = c.unicode();
        if (unit < 0x80) {
            if (unit >= 'A' && unit <= 'Z')
                unit = char16_t(unit + ('a' - 'A'));
        } else if (c.isSurrogate()) {
            *plain = false;
            return 0;
        } else {
            unit = QChar::toCaseFolded(unit);
        }
        hash = (hash ^ unit) * 1099511628211ull;
    }
    *plain = true;
    return hash;
}

void FieldNameIndex::rebuild(const QVector<Field *> &fields)
{
    size_t size = 16;
    while (size < size_t(fields.size()) * 2)
        size *= 2;
    m_slots.assign(size, nullptr);
    m_unhashed.clear();
    for (Field *field : fields) {
        bool plain = false;
        const size_t hash = foldedHash(field->name(), &plain);
        if (!plain) {
            m_unhashed.append(field);
            continue;
        }
        for (size_t slot = hash & (size - 1);; slot = (slot + 1) & (size - 1)) {
            if (!m_slots[slot]) {
                m_slots[slot] = field;
                break;
            }
            if (sameName(m_slots[slot]->name(), field->name()))
                break; // the first field of a name is the one found
        }
    }
}

Field *FieldNameIndex::find(QStringView name) const
{
    bool plain = false;
    const size_t hash = foldedHash(name, &plain);
    if (!plain) {
        for (Field *field : m_unhashed)
            if (sameName(field->name(), name))
                return field;
        return nullptr;
    }
    if (m_slots.empty())
        return nullptr;
    const size_t mask = m_slots.size() - 1;
    for (size_t slot = hash & mask; m_slots[slot]; slot = (slot + 1) & mask)
        if (sameName(m_slots[slot]->name(), name))
            return m_slots[slot];
    return nullptr;
}
