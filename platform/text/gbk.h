#pragma once

#include <QByteArray>
#include <QString>

// Code page 936 (GBK), the encoding of every file and byte count the program shares with
// the Windows world: config.ini, logs, text exports, field sizes. Conversions never fail:
// a character GBK cannot hold becomes '?', and bytes that are no GBK become U+FFFD, so a
// damaged file still reads and nothing is cut off silently.
namespace text {

// The text as GBK bytes; each character that GBK cannot encode (also each character
// outside the Basic Multilingual Plane) becomes one '?'.
QByteArray toGbk(const QString &text);

// The GBK bytes as text. A byte that cannot start a character, or a lead byte whose
// second byte is missing or is no trail byte, becomes U+FFFD and the next byte is read
// afresh, so that ASCII after a damaged character survives. A lead and trail byte pair
// that GBK leaves unassigned becomes one U+FFFD.
QString fromGbk(const QByteArray &bytes);

// The GBK code of one character: below 0x100 for a single byte, else the two bytes in
// big-endian order; 0 when GBK has none (and for U+0000). A table look-up, for hot loops.
unsigned gbkCode(char32_t codePoint);

// The length of toGbk(text) in bytes: 1 for ASCII and for '?', 2 for a Chinese character.
qsizetype gbkLength(const QString &text);

// The longest beginning of the text whose GBK encoding has at most maxBytes bytes; a
// character is never split (neither its two GBK bytes nor a surrogate pair).
QString leftGbk(const QString &text, qsizetype maxBytes);

} // namespace text
