#pragma once

#include <QByteArray>
#include <QString>

class IniFile;

// The reversible scrambling of operators' passwords, keyed by the operator code.
//
// The text is scrambled byte by byte over its GBK bytes, and the result keeps one byte per
// character (U+0000 to U+00FF), so a scrambled Chinese password survives every transport and
// column even where its bytes are no valid GBK. czymm holds exactly that text.
//
// The 13-character alphabet of the key stream is a setting: config.ini [Password] Alphabet,
// our own value when the key is missing or is not 13 characters from U+0020 to U+007E. Every
// password stored on a server must have been made with the alphabet in force.
namespace signin {

inline constexpr int kAlphabetLength = 13;
inline constexpr char kDefaultScrambleAlphabet[] = "kR4#vN8$qT2&w";

// The alphabet in force: the default until setScrambleAlphabet or loadScrambleAlphabet.
QString scrambleAlphabet();
// False (and nothing changes) for an alphabet that is not 13 printable ASCII characters.
bool setScrambleAlphabet(const QString &alphabet);
// Takes the alphabet from the configuration, or the default when it holds none usable.
void loadScrambleAlphabet(const IniFile &config);

// The integer value of a key text: a decimal number from 0 to 2147483647, blanks around it
// allowed; any other text (empty, signed, too large, not a number) is 0.
qint64 scrambleKey(const QString &keyText);

// The byte-level scrambling; applying it twice with the same key and alphabet gives the
// bytes back. The alphabet must be 13 single-byte characters.
QByteArray scrambleBytes(const QByteArray &bytes, const QString &keyText, const QString &alphabet);

} // namespace signin

// The typed password scrambled with the alphabet in force: its GBK bytes scrambled, one
// character per byte. An ASCII password scrambles to ASCII, so scrambling that result again
// gives the password back; for other texts scrambleBytes is the inverse.
QString ScramblePassword(const QString &text, const QString &keyText);
