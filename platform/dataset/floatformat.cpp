/*
 * Formats a decimal value with a pattern of up to three ';'-separated sections (positive,
 * negative, zero), each a prefix, a run of 0 # . , placeholders and a suffix. parseSection turns a
 * section into digit counts and a grouping flag. render rounds the magnitude to that section's
 * fraction digits and lays out the integer and fraction digits between prefix and suffix.
 * formatFloat picks the section from the sign of the value once it is rounded to the positive
 * section's precision.
 */
#include "platform/dataset/floatformat.h"

#include <QStringList>

namespace {

struct Section
{
    QString prefix;
    QString suffix;
    int minIntegerDigits = 0;
    int minFractionDigits = 0;
    int maxFractionDigits = 0;
    bool grouping = false;
};

Section parseSection(const QString &text)
{
    Section section;
    int first = -1;
    int last = -1;
    for (int i = 0; i < text.size(); ++i)
        if (text[i] == u'0' || text[i] == u'#' || text[i] == u'.' || text[i] == u',') {
            if (first < 0)
                first = i;
            last = i;
        }
    // Without placeholders the whole section is prefix text and every digit count stays zero.
    if (first < 0) {
        section.prefix = text;
        return section;
    }
    section.prefix = text.left(first);
    section.suffix = text.mid(last + 1);
    bool fraction = false;
    bool forcedSeen = false;
    for (int i = first; i <= last; ++i) {
        const QChar c = text[i];
        if (c == u'.') {
            fraction = true;
        } else if (c == u',') {
            section.grouping = true;
        } else if (fraction) {
            ++section.maxFractionDigits;
            // minFractionDigits ends at the last '0' after the point: "0.0#" gives at most 2
            // fraction digits and at least 1.
            if (c == u'0')
                section.minFractionDigits = section.maxFractionDigits;
        } else if (c == u'0' || forcedSeen) {
            // A "0" forces every integer position to its right as well.
            forcedSeen = true;
            ++section.minIntegerDigits;
        }
    }
    return section;
}

QString render(const Section &section, const Decimal &magnitude)
{
    // Example "#,##0.00" with 1234.5: the mantissa is 123450, which splits into "1234" and "50",
    // and grouping makes "1,234.50".
    const Decimal rounded = magnitude.rescaled(section.maxFractionDigits);
    QString digits = QString::number(rounded.mantissa());
    const int scale = section.maxFractionDigits;
    // Padding leaves at least one integer digit: 0.05 at scale 2 has mantissa "5", which becomes
    // "005", so "0" and "05".
    if (digits.size() <= scale)
        digits = QString(scale - digits.size() + 1, u'0') + digits;
    QString integer = digits.left(digits.size() - scale);
    QString fraction = digits.mid(digits.size() - scale);
    while (fraction.size() > section.minFractionDigits && fraction.endsWith(u'0'))
        fraction.chop(1);
    // Drop leading zeros the format does not force ("#.00" shows 0.5 as ".50").
    int lead = 0;
    while (lead < integer.size() - 1 && integer[lead] == u'0')
        ++lead;
    integer = integer.mid(lead);
    // Without a forced integer digit, a zero integer part vanishes entirely.
    if (integer == u"0" && section.minIntegerDigits == 0)
        integer.clear();
    if (integer.size() < section.minIntegerDigits)
        integer = QString(section.minIntegerDigits - integer.size(), u'0') + integer;
    if (section.grouping)
        for (int i = integer.size() - 3; i > 0; i -= 3)
            integer.insert(i, u',');
    QString text = section.prefix + integer;
    if (!fraction.isEmpty())
        text += u'.' + fraction;
    return text + section.suffix;
}

} // namespace

QString formatFloat(const QString &format, const Decimal &value)
{
    if (format.isEmpty())
        return value.toString();
    const QStringList sections = format.split(u';');
    const Section positive = parseSection(sections.value(0));
    const bool negative = value.mantissa() < 0;
    const Decimal magnitude = negative ? -value : value;
    // The zero test uses the rounded value, so -0.004 under "0.00" shows no minus and takes the
    // zero section if there is one.
    const Decimal rounded = magnitude.rescaled(positive.maxFractionDigits);
    if (rounded.mantissa() == 0 && sections.size() >= 3 && !sections[2].isEmpty())
        return render(parseSection(sections[2]), magnitude);
    if (negative && rounded.mantissa() != 0) {
        if (sections.size() >= 2 && !sections[1].isEmpty())
            return render(parseSection(sections[1]), magnitude);
        return u'-' + render(positive, magnitude);
    }
    return render(positive, magnitude);
}

QString formatFloat(const QString &format, double value)
{
    // Through 15 significant digits, so that 2.675 rounds as the operator reads it.
    if (const auto decimal = Decimal::parse(QString::number(value, 'g', 15)))
        return formatFloat(format, *decimal);
    // Exponent notation: very large or very small magnitudes.
    return formatFloat(format, Decimal::parse(QString::number(value, 'f', 6)).value_or(Decimal()));
}
