#include "core/signin/passwordscramble.h"

#include "platform/ini/inifile.h"
#include "platform/text/gbk.h"
#include "platform/text/trim.h"

#include <limits>

namespace signin {
namespace {

QString &alphabetInForce()
{
    static QString alphabet = QString::fromLatin1(kDefaultScrambleAlphabet);
    return alphabet;
}

bool usableAlphabet(const QString &alphabet)
{
    if (alphabet.size() != kAlphabetLength)
        return false;
    for (const QChar c : alphabet) {
        if (c.unicode() < 0x20 || c.unicode() > 0x7e)
            return false;
    }
    return true;
}

} // namespace

QString scrambleAlphabet()
{
    return alphabetInForce();
}

bool setScrambleAlphabet(const QString &alphabet)
{
    if (!usableAlphabet(alphabet))
        return false;
    alphabetInForce() = alphabet;
    return true;
}

void loadScrambleAlphabet(const IniFile &config)
{
    const QString configured = config.readString(QStringLiteral("Password"),
        QStringLiteral("Alphabet"), QString::fromLatin1(kDefaultScrambleAlphabet));
    if (!setScrambleAlphabet(configured))
        alphabetInForce() = QString::fromLatin1(kDefaultScrambleAlphabet);
}

qint64 scrambleKey(const QString &keyText)
{
    const QString digits = text::Trim(keyText);
    if (digits.isEmpty())
        return 0;
    qint64 key = 0;
    for (const QChar c : digits) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return 0;
        key = key * 10 + (c.unicode() - '0');
        if (key > std::numeric_limits<qint32>::max())
            return 0;
    }
    return key;
}

QByteArray scrambleBytes(const QByteArray &bytes, const QString &keyText, const QString &alphabet)
{
    if (bytes.isEmpty())
        return {};
    const qint64 key = scrambleKey(keyText);
    const int rotation = int(key % kAlphabetLength);
    const QByteArray letters = alphabet.toLatin1();
    const QByteArray rotated = letters.mid(rotation) + letters.left(rotation);
    const QByteArray digits = QByteArray::number(key);
    QByteArray stream;
    if (digits.size() < bytes.size())
        stream = digits + rotated;
    else
        stream = char(key % 31) + digits + rotated;

    QByteArray result(bytes.size(), Qt::Uninitialized);
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const auto streamByte = static_cast<unsigned char>(stream.at(i % stream.size()));
        result[i] = char(static_cast<unsigned char>(bytes.at(i)) ^ (streamByte % 31));
    }
    return result;
}

} // namespace signin

QString ScramblePassword(const QString &text, const QString &keyText)
{
    const QByteArray bytes = text::toGbk(text);
    return QString::fromLatin1(signin::scrambleBytes(bytes, keyText, signin::scrambleAlphabet()));
}
