/*
 * Percent-encodes text through its UTF-8 bytes, and decodes it again. Encoding maps each byte to
 * itself, '+' or a %XX escape. Decoding gathers bytes from escapes and from the UTF-8 of every
 * other character, then reads them all as UTF-8 once at the end.
 */
#include "platform/text/urlencoding.h"

#include <QByteArray>

namespace {

bool keptAsIs(char c)
{
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'))
        return true;
    return QByteArrayView("!$'()*-.@_").contains(c);
}

int hexValue(QChar c)
{
    if (c >= u'0' && c <= u'9')
        return c.unicode() - u'0';
    if (c >= u'A' && c <= u'F')
        return c.unicode() - u'A' + 10;
    if (c >= u'a' && c <= u'f')
        return c.unicode() - u'a' + 10;
    return -1;
}

} // namespace

QString URLEncodeText(const QString &text)
{
    static constexpr char hexDigits[] = "0123456789ABCDEF";
    QString out;
    // Works byte by byte, so "é" gives "%C3%A9".
    for (const char c : text.toUtf8()) {
        const auto byte = static_cast<unsigned char>(c);
        if (keptAsIs(c)) {
            out.append(QLatin1Char(c));
        } else if (c == ' ') {
            out.append(u'+');
        } else {
            out.append(u'%');
            out.append(QLatin1Char(hexDigits[byte >> 4]));
            out.append(QLatin1Char(hexDigits[byte & 0x0F]));
        }
    }
    return out;
}

QString URLDecodeText(const QString &text)
{
    QByteArray bytes;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == u'+') {
            bytes.append(' ');
        } else if (c == u'%') {
            // "%%" is checked before the hex digits, so it never throws.
            if (i + 1 < text.size() && text.at(i + 1) == u'%') {
                bytes.append('%');
                ++i;
                continue;
            }
            // Both hex digits must lie inside the text, so a "%4" at the end throws.
            const int high = i + 2 < text.size() ? hexValue(text.at(i + 1)) : -1;
            const int low = i + 2 < text.size() ? hexValue(text.at(i + 2)) : -1;
            if (high < 0 || low < 0)
                throw text::UrlDecodeError(
                    "Malformed percent escape at position " + std::to_string(i + 1));
            // "%26" gives the byte 0x26.
            bytes.append(static_cast<char>(high * 16 + low));
            i += 2;
        } else if (c.isHighSurrogate() && i + 1 < text.size()) {
            // A surrogate pair goes to UTF-8 as one piece, giving its full four-byte sequence; a
            // lone surrogate falls to the last branch.
            bytes.append(text.mid(i, 2).toUtf8());
            ++i;
        } else {
            bytes.append(QString(c).toUtf8());
        }
    }
    // Decoding only at the end lets the escaped bytes of one multibyte character, such as
    // "%C3%A9", join into that character.
    return QString::fromUtf8(bytes);
}
