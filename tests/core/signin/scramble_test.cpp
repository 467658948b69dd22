#include "core/signin/passwordscramble.h"
#include "platform/ini/inifile.h"
#include "platform/text/gbk.h"
#include "tests/support/testfolders.h"

#include <gtest/gtest.h>

#include <QDir>

namespace {

// The stream worked out by hand from the rule, for the default alphabet "kR4#vN8$qT2&w".
QByteArray expectedScramble(const QByteArray &bytes, const QByteArray &stream)
{
    QByteArray out = bytes;
    for (qsizetype i = 0; i < bytes.size(); ++i)
        out[i] = char(static_cast<unsigned char>(bytes[i])
            ^ (static_cast<unsigned char>(stream[i % stream.size()]) % 31));
    return out;
}

} // namespace

TEST(ScramblePassword, FollowsTheKeyStreamOfItsRule)
{
    const struct
    {
        const char *text;
        const char *key;
        QByteArray stream; // digits (and the key mod 31 in front when they are not shorter)
    } cases[] = {
        // 600001 mod 13 = 12: the alphabet starts at its 13th character.
        { "Huarui#2026", "600001", QByteArray("600001") + "wkR4#vN8$qT2&" },
        // Six digits are not shorter than a six-byte text: chr(600001 mod 31 = 27) first.
        { "abcdef", "600001", QByteArray(1, char(27)) + "600001" + "wkR4#vN8$qT2&" },
        // 600002 mod 13 = 0: no rotation.
        { "Wanglj@2026", "600002", QByteArray("600002") + "kR4#vN8$qT2&w" },
        // A key that is no number is 0: no rotation, chr(0) first for a one-byte text.
        { "x", "12a", QByteArray(1, '\0') + "0" + "kR4#vN8$qT2&w" },
        { "password", "", QByteArray("0") + "kR4#vN8$qT2&w" },
        // A negative or oversized key text is no key either.
        { "password", "-5", QByteArray("0") + "kR4#vN8$qT2&w" },
        { "password12345", "99999999999", QByteArray("0") + "kR4#vN8$qT2&w" },
        // Blanks around the key are allowed.
        { "abcdefgh", " 13 ", QByteArray("13") + "kR4#vN8$qT2&w" },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.text) + " / " + c.key);
        const QByteArray bytes(c.text);
        const QString scrambled
            = ScramblePassword(QString::fromLatin1(c.text), QString::fromLatin1(c.key));
        EXPECT_EQ(scrambled.toLatin1(), expectedScramble(bytes, c.stream));
        EXPECT_EQ(scrambled.size(), bytes.size());
    }
}

TEST(ScramblePassword, IsItsOwnInverseOverBytes)
{
    const QString alphabet = signin::scrambleAlphabet();
    const QString texts[] = { QStringLiteral("Huarui#2026"), QStringLiteral("a"),
        QStringLiteral("密码ab12"), QStringLiteral("中文中文中文中文中文"),
        QStringLiteral("  blank ends  "), QStringLiteral("O'Brien%_1") };
    const char *const keys[] = { "600001", "0", "7", "x", "123456789012" };
    for (const QString &text : texts) {
        for (const char *key : keys) {
            SCOPED_TRACE(text.toStdString() + " / " + key);
            const QByteArray bytes = text::toGbk(text);
            const QString scrambled = ScramblePassword(text, QString::fromLatin1(key));
            // One character per byte: the stored form survives any transport.
            for (const QChar c : scrambled)
                EXPECT_LE(c.unicode(), 0xff);
            const QByteArray back
                = signin::scrambleBytes(scrambled.toLatin1(), QString::fromLatin1(key), alphabet);
            EXPECT_EQ(text::fromGbk(back), text);
        }
    }
    // An ASCII password scrambles to ASCII, so the function itself undoes it.
    const QString ascii = QStringLiteral("Wanglj@2026");
    EXPECT_EQ(ScramblePassword(
                  ScramblePassword(ascii, QStringLiteral("600002")), QStringLiteral("600002")),
        ascii);
}

TEST(ScramblePassword, EmptyTextGivesEmptyText)
{
    EXPECT_TRUE(ScramblePassword(QString(), QStringLiteral("600001")).isEmpty());
    EXPECT_TRUE(ScramblePassword(QStringLiteral(""), QStringLiteral("abc")).isEmpty());
}

TEST(ScrambleAlphabet, IsASettingWithOurDefault)
{
    const QString defaultAlphabet = QString::fromLatin1(signin::kDefaultScrambleAlphabet);
    ASSERT_EQ(defaultAlphabet.size(), signin::kAlphabetLength);
    const QString folder = testfolders::freshFolder(QStringLiteral("alphabet"));
    IniFile config(QDir(folder).filePath(QStringLiteral("config.ini")));

    const struct
    {
        const char *configured; // nullptr: no key
        bool taken;
    } cases[] = {
        { nullptr, false }, { "ABCDEFGHIJKLM", true }, { "ABCDEFGHIJKL", false }, // 12 characters
        { "ABCDEFGHIJKLMN", false }, // 14
        { "ABCDEFGHIJKL\x01", false }, // a control character
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.configured ? c.configured : "(none)");
        if (c.configured)
            config.writeString(QStringLiteral("Password"), QStringLiteral("Alphabet"),
                QString::fromLatin1(c.configured));
        else
            config.eraseSection(QStringLiteral("Password"));
        signin::loadScrambleAlphabet(config);
        EXPECT_EQ(signin::scrambleAlphabet(),
            c.taken ? QString::fromLatin1(c.configured) : defaultAlphabet);
    }
    // Another alphabet gives other stored passwords.
    signin::setScrambleAlphabet(QStringLiteral("ABCDEFGHIJKLM"));
    const QString other = ScramblePassword(QStringLiteral("Huarui#2026"), QStringLiteral("600001"));
    signin::setScrambleAlphabet(defaultAlphabet);
    EXPECT_NE(other, ScramblePassword(QStringLiteral("Huarui#2026"), QStringLiteral("600001")));
    EXPECT_FALSE(signin::setScrambleAlphabet(QStringLiteral("short")));
    EXPECT_EQ(signin::scrambleAlphabet(), defaultAlphabet);
}
