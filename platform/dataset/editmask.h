#pragma once

#include <QString>
#include <QVector>

// An edit mask of three parts, "mask;keep literals;blank": "!9999/99/99;0;_".
// In the mask "0" is a required digit, "9" an optional digit, "#" a digit or sign, "L"/"l"
// a letter, "A"/"a" a letter or digit, "C"/"c" any character (upper case required, lower
// case optional); "\" makes the next character a literal; "!", ">", "<" steer typing and
// hold no position; every other character is a literal. ";0" keeps the literals out of the
// stored text, so "!9999/99/99;0;_" stores "20260918" and shows "2026/09/18".
class EditMask
{
public:
    EditMask() = default;
    explicit EditMask(const QString &mask);

    bool isEmpty() const { return m_slots.isEmpty(); }
    const QString &text() const { return m_text; }
    bool keepsLiterals() const { return m_keepLiterals; }
    QChar blank() const { return m_blank; }

    // The shown text of a stored text; positions the stored text does not fill show blank.
    QString format(const QString &stored) const;
    // The stored text of a shown or typed text: literals dropped (unless kept), blanks
    // removed.
    QString strip(const QString &shown) const;
    // Whether a typed text (in the shown form) fills every required position with a
    // character of its class.
    bool accepts(const QString &shown) const;

private:
    struct Slot
    {
        QChar code; // mask character, or the literal itself
        bool literal = false;
    };
    static bool optional(QChar code);
    static bool fits(QChar code, QChar c);

    QString m_text;
    QVector<Slot> m_slots;
    bool m_keepLiterals = true;
    QChar m_blank = u'_';
};
