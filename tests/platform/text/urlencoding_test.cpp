/*
 * Checks the URL text encoder and decoder. Text is encoded as UTF-8 bytes: letters, digits and a
 * few listed punctuation marks stay as they are, space becomes '+', and every other byte becomes
 * %XX in capital hex. The decoder also accepts '%%' as a literal percent sign, lower-case hex and
 * characters that need no escaping. It throws text::UrlDecodeError for a malformed escape.
 */
#include "platform/text/urlencoding.h"

#include <gtest/gtest.h>

namespace {

TEST(UrlEncoding, EncodesUtf8BytesAndDecodesThemBack)
{
    struct Case
    {
        const char16_t *text;
        const char *encoded;
    };
    // Every row must round-trip both ways, so the encoded forms hold only Latin-1 characters.
    const Case cases[] = {
        { u"a b&c", "a+b%26c" },
        { u"中", "%E4%B8%AD" },
        { u"AZaz09!$'()*-._@", "AZaz09!$'()*-._@" },
        { u"p:w/d?#%+=~", "p%3Aw%2Fd%3F%23%25%2B%3D%7E" },
        { u"\t\r\n", "%09%0D%0A" },
        { u"密码 1", "%E5%AF%86%E7%A0%81+1" },
        { u"😀", "%F0%9F%98%80" },
        { u"", "" },
    };
    for (const Case &c : cases) {
        const QString text = QString::fromUtf16(c.text);
        SCOPED_TRACE(text.toStdString());
        EXPECT_EQ(URLEncodeText(text), QString::fromLatin1(c.encoded));
        EXPECT_EQ(URLDecodeText(QString::fromLatin1(c.encoded)), text);
    }
}

TEST(UrlEncoding, DecodesPlusDoublePercentLowerCaseHexAndPlainCharacters)
{
    struct Case
    {
        const char16_t *encoded;
        const char16_t *text;
    };
    // '%%41' decodes to '%41', so a doubled percent sign is consumed before any escape could start
    // at it. Bytes that are not valid UTF-8 become U+FFFD.
    const Case cases[] = {
        { u"a+b", u"a b" }, { u"100%%", u"100%" }, { u"%%41", u"%41" }, { u"%e4%b8%ad", u"中" },
        { u"中文:x", u"中文:x" }, { u"%FF", u"\uFFFD" }, // no UTF-8
    };
    for (const Case &c : cases) {
        const QString encoded = QString::fromUtf16(c.encoded);
        SCOPED_TRACE(encoded.toStdString());
        EXPECT_EQ(URLDecodeText(encoded), QString::fromUtf16(c.text));
    }
}

TEST(UrlEncoding, MalformedEscapesThrow)
{
    // Each input fails for its own reason: no hex digits, only one, a non-hex digit in either
    // place, or '+' or '%' where a digit belongs.
    for (const char *encoded : { "%", "abc%", "%4", "a%4", "%G1", "%1G", "%+1", "%4%" }) {
        SCOPED_TRACE(encoded);
        EXPECT_THROW(URLDecodeText(QString::fromLatin1(encoded)), text::UrlDecodeError);
    }
    try {
        URLDecodeText(QStringLiteral("secret%zz"));
        FAIL() << "no error";
    } catch (const text::UrlDecodeError &error) {
        // The whole message is compared, so both its wording and the position it reports are
        // checked.
        EXPECT_EQ(std::string(error.what()), "Malformed percent escape at position 7");
    }
}

} // namespace
