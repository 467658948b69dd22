#include "platform/sheet/codepage936.h"
#include "tests/platform/sheet/sheettestsupport.h"

#include <gtest/gtest.h>

using namespace sheet;

TEST(CodePage936, EncodesAndReplacesWhatItLacks)
{
    struct Case
    {
        QString text;
        QByteArray bytes;
    };
    const Case cases[] = {
        { QStringLiteral("编号"), "\xB1\xE0\xBA\xC5" },
        { QStringLiteral("A1,"), "A1," },
        { QStringLiteral("€"), "\x80" },
        { QString::fromUcs4(U"a\U0001F600b"), "a?b" },
        { QString(), QByteArray() },
    };
    for (const Case &c : cases)
        EXPECT_EQ(toCodePage936(c.text), c.bytes) << c.text.toStdString();
    EXPECT_EQ(fromCodePage936("\xB1\xE0\xBA\xC5"
                              "A"),
        QStringLiteral("编号A"));
}

TEST(CodePage936, CutNeverSplitsACharacter)
{
    struct Case
    {
        QString text;
        int maxBytes;
        QString kept;
    };
    const Case cases[] = {
        { QStringLiteral("编号"), 4, QStringLiteral("编号") },
        { QStringLiteral("编号"), 3, QStringLiteral("编") },
        { QStringLiteral("a编号"), 2, QStringLiteral("a") },
        { QStringLiteral("ab"), 1, QStringLiteral("a") },
        { QStringLiteral("编号"), 1, QString() },
        { QStringLiteral("a编b"), 9, QStringLiteral("a编b") },
    };
    for (const Case &c : cases)
        EXPECT_EQ(fromCodePage936(cutCodePage936(c.text, c.maxBytes)), c.kept)
            << c.text.toStdString() << " " << c.maxBytes;
}
