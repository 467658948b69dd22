#pragma once

#include <QString>

#include <array>

// The editor's view of an operator's rights string: slot n (from 1) is character n.
inline constexpr int kRightsSlotCount = 20;
using RightsSlots = std::array<QString, kRightsSlotCount>;

// The trimmed rights string split into one-character slots; slots beyond its end are "0".
// Characters beyond the twentieth are dropped.
RightsSlots rightsSlotsOf(const QString &rights);

// The slots joined: always kRightsSlotCount characters.
QString rightsStringOf(const RightsSlots &positions);
