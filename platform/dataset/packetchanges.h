#pragma once

#include "platform/remote/datapacket.h"

namespace dataset {

// The change log folded into a data packet, worked on as a whole: what nested detail
// packets need, since their rows live inside a master row's value.

bool isPacket(const QVariant &value);
// Rows not Unchanged, nested ones included.
int packetChangeCount(const DataPacket &packet);
// Only the changed rows (and, inside kept rows, only the changed nested rows).
DataPacket packetChanges(const DataPacket &packet);
// Takes every change as fetched: deleted rows go, the others become Unchanged.
void mergePacket(DataPacket &packet);
// Undoes every change: inserted rows go, the others return to their fetched values.
void revertPacket(DataPacket &packet);

} // namespace dataset
