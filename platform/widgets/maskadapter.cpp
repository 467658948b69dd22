#include "platform/widgets/maskadapter.h"

#include <QStringList>

namespace {

// The mask body and its blank, split as EditMask splits them: the last two ";" parts are
// the options.
void splitMask(const QString &mask, QString &body, QChar &blank)
{
    const QStringList parts = mask.split(u';');
    body = mask;
    blank = u'_';
    if (parts.size() >= 3) {
        body = parts.mid(0, parts.size() - 2).join(u';');
        if (!parts.last().isEmpty())
            blank = parts.last()[0];
    } else if (parts.size() == 2) {
        body = parts[0];
    }
}

QChar qtCode(QChar code)
{
    switch (code.unicode()) {
    case u'0':
        return u'9';
    case u'9':
        return u'0';
    case u'#':
        return u'#';
    case u'L':
        return u'A';
    case u'l':
        return u'a';
    case u'A':
        return u'N';
    case u'a':
        return u'n';
    case u'C':
        return u'X';
    case u'c':
        return u'x';
    default:
        return {};
    }
}

// Characters that mean something in a Qt input mask and so must be escaped as literals.
bool qtSpecial(QChar c)
{
    return QStringLiteral("AaNnXx90Dd#HhBb><!\\[]{};").contains(c);
}

} // namespace

QString qtInputMask(const QString &editMask)
{
    QString body;
    QChar blank;
    splitMask(editMask, body, blank);
    QString qt;
    bool any = false;
    for (int i = 0; i < body.size(); ++i) {
        const QChar c = body[i];
        if (c == u'!')
            continue; // steers how optional blanks align; Qt has no such notion
        if (c == u'>' || c == u'<') {
            // "<>" switches case conversion off again, which Qt writes "!".
            if (c == u'<' && i + 1 < body.size() && body[i + 1] == u'>') {
                qt += u'!';
                ++i;
            } else {
                qt += c;
            }
            continue;
        }
        QChar literal = c;
        if (c == u'\\' && i + 1 < body.size()) {
            literal = body[++i];
        } else if (const QChar code = qtCode(c); !code.isNull()) {
            qt += code;
            any = true;
            continue;
        } else if (c == u'_') {
            literal = u' '; // a blank that belongs to the mask itself
        }
        if (qtSpecial(literal))
            qt += u'\\';
        qt += literal;
        any = true;
    }
    if (!any)
        return {};
    return qt + u';' + blank;
}
