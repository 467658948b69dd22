#pragma once

#include <QString>

namespace signin {

// A stable identifier of this computer for the sign-in record: the system's machine id, else
// a hash of the host name, so it stays the same from one start to the next.
QString machineId();

} // namespace signin
