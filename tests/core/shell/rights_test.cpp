#include "core/shell/rights.h"
#include "core/shell/signinstate.h"
#include "platform/dialogs/dialogscript.h"

#include <gtest/gtest.h>

TEST(Rights, eachPositionHasTheTestOfTheRightsTable)
{
    const QString refusedByZero = QStringLiteral("1,10,12,13,14,15");
    for (int position = 1; position <= kRightPositionCount; ++position) {
        const bool expected
            = refusedByZero.split(QLatin1Char(',')).contains(QString::number(position));
        EXPECT_EQ(rightTestOf(position) == RightTest::RefusedByZero, expected) << position;
    }
}

TEST(Rights, readTheCharacterAtThePositionOrEmptyBeyondTheEnd)
{
    struct Case
    {
        const char *rights;
        int position;
        bool allowed;
    };
    const Case cases[] = {
        // needs 1
        { "01", 2, true },
        { "10", 2, false },
        { "1x", 2, false },
        { "1 ", 2, false },
        { "1", 2, false },
        { "", 2, false },
        { "11111111111111111", 17, true },
        { "1111111111111111", 17, false },
        // refused by 0
        { "0", 1, false },
        { "x", 1, true },
        { " ", 1, true },
        { "", 1, true },
        { "11111", 10, true },
        { "111111111011", 10, false },
        { "1111111111111111111", 15, true },
        // outside the table
        { "1", 0, false },
        { "1", -3, false },
    };
    for (const Case &c : cases)
        EXPECT_EQ(rightAllows(QString::fromUtf8(c.rights), c.position), c.allowed)
            << '"' << c.rights << "\" position " << c.position;
}

TEST(Rights, aRefusalShowsTheWarningOnce)
{
    signInState().OperatorRights = QStringLiteral("0");
    DialogScript dialogs;
    dialogs.expectMessage()
        .withTitle(QStringLiteral("警告"))
        .withText(QStringLiteral("你无权执行该操作，请与管理员联系！"))
        .withIcon(DialogIcon::Warning);
    EXPECT_FALSE(checkOperatorRight(1));
    EXPECT_TRUE(checkOperatorRight(10)); // beyond the end: allowed, and nothing shown
    signInState().OperatorRights.clear();
}
