#include "platform/text/decimal.h"

#include "platform/text/decimaldigits.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <limits>

namespace {

using Mantissa = Decimal::Mantissa;

// 10^0 .. 10^38; 10^38 < 2^127, so every power a scale needs is exact.
constexpr std::array<Mantissa, Decimal::kMaxDigits + 1> kPowers = [] {
    std::array<Mantissa, Decimal::kMaxDigits + 1> powers {};
    powers[0] = 1;
    for (size_t i = 1; i < powers.size(); ++i)
        powers[i] = powers[i - 1] * 10;
    return powers;
}();

constexpr Mantissa kLimit = kPowers[Decimal::kMaxDigits] - 1; // the largest magnitude

// kLimit / 10^e for each e: a 128-bit division is a call to the runtime, and scaling up is done
// for every decimal read from the database.
constexpr std::array<Mantissa, Decimal::kMaxDigits + 1> kScalableLimits = [] {
    std::array<Mantissa, Decimal::kMaxDigits + 1> limits {};
    for (size_t i = 0; i < limits.size(); ++i)
        limits[i] = kLimit / kPowers[i];
    return limits;
}();

Mantissa magnitudeOf(Mantissa m)
{
    return m < 0 ? -m : m;
}

int clampedScale(int scale)
{
    return std::clamp(scale, 0, Decimal::kMaxDigits);
}

// The magnitude times 10^exponent, checked against the range.
Mantissa scaledUp(Mantissa m, int exponent)
{
    if (magnitudeOf(m) > kScalableLimits[size_t(exponent)])
        throw DecimalOverflow();
    return m * kPowers[size_t(exponent)];
}

// m / 10^exponent rounded: half away from zero, or half to even.
Mantissa scaledDown(Mantissa m, int exponent, bool halfEven)
{
    const Mantissa divisor = kPowers[size_t(exponent)];
    Mantissa quotient = m / divisor;
    const Mantissa remainder = magnitudeOf(m % divisor);
    // remainder * 2 might not fit: compare with what is left to the divisor.
    const Mantissa rest = divisor - remainder;
    const bool up = remainder > rest || (remainder == rest && (!halfEven || quotient % 2 != 0));
    if (up)
        quotient += m < 0 ? -1 : 1;
    return quotient;
}

} // namespace

Decimal::Decimal(Mantissa mantissa, int scale)
    : m_mantissa(mantissa)
    , m_scale(scale)
{
    if (magnitudeOf(mantissa) > kLimit || scale < 0 || scale > kMaxDigits)
        throw DecimalOverflow();
}

std::optional<Decimal> Decimal::parse(const QString &text, int scale)
{
    scale = clampedScale(scale);
    const QString s = text.trimmed();
    qsizetype i = 0;
    bool negative = false;
    if (i < s.size() && (s[i] == u'-' || s[i] == u'+'))
        negative = s[i++] == u'-';
    Mantissa magnitude = 0;
    int fractionDigits = 0; // fraction digits taken into the magnitude
    bool digits = false;
    bool point = false;
    bool roundUp = false;
    bool dropping = false; // past the last fraction digit the scale keeps
    for (; i < s.size(); ++i) {
        const QChar c = s[i];
        if (c == u'.' && !point) {
            point = true;
            continue;
        }
        if (c < u'0' || c > u'9')
            return std::nullopt;
        digits = true;
        const int digit = c.unicode() - u'0';
        if (point && fractionDigits == scale) {
            // Only the first digit past the scale decides a rounding half away from zero.
            if (!dropping)
                roundUp = digit >= 5;
            dropping = true;
            continue;
        }
        if (magnitude > (kLimit - digit) / 10)
            throw DecimalOverflow();
        magnitude = magnitude * 10 + digit;
        if (point)
            ++fractionDigits;
    }
    if (!digits)
        return std::nullopt;
    magnitude = scaledUp(magnitude, scale - fractionDigits);
    if (roundUp) {
        if (magnitude == kLimit)
            throw DecimalOverflow();
        ++magnitude;
    }
    return Decimal(negative ? -magnitude : magnitude, scale);
}

std::optional<Decimal> Decimal::parse(const QString &text)
{
    // The scale as written; where that would pass the range, the scale without the trailing
    // fraction zeros, which leaves the value as it is.
    const QString s = text.trimmed();
    const qsizetype point = s.indexOf(u'.');
    const qsizetype written = point < 0 ? 0 : s.size() - point - 1;
    qsizetype significant = written;
    while (significant > 0 && s[point + significant] == u'0')
        --significant;
    if (significant > kMaxDigits)
        return std::nullopt;
    for (const qsizetype scale : { std::min<qsizetype>(written, kMaxDigits), significant }) {
        if (scale < significant)
            continue;
        try {
            return parse(s, int(scale));
        } catch (const DecimalOverflow &) { }
    }
    return std::nullopt;
}

