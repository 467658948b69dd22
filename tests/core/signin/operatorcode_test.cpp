#include "core/signin/operatorcode.h"
#include "core/signin/operatorrights.h"

#include <gtest/gtest.h>

TEST(OperatorCode, NextCodeAfterTheLargest)
{
    struct Case
    {
        QVariant largest;
        const char *next;
    };
    const Case cases[] = {
        { QStringLiteral("600123"), "600124" },
        { QStringLiteral("9"), "000010" },
        { QStringLiteral("600123  "), "600124" },
        { QStringLiteral("999999"), "1000000" },
        { QVariant(), "600001" }, // no operator yet
        { QString(), "600001" },
        { QStringLiteral("ABCDEF"), "600001" },
        { QStringLiteral("60A123"), "600001" },
        { QStringLiteral("-12"), "600001" },
        { QStringLiteral("99999999999999999999"), "600001" },
    };
    for (const Case &c : cases)
        EXPECT_EQ(nextOperatorCode(c.largest), QString::fromLatin1(c.next))
            << c.largest.toString().toStdString();
}

TEST(OperatorRights, SlotsOfARightsString)
{
    struct Case
    {
        const char *rights;
        const char *joined;
    };
    const Case cases[] = {
        { "10101010101010101", "10101010101010101000" }, // 17 characters
        { "", "00000000000000000000" },
        { " 11 ", "11000000000000000000" }, // trimmed before it is split
        { "00000000000000000111", "00000000000000000111" },
        { "1111111111111111111111", "11111111111111111111" }, // beyond 20 dropped
    };
    for (const Case &c : cases) {
        const RightsSlots split = rightsSlotsOf(QString::fromLatin1(c.rights));
        EXPECT_EQ(rightsStringOf(split), QString::fromLatin1(c.joined)) << c.rights;
        for (const QString &slot : split)
            EXPECT_EQ(slot.size(), 1);
    }
}
