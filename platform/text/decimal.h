#pragma once

#include <QMetaType>
#include <QString>

#include <compare>
#include <cstdint>
#include <optional>
#include <stdexcept>

// An exact decimal number: mantissa * 10^-scale. Money and quantities travel and are
// summed as these, never as doubles, so that 0.1 + 0.2 is 0.3 on every screen and sheet.
//
// The range is that of the database's decimal(38,s): at most kMaxDigits digits and a scale of
// 0 to kMaxDigits. What would leave it (a rescale, a sum, a parsed text) throws
// DecimalOverflow; a value never wraps.
class Decimal
{
public:
    using Mantissa = __int128;
    static constexpr int kMaxDigits = 38;

    Decimal() = default;
    // A scale outside 0..kMaxDigits or a mantissa of more than kMaxDigits digits throws.
    Decimal(Mantissa mantissa, int scale);
    static Decimal fromInt(std::int64_t value) { return Decimal(value, 0); }
    // Decimal text with an optional sign and point ("-12.50", ".5", "3"), surrounding blanks
    // allowed, exactly as written; nullopt for anything else or a value beyond the range.
    static std::optional<Decimal> parse(const QString &text);
    // The same text rounded half away from zero to the scale, whatever its number of digits:
    // nullopt when it is no decimal text, DecimalOverflow when its value is beyond the range.
    static std::optional<Decimal> parse(const QString &text, int scale);
    // The decimal with the given scale, rounding half away from zero the number as it
    // shows with 15 significant digits (2.675 gives 2.68). NaN and infinities give 0.
    static Decimal fromDouble(double value, int scale);

    Mantissa mantissa() const { return m_mantissa; }
    int scale() const { return m_scale; }
    // Whether the mantissa is one of 64 bits (what most storage takes).
    bool fitsInt64() const { return m_mantissa >= INT64_MIN && m_mantissa <= INT64_MAX; }
    // Whether the value fits decimal(precision, scale()): at most precision digits.
    bool fitsPrecision(int precision) const;
    double toDouble() const;
    // Plain text with exactly scale() fraction digits: "12.50", "-0.05", "3".
    QString toString() const;
    // The same value at another scale, rounding half away from zero when digits go.
    Decimal rescaled(int scale) const;
    // The same, rounding an exact half to the even neighbour (1234.5 -> 1234).
    Decimal rescaledHalfEven(int scale) const;

    Decimal operator+(const Decimal &other) const;
    Decimal operator-(const Decimal &other) const;
    Decimal operator-() const { return Decimal(-m_mantissa, m_scale); }
    bool operator==(const Decimal &other) const { return (*this <=> other) == 0; }
    std::strong_ordering operator<=>(const Decimal &other) const;

private:
    Mantissa m_mantissa = 0;
    int m_scale = 0;
};

class DecimalOverflow : public std::overflow_error
{
public:
    DecimalOverflow()
        : std::overflow_error("decimal value beyond 38 digits")
    { }
};

Q_DECLARE_METATYPE(Decimal)
