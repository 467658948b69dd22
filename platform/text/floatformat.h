#pragma once

#include "platform/text/decimal.h"

#include <QString>

// Number formats as the Windows class library writes them, because display formats,
// messages and progress texts show numbers in those shapes.
namespace text {

// FormatFloat-style format strings:
//   0  a digit, always shown          #  a digit, shown only when significant
//   .  the decimal point (the first)   ,  thousands separators in the integer part
//   'x' or "x"  literal text          anything else is literal text
// The integer digits that have no placeholder of their own show at the first one, so
// "0" shows 1234.5 as "1235"; the value is rounded half away from zero (on its 15
// significant digits) to the number of placeholders after the point. "#.00" shows 0.5
// as ".50" and 0 as ".00"; "#,##0.00" shows 1234567.891 as "1,234,567.89".
// Up to three sections separated by ';' are for positive, negative and zero values; a
// missing or empty negative section means the positive one with a leading '-', a value
// that rounds to zero takes the zero section (or the positive one, without a sign). An
// empty format or positive section, and values of 1e18 and more, give formatGeneral.
// Scientific sections ("0.00E+00") are not supported: 'E' is literal text.
QString formatFloat(const QString &format, double value);
// The same on the exact digits of a decimal.
QString formatFloat(const QString &format, const Decimal &value);

// The general format with 15 significant digits (the class library's FloatToStr): no
// thousands separators, no trailing zeros, scientific notation ("1.5E-7", "1E20") only
// below 0.0001 or from 1e15 on. 123.45 * 0.3 gives "37.035". NaN and infinities give
// "NAN", "INF" and "-INF".
QString formatGeneral(double value);
QString formatGeneral(const Decimal &value);

} // namespace text
