#include "core/signin/passwordstrength.h"
#include "platform/dialogs/dialogscript.h"

#include <gtest/gtest.h>

using signin::StrengthProblem;

TEST(PasswordStrength, CountsGbkBytesAndTheirKinds)
{
    const struct
    {
        const char *password;
        StrengthProblem expected;
    } cases[] = {
        { "", StrengthProblem::TooShort }, { "ab1#xyz", StrengthProblem::TooShort }, // 7 bytes
        { "中文ab1", StrengthProblem::TooShort }, // 7 bytes
        { "abcdefgh", StrengthProblem::MissingMix }, // letters only
        { "12345678", StrengthProblem::MissingMix },
        { "中文中文", StrengthProblem::MissingMix }, // 8 bytes, all "other"
        { "abcd1234", StrengthProblem::MissingMix }, // no other byte
        { "ab12中文", StrengthProblem::None }, // 8 bytes: a Chinese character is "other"
        { "ab12 cde", StrengthProblem::None }, // a blank is "other"
        { "Tv#12345", StrengthProblem::None },
        { "ＡＢ１２中文",
            StrengthProblem::MissingMix }, // full-width letters and digits are "other"
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.password);
        EXPECT_EQ(signin::passwordStrengthProblem(QString::fromUtf8(c.password)), c.expected);
    }
}

TEST(PasswordStrength, SaysWhyAPasswordIsRefused)
{
    DialogScript dialogs;
    dialogs.expectMessage()
        .withTitle(QStringLiteral("警告信息"))
        .withText(QStringLiteral("您的密码必须8位或8位以上，请修改。"))
        .withIcon(DialogIcon::Warning);
    EXPECT_FALSE(CheckPasswordStrength(QStringLiteral("abc")));
    dialogs.expectMessage()
        .withTitle(QStringLiteral("警告信息"))
        .withText(QStringLiteral("您的密码必须包含数字、字母以及其他特殊字符，请修改。"))
        .withIcon(DialogIcon::Warning);
    EXPECT_FALSE(CheckPasswordStrength(QStringLiteral("abcdefgh")));
    EXPECT_TRUE(CheckPasswordStrength(QStringLiteral("ab12中文")));
}
