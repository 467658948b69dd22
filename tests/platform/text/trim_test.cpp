/*
 * Checks the trim helpers, whose expected results show they strip only characters at or below
 * U+0020 from the chosen end or ends, and the ASCII-only upper-casing helper. Ideographic and
 * no-break spaces, DEL, full-width letters and accented letters are all left as they are.
 */
#include "platform/text/asciicase.h"
#include "platform/text/trim.h"

#include <gtest/gtest.h>

namespace {

TEST(Trim, RemovesOnlyCharactersUpToU0020)
{
    struct Case
    {
        const char16_t *text;
        const char16_t *both;
        const char16_t *left;
        const char16_t *right;
    };
    // In the second row U+0001 and U+001F lie below U+0020 and go, while U+007F lies above it and
    // stays even at the end.
    const Case cases[] = {
        { u"  ab c \t\r\n", u"ab c", u"ab c \t\r\n", u"  ab c" },
        { u"\x01\x1F"
          "x"
          "\x7F",
            u"x\x7F", u"x\x7F",
            u"\x01\x1F"
            "x\x7F" },
        { u"\u3000中文\u3000", u"\u3000中文\u3000", u"\u3000中文\u3000", u"\u3000中文\u3000" },
        { u"\u00A0a\u00A0", u"\u00A0a\u00A0", u"\u00A0a\u00A0", u"\u00A0a\u00A0" },
        { u" \t ", u"", u"", u"" },
        { u"", u"", u"", u"" },
    };
    for (const Case &c : cases) {
        const QString text = QString::fromUtf16(c.text);
        SCOPED_TRACE(text.toStdString());
        EXPECT_EQ(text::Trim(text), QString::fromUtf16(c.both));
        EXPECT_EQ(text::TrimLeft(text), QString::fromUtf16(c.left));
        EXPECT_EQ(text::TrimRight(text), QString::fromUtf16(c.right));
    }
}

TEST(AsciiCase, UpperCasesOnlyAsciiLetters)
{
    EXPECT_EQ(text::upperAscii(QString::fromUtf16(u"abz09-AZ")), QStringLiteral("ABZ09-AZ"));
    EXPECT_EQ(
        text::upperAscii(QString::fromUtf16(u"éßａｂ中文x")), QString::fromUtf16(u"éßａｂ中文X"));
    // A null string goes in and comes out as an equal null string.
    EXPECT_EQ(text::upperAscii(QString()), QString());
}

} // namespace
