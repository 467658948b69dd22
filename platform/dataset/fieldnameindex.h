#pragma once

#include <QStringView>
#include <QVector>

#include <vector>

class Field;

// Finds a dataset's field by its name, case-insensitively, in a few steps: a calculation handler
// looks its fields up by name for every row it computes, over datasets of some eighty fields.
// The names hash as they fold, so a lookup needs no folded copy of the name.
class FieldNameIndex
{
public:
    void rebuild(const QVector<Field *> &fields);
    // The first field of that name; nullptr when absent.
    Field *find(QStringView name) const;

private:
    static size_t foldedHash(QStringView name, bool *plain);
    std::vector<Field *> m_slots; // open addressing; the size is a power of two
    QVector<Field *> m_unhashed; // names with characters outside the basic plane, scanned
};
