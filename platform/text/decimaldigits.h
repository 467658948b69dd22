#pragma once

#include "platform/text/decimal.h"

#include <string>

namespace text {

enum class Rounding { HalfAwayFromZero, HalfEven };

// A finite number as decimal digits: 0.d1d2d3... x 10^exponent. The float formats and
// roundings work on these digits, so that they round the number the operator sees
// ("2.675" to two places is 2.68) instead of its binary neighbour (2.67499999...).
struct DecimalDigits
{
    bool negative = false;
    std::string digits; // '0'..'9', no leading or trailing zeros; empty for zero
    int exponent = 0;

    // The value rounded to `precision` significant digits (the binary value rounded
    // correctly, as the printf family does).
    static DecimalDigits fromDouble(double value, int precision = 15);
    // The exact digits of the decimal.
    static DecimalDigits fromDecimal(const Decimal &value);

    bool isZero() const { return digits.empty(); }
    // Rounds to `decimals` digits after the point (a negative count rounds to tens,
    // hundreds, ...).
    void roundToDecimals(int decimals, Rounding rounding);
    void roundToSignificant(int count, Rounding rounding);
    double toDouble() const;

private:
    void roundToLength(int keep, Rounding rounding);
};

} // namespace text
