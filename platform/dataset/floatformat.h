#pragma once

#include "platform/text/decimal.h"

#include <QString>

// Numbers shown through a display format of the original's kind: "0" a digit that always
// shows, "#" a digit that shows when significant, "." the decimal point, "," thousands
// grouping; up to three sections "positive;negative;zero". "#.00" shows 0.5 as ".50" and
// 0 as ".00". Rounding is half away from zero on the decimal digits.
// TODO(text layer): replace by the formatter of platform/text once it is in.
QString formatFloat(const QString &format, const Decimal &value);
QString formatFloat(const QString &format, double value);
