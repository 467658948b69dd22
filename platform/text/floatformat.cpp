/*
 * Formats numbers as text in two ways: through format strings, and in a general form.
 * splitSections cuts the format at ';' into positive, negative and zero sections. formatDigits
 * picks a section by the value's sign, then rounds the digits to that section's fraction places.
 * If the rounded value is zero it switches to the zero section. The chosen section is parsed into
 * tokens and placeholder counts, and render writes the digits into it. An empty format or a value
 * of 1e18 and more goes to generalFromDigits, which writes plain or scientific text. Doubles reach
 * either path as 15 significant digits, and NaN and infinities are caught before any digits are
 * made.
 */
#include "platform/text/floatformat.h"

#include "platform/text/decimaldigits.h"

#include <QStringList>
#include <QVarLengthArray>

#include <charconv>
#include <cmath>
#include <vector>

namespace text {

namespace {

// Significant digits taken from a double, and kept in the general format; exponents above it
// switch that format to scientific notation.
constexpr int generalPrecision = 15;
// From this exponent on the fixed formats give up, as the class library's did.
constexpr int largestFixedExponent = 18;

// One section of a format, taken apart.
struct Section
{
    // Zero and Hash are digit placeholders and Point is the first '.'; only Literal tokens carry
    // text.
    enum class Kind { Literal, Zero, Hash, Point };
    struct Token
    {
        Kind kind;
        QString text;
    };
    // Tokens in format order; commas are not tokens, so they never take a place among the
    // placeholders.
    std::vector<Token> tokens;
    // Set by a ',' anywhere in the section, even after the point; it only decides whether the
    // integer digits are grouped.
    bool thousands = false;
    int integerPlaces = 0; // placeholders before the point
    int fractionPlaces = 0; // placeholders after it
    int minimumInteger = 0; // digits from the first '0' before the point
    int minimumFraction = 0; // digits up to the last '0' after the point
};

// Splits at the semicolons outside quoted literals.
QStringList splitSections(const QString &format)
{
    // Starts with one empty section, so a format without ';' gives exactly one section, and an
    // empty format gives one empty section.
    QStringList sections { QString() };
    QChar quote;
    for (const QChar c : format) {
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
        } else if (c == u'\'' || c == u'"') {
            // Quote characters stay in the section text so that parseSection sees the literal
            // again; "0;'a;b'" gives "0" and "'a;b'".
            quote = c;
        } else if (c == u';') {
            sections.append(QString());
            // The ';' itself belongs to no section.
            continue;
        }
        sections.last().append(c);
    }
    return sections;
}

Section parseSection(const QString &text)
{
    Section section;
    bool point = false;
    // -1 means no such '0' has been seen yet.
    int firstIntegerZero = -1;
    int lastFractionZero = -1;
    // Runs of literal characters and quoted text merge into one token, which render appends in one
    // step.
    auto literal = [&](const QString &piece) {
        if (!section.tokens.empty() && section.tokens.back().kind == Section::Kind::Literal)
            section.tokens.back().text += piece;
        else
            section.tokens.push_back({ Section::Kind::Literal, piece });
    };
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == u'\'' || c == u'"') {
            const qsizetype end = text.indexOf(c, i + 1);
            // A quote without a closing partner takes the rest of the section as literal text.
            const qsizetype stop = end < 0 ? text.size() : end;
            literal(text.mid(i + 1, stop - i - 1));
            // Points at the closing quote, so the loop's ++i steps past it.
            i = stop;
        } else if (c == u'0' || c == u'#') {
            const bool zero = c == u'0';
            if (!point) {
                // Holds the index among integer placeholders of the first '0'; every placeholder
                // after it must show a digit.
                if (zero && firstIntegerZero < 0)
                    firstIntegerZero = section.integerPlaces;
                ++section.integerPlaces;
            } else {
                // Overwritten on each '0', so it ends as the index of the last '0' after the
                // point.
                if (zero)
                    lastFractionZero = section.fractionPlaces;
                ++section.fractionPlaces;
            }
            section.tokens.push_back({ zero ? Section::Kind::Zero : Section::Kind::Hash, {} });
        } else if (c == u'.' && !point) {
            point = true;
            section.tokens.push_back({ Section::Kind::Point, {} });
        } else if (c == u',') {
            section.thousands = true;
        } else {
            literal(QString(c));
        }
    }
    // For "##00.0#0#": integerPlaces 4 with the first '0' at index 2 gives minimumInteger 2, and
    // the last fraction '0' at index 2 gives minimumFraction 3, out of fractionPlaces 4.
    section.minimumInteger = firstIntegerZero < 0 ? 0 : section.integerPlaces - firstIntegerZero;
    section.minimumFraction = lastFractionZero + 1;
    return section;
}

