#include "platform/remote/decimalwire.h"

namespace wire {

QByteArray bignumOfMantissa(Decimal::Mantissa mantissa)
{
    auto value = static_cast<unsigned __int128>(mantissa < 0 ? -1 - mantissa : mantissa);
    QByteArray bytes;
    while (value != 0) {
        bytes.prepend(char(quint8(value & 0xff)));
        value >>= 8;
    }
    return bytes;
}

std::optional<Decimal::Mantissa> mantissaOfBignum(bool negative, const char *bytes, qsizetype size)
{
    // A Decimal's magnitude stays below 10^38 < 2^127: more than 16 bytes never fits.
    if (size > 16)
        return std::nullopt;
    unsigned __int128 value = 0;
    for (qsizetype i = 0; i < size; ++i)
        value = (value << 8) | quint8(bytes[i]);
    // What a signed 128-bit mantissa holds; the Decimal checks its own range.
    if (value >> 127 != 0)
        return std::nullopt;
    const auto magnitude = static_cast<Decimal::Mantissa>(value);
    return negative ? -1 - magnitude : magnitude;
}

} // namespace wire
