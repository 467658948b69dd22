/*
 * Rounds a double by turning it into decimal digits, rounding those at the given place, and
 * converting back; both public functions share this path and differ only in the rule.
 */
#include "platform/text/rounding.h"

#include "platform/text/decimaldigits.h"

#include <cmath>

namespace text {

namespace {

double roundDouble(double value, int decimals, Rounding rounding)
{
    // NaN and infinities have no digits and return as they came.
    if (!std::isfinite(value))
        return value;
    DecimalDigits number = DecimalDigits::fromDouble(value);
    number.roundToDecimals(decimals, rounding);
    return number.toDouble();
}

} // namespace

double roundHalfAwayFromZero(double value, int decimals)
{
    return roundDouble(value, decimals, Rounding::HalfAwayFromZero);
}

double roundHalfEven(double value, int decimals)
{
    return roundDouble(value, decimals, Rounding::HalfEven);
}

} // namespace text