// The number written into the placeholders of one section; the sign is the caller's.
QString render(const Section &section, const DecimalDigits &number)
{
    QString integer;
    // Integer digits are the first `exponent` digits, padded with '0' when the digits run out, so
    // digits "12" with exponent 4 give "1200"; an exponent of 0 or less gives none.
    for (int i = 0; i < number.exponent; ++i)
        integer.append(
            i < static_cast<int>(number.digits.size()) ? QChar(number.digits[i]) : QChar(u'0'));
    // Leading zeros from the '0' placeholders, so 0.5 under "0.00" gets the integer "0".
    if (integer.size() < section.minimumInteger)
        integer.prepend(QString(section.minimumInteger - integer.size(), u'0'));

    QString fraction;
    for (int place = 0; place < section.fractionPlaces; ++place) {
        // For 0.05, digits "5" with exponent -1, two places read indexes -1 and 0 and give "05"; a
        // negative index is a leading zero.
        const int index = number.exponent + place;
        fraction.append(index >= 0 && index < static_cast<int>(number.digits.size())
                ? QChar(number.digits[index])
                : QChar(u'0'));
    }
    // Trailing zeros past the last '0' placeholder are the '#' places and go.
    while (fraction.size() > section.minimumFraction && fraction.endsWith(u'0'))
        fraction.chop(1);

    QString out;
    const qsizetype integerLength = integer.size();
    auto putIntegerDigit = [&](qsizetype index) {
        out.append(integer.at(index));
        const qsizetype remaining = integerLength - 1 - index;
        // A comma follows a digit that has a positive multiple of three digits after it, so
        // "1234567" gets commas after the 1 and the 4.
        if (section.thousands && remaining > 0 && remaining % 3 == 0)
            out.append(u',');
    };
    int integerPlace = 0;
    int fractionPlace = 0;
    bool afterPoint = false;
    for (const Section::Token &token : section.tokens) {
        switch (token.kind) {
        case Section::Kind::Literal:
            out.append(token.text);
            break;
        case Section::Kind::Point:
            afterPoint = true;
            // The point shows only when a fraction digit is left, so "0.##" shows 2 as "2".
            if (!fraction.isEmpty())
                out.append(u'.');
            break;
        case Section::Kind::Zero:
        case Section::Kind::Hash:
            if (afterPoint) {
                // Chopped places write nothing, but fractionPlace still advances so later
                // placeholders stay aligned.
                if (fractionPlace < fraction.size())
                    out.append(fraction.at(fractionPlace));
                ++fractionPlace;
                break;
            }
            {
                // Placeholders are aligned to the right end of the integer digits; the
                // first one also takes every digit that has no placeholder of its own.
                const qsizetype index = integerLength - section.integerPlaces + integerPlace;
                if (integerPlace == 0) {
                    // With integer "1234" and one placeholder, index is 3: this loop writes
                    // indexes 0 to 2 first. A negative index means more placeholders than digits,
                    // and those placeholders stay empty.
                    for (qsizetype extra = 0; extra < index; ++extra)
                        putIntegerDigit(extra);
                }
                if (index >= 0)
                    putIntegerDigit(index);
                ++integerPlace;
            }
            break;
        }
    }
    return out;
}

