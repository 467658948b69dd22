/*
 * Trims by scanning inward from the ends past code units up to U+0020; Trim cuts the right end
 * first, then the left.
 */
#include "platform/text/trim.h"

namespace {

bool isTrimmed(QChar c)
{
    // Tests the UTF-16 unit, so every control character below 0x20 also counts.
    return c.unicode() <= 0x20;
}

} // namespace

namespace text {

QString Trim(const QString &text)
{
    return TrimLeft(TrimRight(text));
}

QString TrimLeft(const QString &text)
{
    qsizetype start = 0;
    while (start < text.size() && isTrimmed(text.at(start)))
        ++start;
    return text.mid(start);
}

QString TrimRight(const QString &text)
{
    qsizetype end = text.size();
    while (end > 0 && isTrimmed(text.at(end - 1)))
        --end;
    return text.left(end);
}

} // namespace text
