#pragma once

namespace text {

// Rounding to `decimals` places (a negative count rounds to tens, hundreds, ...) of the
// number as it shows with 15 significant digits, so that 2.675 rounds to 2.68 and
// 1234.5 to 1234 (half to even) as an operator reading the number expects. A value that
// is not finite comes back unchanged.
double roundHalfAwayFromZero(double value, int decimals);
double roundHalfEven(double value, int decimals);

} // namespace text
