/*
 * Parses an edit mask into slots, each a literal character or a code that one typed character must
 * fit. It uses them to turn stored text into shown text (format), shown text back into stored text
 * (strip), and to check a shown text (accepts). The trailing ';' options set whether literals stay
 * in the stored text and which character marks a blank.
 */
#include "platform/dataset/editmask.h"

#include <QStringList>

EditMask::EditMask(const QString &mask)
    : m_text(mask)
{
    // The last two ';' parts are the options; a mask may itself hold an escaped ';'.
    QString body = mask;
    const QStringList parts = mask.split(u';');
    // E.g. "00\;00;1;_" splits into four parts: the body rejoins the first two as "00\;00", "1"
    // keeps literals and "_" becomes the blank.
    if (parts.size() >= 3) {
        body = parts.mid(0, parts.size() - 2).join(u';');
        m_keepLiterals = parts[parts.size() - 2] != u"0";
        if (!parts.last().isEmpty())
            m_blank = parts.last()[0];
    } else if (parts.size() == 2) {
        body = parts[0];
        m_keepLiterals = parts[1] != u"0";
    }
    // The characters '!', '>' and '<' take no slot, and '\\' makes the next character a literal.
    for (int i = 0; i < body.size(); ++i) {
        const QChar c = body[i];
        if (c == u'!' || c == u'>' || c == u'<')
            continue;
        if (c == u'\\' && i + 1 < body.size()) {
            m_slots.append({ body[++i], true });
            continue;
        }
        // Any character outside the code set is a literal, and '_' becomes a literal space.
        const bool code = QStringLiteral("09#LlAaCc").contains(c);
        m_slots.append({ c == u'_' ? QChar(u' ') : c, !code });
    }
}

bool EditMask::optional(QChar code)
{
    return code == u'9' || code == u'#' || code == u'l' || code == u'a' || code == u'c';
}

bool EditMask::fits(QChar code, QChar c)
{
    switch (code.unicode()) {
    case u'0':
    case u'9':
        return c.isDigit();
    case u'#':
        return c.isDigit() || c == u'+' || c == u'-';
    case u'L':
    case u'l':
        return c.isLetter();
    case u'A':
    case u'a':
        return c.isLetterOrNumber();
    default:
        // C, c and any other code accept every character.
        return true;
    }
}

QString EditMask::format(const QString &stored) const
{
    if (m_keepLiterals)
        return stored;
    QString shown;
    int next = 0;
    // E.g. the slots of "(000)" with stored "12" give "(12 )": literals stay in place and missing
    // characters become spaces.
    for (const Slot &slot : m_slots) {
        if (slot.literal)
            shown += slot.code;
        else if (next < stored.size())
            shown += stored[next++];
        else
            shown += u' ';
    }
    return shown;
}

QString EditMask::strip(const QString &shown) const
{
    QString stored;
    for (int i = 0; i < shown.size(); ++i) {
        const QChar c = shown[i];
        // Character i is matched to slot i, so characters past the mask are kept.
        const bool literal = i < m_slots.size() && m_slots[i].literal;
        if (literal && !m_keepLiterals)
            continue;
        if (!literal && (c == m_blank || c == u' '))
            continue;
        stored += c;
    }
    return stored;
}

bool EditMask::accepts(const QString &shown) const
{
    for (int i = 0; i < m_slots.size(); ++i) {
        const Slot &slot = m_slots[i];
        if (slot.literal)
            continue;
        // Missing characters count as blank, so a short text passes only when its remaining slots
        // are optional.
        const QChar c = i < shown.size() ? shown[i] : QChar(u' ');
        const bool empty = c == m_blank || c == u' ';
        if (empty ? !optional(slot.code) : !fits(slot.code, c))
            return false;
    }
    return true;
}