Decimal Decimal::fromDouble(double value, int scale)
{
    scale = clampedScale(scale);
    // Rounded on the 15 significant digits the double shows, so that 2.675 becomes 2.68
    // as typed, not 2.67 from its binary neighbour 2.67499999...
    text::DecimalDigits digits = text::DecimalDigits::fromDouble(value);
    digits.roundToDecimals(scale, text::Rounding::HalfAwayFromZero);
    Mantissa mantissa = 0;
    const int places = digits.exponent + scale;
    for (int i = 0; i < places; ++i) {
        const char digit = i < static_cast<int>(digits.digits.size()) ? digits.digits[i] : '0';
        if (mantissa > (kLimit - (digit - '0')) / 10)
            throw DecimalOverflow();
        mantissa = mantissa * 10 + (digit - '0');
    }
    return Decimal(digits.negative ? -mantissa : mantissa, scale);
}

bool Decimal::fitsPrecision(int precision) const
{
    return precision >= kMaxDigits
        || magnitudeOf(m_mantissa) < kPowers[size_t(std::max(precision, 0))];
}

double Decimal::toDouble() const
{
    // Exact operands give a correctly rounded quotient; beyond them the text is read.
    constexpr Mantissa kExactInDouble = Mantissa(1) << 53;
    if (magnitudeOf(m_mantissa) <= kExactInDouble && m_scale <= 22)
        return static_cast<double>(m_mantissa) / static_cast<double>(kPowers[size_t(m_scale)]);
    return std::strtod(toString().toLatin1().constData(), nullptr);
}

QString Decimal::toString() const
{
    // Written backwards in one buffer, with the point and the zeros before the digits, and
    // made a string once: a grid asks for this text per cell.
    char buffer[48];
    char *const end = buffer + sizeof buffer;
    char *p = end;
    int written = 0;
    const auto put = [&](int digit) {
        if (written == m_scale && m_scale > 0)
            *--p = '.';
        *--p = char('0' + digit);
        ++written;
    };
    Mantissa magnitude = magnitudeOf(m_mantissa);
    // Division of the wide type is slow; most values fit the narrow one.
    constexpr Mantissa kNarrow = Mantissa(std::numeric_limits<quint64>::max());
    for (; magnitude > kNarrow; magnitude /= 10)
        put(int(magnitude % 10));
    for (quint64 narrow = quint64(magnitude); narrow != 0 || written <= m_scale; narrow /= 10)
        put(int(narrow % 10));
    if (m_mantissa < 0)
        *--p = '-';
    return QString::fromLatin1(p, end - p);
}

Decimal Decimal::rescaled(int scale) const
{
    scale = clampedScale(scale);
    if (scale >= m_scale)
        return Decimal(scaledUp(m_mantissa, scale - m_scale), scale);
    return Decimal(scaledDown(m_mantissa, m_scale - scale, false), scale);
}

Decimal Decimal::rescaledHalfEven(int scale) const
{
    scale = clampedScale(scale);
    if (scale >= m_scale)
        return rescaled(scale);
    return Decimal(scaledDown(m_mantissa, m_scale - scale, true), scale);
}

Decimal Decimal::operator+(const Decimal &other) const
{
    const int scale = std::max(m_scale, other.m_scale);
    // Two magnitudes below 10^38 may sum beyond 2^127; the constructor checks the range.
    Mantissa sum = 0;
    if (__builtin_add_overflow(rescaled(scale).m_mantissa, other.rescaled(scale).m_mantissa, &sum))
        throw DecimalOverflow();
    return Decimal(sum, scale);
}

Decimal Decimal::operator-(const Decimal &other) const
{
    return *this + (-other);
}

std::strong_ordering Decimal::operator<=>(const Decimal &other) const
{
    // Whole parts first, then the fractions at the larger scale: no rescale of a whole value,
    // which could leave the range.
    const Mantissa wholeA = m_mantissa / kPowers[size_t(m_scale)];
    const Mantissa wholeB = other.m_mantissa / kPowers[size_t(other.m_scale)];
    if (wholeA != wholeB)
        return wholeA <=> wholeB;
    const int scale = std::max(m_scale, other.m_scale);
    const Mantissa fractionA
        = (m_mantissa % kPowers[size_t(m_scale)]) * kPowers[size_t(scale - m_scale)];
    const Mantissa fractionB = (other.m_mantissa % kPowers[size_t(other.m_scale)])
        * kPowers[size_t(scale - other.m_scale)];
    return fractionA <=> fractionB;
}
