#include "platform/text/decimal.h"

#include "platform/text/decimaldigits.h"

namespace {

std::int64_t powerOfTen(int exponent)
{
    std::int64_t result = 1;
    for (int i = 0; i < exponent; ++i)
        result *= 10;
    return result;
}

} // namespace

std::optional<Decimal> Decimal::parse(const QString &text)
{
    const QString s = text.trimmed();
    int i = 0;
    bool negative = false;
    if (i < s.size() && (s[i] == u'-' || s[i] == u'+'))
        negative = s[i++] == u'-';
    std::int64_t mantissa = 0;
    int scale = 0;
    bool digits = false;
    bool point = false;
    for (; i < s.size(); ++i) {
        const QChar c = s[i];
        if (c == u'.' && !point) {
            point = true;
            continue;
        }
        if (c < u'0' || c > u'9')
            return std::nullopt;
        if (mantissa > (INT64_MAX - 9) / 10)
            return std::nullopt;
        mantissa = mantissa * 10 + (c.unicode() - u'0');
        digits = true;
        if (point)
            ++scale;
    }
    if (!digits)
        return std::nullopt;
    return Decimal(negative ? -mantissa : mantissa, scale);
}

Decimal Decimal::fromDouble(double value, int scale)
{
    // Rounded on the 15 significant digits the double shows, so that 2.675 becomes 2.68
    // as typed, not 2.67 from its binary neighbour 2.67499999...
    text::DecimalDigits digits = text::DecimalDigits::fromDouble(value);
    digits.roundToDecimals(scale, text::Rounding::HalfAwayFromZero);
    // Unsigned, so that a value beyond the mantissa's range wraps instead of overflowing.
    std::uint64_t mantissa = 0;
    const int places = digits.exponent + scale;
    for (int i = 0; i < places; ++i) {
        const char digit = i < static_cast<int>(digits.digits.size()) ? digits.digits[i] : '0';
        mantissa = mantissa * 10 + static_cast<std::uint64_t>(digit - '0');
    }
    const auto signedMantissa = static_cast<std::int64_t>(mantissa);
    return Decimal(digits.negative ? -signedMantissa : signedMantissa, scale);
}

double Decimal::toDouble() const
{
    return static_cast<double>(m_mantissa) / static_cast<double>(powerOfTen(m_scale));
}

QString Decimal::toString() const
{
    const bool negative = m_mantissa < 0;
    QString digits = QString::number(negative ? -m_mantissa : m_mantissa);
    if (m_scale > 0) {
        if (digits.size() <= m_scale)
            digits = QString(m_scale - digits.size() + 1, u'0') + digits;
        digits.insert(digits.size() - m_scale, u'.');
    }
    return negative ? u'-' + digits : digits;
}

Decimal Decimal::rescaled(int scale) const
{
    if (scale >= m_scale)
        return Decimal(m_mantissa * powerOfTen(scale - m_scale), scale);
    const std::int64_t divisor = powerOfTen(m_scale - scale);
    std::int64_t quotient = m_mantissa / divisor;
    const std::int64_t remainder = m_mantissa % divisor;
    if (2 * (remainder < 0 ? -remainder : remainder) >= divisor)
        quotient += m_mantissa < 0 ? -1 : 1;
    return Decimal(quotient, scale);
}

Decimal Decimal::rescaledHalfEven(int scale) const
{
    if (scale >= m_scale)
        return rescaled(scale);
    const std::int64_t divisor = powerOfTen(m_scale - scale);
    std::int64_t quotient = m_mantissa / divisor;
    const std::int64_t remainder = m_mantissa % divisor;
    const std::int64_t twice = 2 * (remainder < 0 ? -remainder : remainder);
    if (twice > divisor || (twice == divisor && quotient % 2 != 0))
        quotient += m_mantissa < 0 ? -1 : 1;
    return Decimal(quotient, scale);
}

Decimal Decimal::operator+(const Decimal &other) const
{
    const int scale = std::max(m_scale, other.m_scale);
    return Decimal(rescaled(scale).m_mantissa + other.rescaled(scale).m_mantissa, scale);
}

Decimal Decimal::operator-(const Decimal &other) const
{
    return *this + (-other);
}

std::strong_ordering Decimal::operator<=>(const Decimal &other) const
{
    const int scale = std::max(m_scale, other.m_scale);
    return rescaled(scale).m_mantissa <=> other.rescaled(scale).m_mantissa;
}
