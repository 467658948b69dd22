/*
 * Finds a page's placed items by object name, scanning the items in the order they were placed.
 */
#include "platform/report/preparedreport.h"

namespace report {

std::vector<const PlacedItem *> PreparedPage::itemsNamed(const QString &name) const
{
    std::vector<const PlacedItem *> found;
    for (const PlacedItem &item : items)
        if (item.name == name)
            found.push_back(&item);
    return found;
}

// Runs the same scan but stops at the first match, and returns null when no item has the name.
const PlacedItem *PreparedPage::itemNamed(const QString &name) const
{
    for (const PlacedItem &item : items)
        if (item.name == name)
            return &item;
    return nullptr;
}

} // namespace report
