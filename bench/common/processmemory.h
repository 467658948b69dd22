#pragma once

#include <QtGlobal>

// The resident memory of this process, from the system's status of it.

// A line of /proc/self/status in bytes ("VmHWM", "VmRSS"); -1 where there is none.
qint64 statusBytes(const char *name);

// Makes the peak resident size start again from the present one; false where it cannot.
bool resetPeak();
