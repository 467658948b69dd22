#include "platform/text/decimaldigits.h"

#include <array>
#include <charconv>
#include <cmath>

namespace text {

namespace {

void stripTrailingZeros(DecimalDigits &number)
{
    while (!number.digits.empty() && number.digits.back() == '0')
        number.digits.pop_back();
    if (number.digits.empty())
        number.exponent = 0;
}

} // namespace

DecimalDigits DecimalDigits::fromDouble(double value, int precision)
{
    DecimalDigits number;
    number.negative = std::signbit(value);
    if (value == 0 || !std::isfinite(value))
        return number;
    // std::to_chars, unlike snprintf, ignores the locale's decimal separator.
    std::array<char, 64> buffer {};
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(),
        std::fabs(value), std::chars_format::scientific, precision - 1);
    const std::string_view text(buffer.data(), result.ptr - buffer.data());
    const std::size_t e = text.find('e');
    for (std::size_t i = 0; i < e; ++i) {
        if (text[i] != '.')
            number.digits.push_back(text[i]);
    }
    int exponent = 0;
    const char *start = text.data() + e + 1;
    if (*start == '+')
        ++start;
    std::from_chars(start, text.data() + text.size(), exponent);
    number.exponent = exponent + 1;
    stripTrailingZeros(number);
    return number;
}

DecimalDigits DecimalDigits::fromDecimal(const Decimal &value)
{
    DecimalDigits number;
    number.negative = value.mantissa() < 0;
    // The digits of the exact text: the mantissa may be wider than any standard integer.
    const QString text = value.toString();
    for (const QChar c : text)
        if (c.isDigit())
            number.digits.push_back(char(c.unicode()));
    const auto first = number.digits.find_first_not_of('0');
    if (first == std::string::npos)
        return {};
    number.digits.erase(0, first);
    number.exponent = static_cast<int>(number.digits.size()) - value.scale();
    stripTrailingZeros(number);
    return number;
}

void DecimalDigits::roundToDecimals(int decimals, Rounding rounding)
{
    if (!isZero())
        roundToLength(exponent + decimals, rounding);
}

void DecimalDigits::roundToSignificant(int count, Rounding rounding)
{
    if (!isZero())
        roundToLength(count, rounding);
}

void DecimalDigits::roundToLength(int keep, Rounding rounding)
{
    const int size = static_cast<int>(digits.size());
    if (keep >= size)
        return;
    if (keep < 0) {
        digits.clear();
        exponent = 0;
        return;
    }
    const char first = digits[keep];
    // Trailing zeros are stripped, so a dropped 5 is an exact half only as the last digit.
    const bool half = first == '5' && keep == size - 1;
    const bool previousOdd = keep > 0 && (digits[keep - 1] - '0') % 2 == 1;
    const bool up = first > '5' || (first == '5' && !half)
        || (half && (rounding == Rounding::HalfAwayFromZero || previousOdd));
    digits.resize(keep);
    if (up) {
        int i = keep - 1;
        while (i >= 0 && digits[i] == '9')
            digits[i--] = '0';
        if (i >= 0) {
            ++digits[i];
        } else {
            digits.insert(digits.begin(), '1');
            ++exponent;
        }
    }
    stripTrailingZeros(*this);
}

double DecimalDigits::toDouble() const
{
    if (isZero())
        return negative ? -0.0 : 0.0;
    const std::string text = "0." + digits + "e" + std::to_string(exponent);
    double value = 0;
    std::from_chars(text.data(), text.data() + text.size(), value);
    return negative ? -value : value;
}

} // namespace text
