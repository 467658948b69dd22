#pragma once

// A Decimal's mantissa on the wire: a CBOR integer when it fits 64 bits, else a bignum
// (tag 2 for a positive value, tag 3 holding -1 - value for a negative one), as the decimal
// fraction of RFC 8949 allows.

#include "platform/text/decimal.h"

#include <QByteArray>

#include <optional>

namespace wire {

// The exponent of a decimal fraction is minus the scale: 0 down to this.
inline constexpr int kMinDecimalExponent = -Decimal::kMaxDigits;

// The big-endian bytes of the bignum for a mantissa that does not fit 64 bits; the tag is 3
// when the mantissa is negative, else 2.
QByteArray bignumOfMantissa(Decimal::Mantissa mantissa);
// The mantissa of a bignum (negative for tag 3); nullopt when it is beyond a Decimal's range.
std::optional<Decimal::Mantissa> mantissaOfBignum(bool negative, const char *bytes, qsizetype size);

} // namespace wire
