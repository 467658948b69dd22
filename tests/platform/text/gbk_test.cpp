#include "platform/text/gbk.h"

#include <gtest/gtest.h>

namespace {

struct EncodeCase
{
    const char16_t *text;
    QByteArray bytes;
};

TEST(Gbk, EncodesAndDecodesCodePage936)
{
    const EncodeCase cases[] = {
        { u"", QByteArray() },
        { u"abc 123", QByteArray("abc 123") },
        { u"中文", QByteArray("\xD6\xD0\xCE\xC4") },
        { u"澄岭汽车abc",
            QByteArray("\xB3\xCE\xC1\xEB\xC6\xFB\xB3\xB5"
                       "abc") },
        // The euro sign is the one non-ASCII character of one byte.
        { u"€5",
            QByteArray("\x80"
                       "5") },
        // Second bytes that are ASCII backslash and bracket.
        { u"乗竇", QByteArray("\x81\x5C\xB8\x5D") },
        { u"\u3000全角", QByteArray("\xA1\xA1\xC8\xAB\xBD\xC7") },
    };
    for (const EncodeCase &c : cases) {
        const QString text = QString::fromUtf16(c.text);
        SCOPED_TRACE(text.toStdString());
        EXPECT_EQ(text::toGbk(text), c.bytes);
        EXPECT_EQ(text::fromGbk(c.bytes), text);
        EXPECT_EQ(text::gbkLength(text), c.bytes.size());
    }
}

TEST(Gbk, CharactersWithoutEncodingBecomeOneQuestionMarkEach)
{
    const EncodeCase cases[] = {
        { u"한국", QByteArray("??") }, { u"aßb", QByteArray("a?b") },
        { u"x😀y", QByteArray("x?y") }, // a surrogate pair is one character
        { u"\xD800z", QByteArray("?z") }, // a lone surrogate
    };
    for (const EncodeCase &c : cases) {
        const QString text = QString::fromUtf16(c.text);
        SCOPED_TRACE(text.toStdString());
        EXPECT_EQ(text::toGbk(text), c.bytes);
        EXPECT_EQ(text::gbkLength(text), c.bytes.size());
    }
}

TEST(Gbk, BytesThatAreNoGbkBecomeReplacementCharacters)
{
    struct Case
    {
        QByteArray bytes;
        const char16_t *text;
    };
    const Case cases[] = {
        { QByteArray("\xFF"
                     "a"),
            u"\uFFFDa" },
        { QByteArray("a\xD6"), u"a\uFFFD" }, // lead byte at the end
        { QByteArray("\xD6"
                     "0\xD0"),
            u"\uFFFD0\uFFFD" }, // ASCII after a lead byte survives
        { QByteArray("\xD6\x7F"
                     "b"),
            u"\uFFFD\x7F"
            "b" },
        { QByteArray("\xA2\xE3"
                     "c"),
            u"\uFFFDc" }, // an unassigned pair is one character
        { QByteArray("\xD6\xD0\xA1\x40"
                     "d"),
            u"中\uFFFD@d" },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.bytes.toHex().toStdString());
        EXPECT_EQ(text::fromGbk(c.bytes), QString::fromUtf16(c.text));
    }
}

TEST(Gbk, CutNeverSplitsACharacter)
{
    struct Case
    {
        const char16_t *text;
        qsizetype maxBytes;
        const char16_t *cut;
    };
    const Case cases[] = {
        { u"澄岭汽车零部件有限公司", 16, u"澄岭汽车零部件有" },
        { u"澄岭汽车零部件有限公司", 15, u"澄岭汽车零部件" },
        { u"ab中文", 3, u"ab" },
        { u"ab中文", 4, u"ab中" },
        { u"ab中文", 100, u"ab中文" },
        { u"ab中文", 0, u"" },
        { u"ab中文", -1, u"" },
        { u"a😀b", 2, u"a😀" }, // '?' is one byte, and the pair stays whole
        { u"€€", 1, u"€" },
    };
    for (const Case &c : cases) {
        const QString text = QString::fromUtf16(c.text);
        SCOPED_TRACE(text.toStdString() + " to " + std::to_string(c.maxBytes));
        const QString cut = text::leftGbk(text, c.maxBytes);
        EXPECT_EQ(cut, QString::fromUtf16(c.cut));
        EXPECT_LE(text::gbkLength(cut), std::max<qsizetype>(c.maxBytes, 0));
    }
}

TEST(Gbk, EveryEncodedCharacterDecodesBack)
{
    // The whole Basic Multilingual Plane: what encodes to GBK bytes must read back as
    // itself, so that a value written to a file never comes back different.
    for (char32_t code = 0x80; code < 0x10000; ++code) {
        if (code >= 0xD800 && code <= 0xDFFF)
            continue;
        const QString text { QChar(char16_t(code)) };
        const QByteArray bytes = text::toGbk(text);
        if (bytes == "?")
            continue;
        ASSERT_EQ(text::fromGbk(bytes), text) << "U+" << std::hex << unsigned(code);
    }
}

} // namespace
