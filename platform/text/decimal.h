#pragma once

#include <QMetaType>
#include <QString>

#include <compare>
#include <cstdint>
#include <optional>

// An exact decimal number: mantissa * 10^-scale. Money and quantities travel and are
// summed as these, never as doubles, so that 0.1 + 0.2 is 0.3 on every screen and sheet.
class Decimal
{
public:
    Decimal() = default;
    Decimal(std::int64_t mantissa, int scale)
        : m_mantissa(mantissa)
        , m_scale(scale)
    { }
    static Decimal fromInt(std::int64_t value) { return Decimal(value, 0); }
    // Decimal text with an optional sign and point ("-12.50", ".5", "3"); nullopt otherwise.
    static std::optional<Decimal> parse(const QString &text);
    // The decimal with the given scale, rounding half away from zero the number as it
    // shows with 15 significant digits (2.675 gives 2.68). NaN and infinities give 0.
    static Decimal fromDouble(double value, int scale);

    std::int64_t mantissa() const { return m_mantissa; }
    int scale() const { return m_scale; }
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
    std::int64_t m_mantissa = 0;
    int m_scale = 0;
};

Q_DECLARE_METATYPE(Decimal)