QString generalFromDigits(const DecimalDigits &number)
{
    // Zero is written without a sign, whatever `negative` says.
    if (number.isZero())
        return QStringLiteral("0");
    // Composed in one buffer and made a string once: a grid asks for this text per cell.
    const std::string &digits = number.digits;
    const int count = int(digits.size());
    const int exponent = number.exponent;
    QVarLengthArray<char, 64> out;
    const auto put = [&out](const char *begin, qsizetype length) { out.append(begin, length); };
    if (number.negative)
        out.append('-');
    // Scientific from exponent 16 (values of 1e15 and more) and below exponent -3 (values under
    // 0.0001); digits "15" with exponent -6 give "1.5E-7".
    if (exponent > generalPrecision || exponent < -3) {
        out.append(digits.front());
        if (count > 1) {
            out.append('.');
            put(digits.data() + 1, count - 1);
        }
        char power[16];
        // The digits stand for 0.d1d2… × 10^exponent, so the power after one leading digit is
        // exponent - 1; to_chars writes the minus sign itself.
        const auto written = std::to_chars(power, power + sizeof power, exponent - 1);
        out.append('E');
        put(power, written.ptr - power);
    } else if (exponent <= 0) {
        put("0.", 2);
        for (int zero = 0; zero < -exponent; ++zero)
            out.append('0');
        put(digits.data(), count);
    } else if (count <= exponent) {
        put(digits.data(), count);
        for (int zero = count; zero < exponent; ++zero)
            out.append('0');
    } else {
        put(digits.data(), exponent);
        out.append('.');
        put(digits.data() + exponent, count - exponent);
    }
    return QString::fromLatin1(out.constData(), out.size());
}

QString formatDigits(const QString &format, const DecimalDigits &value)
{
    const QStringList sections = splitSections(format);
    // An empty format splits into one empty section, so it lands here as well, as does any
    // exponent above 18 (1e18 and more).
    if (sections.first().isEmpty() || value.exponent > largestFixedExponent) {
        DecimalDigits general = value;
        general.roundToSignificant(generalPrecision, Rounding::HalfAwayFromZero);
        return generalFromDigits(general);
    }
    // A negative section that is present and not empty writes the value with its own literals, and
    // no '-' is added.
    const bool ownNegative = value.negative && sections.size() > 1 && !sections.at(1).isEmpty();
    Section section = parseSection(ownNegative ? sections.at(1) : sections.first());
    DecimalDigits rounded = value;
    // Rounding comes before the zero test, so -0.004 under "0.00" counts as zero and takes the
    // zero branch.
    rounded.roundToDecimals(section.fractionPlaces, Rounding::HalfAwayFromZero);
    if (rounded.isZero()) {
        const bool ownZero = sections.size() > 2 && !sections.at(2).isEmpty();
        // Returns before the sign is added, so a value that rounds to zero never shows '-'.
        return render(parseSection(ownZero ? sections.at(2) : sections.first()), rounded);
    }
    const QString text = render(section, rounded);
    return value.negative && !ownNegative ? u'-' + text : text;
}

QString nonFinite(double value)
{
    if (std::isnan(value))
        return QStringLiteral("NAN");
    // Every NaN, of either sign, gives "NAN".
    return value < 0 ? QStringLiteral("-INF") : QStringLiteral("INF");
}

} // namespace

QString formatFloat(const QString &format, double value)
{
    if (!std::isfinite(value))
        return nonFinite(value);
    // The double becomes 15 significant digits before the section rounds it to its own places.
    return formatDigits(format, DecimalDigits::fromDouble(value, generalPrecision));
}

QString formatFloat(const QString &format, const Decimal &value)
{
    // A Decimal keeps all its digits; only the section's fraction places round it, unless the
    // general path takes it.
    return formatDigits(format, DecimalDigits::fromDecimal(value));
}

QString formatGeneral(double value)
{
    if (!std::isfinite(value))
        return nonFinite(value);
    return generalFromDigits(DecimalDigits::fromDouble(value, generalPrecision));
}

QString formatGeneral(const Decimal &value)
{
    DecimalDigits number = DecimalDigits::fromDecimal(value);
    // A Decimal may carry more than 15 digits, so it is cut to 15 significant here; the double
    // overload gets 15 from fromDouble.
    number.roundToSignificant(generalPrecision, Rounding::HalfAwayFromZero);
    return generalFromDigits(number);
}

} // namespace text
