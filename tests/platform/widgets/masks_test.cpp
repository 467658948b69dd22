#include "platform/widgets/maskadapter.h"
#include "platform/widgets/maskedlineedit.h"

#include <QTest>
#include <gtest/gtest.h>

namespace {

TEST(MaskAdapter, TurnsEditMasksIntoQtInputMasks)
{
    const struct
    {
        QString edit;
        QString qt;
    } cases[] = {
        { QStringLiteral("!9999/99/99;0;_"), QStringLiteral("0000/00/00;_") },
        { QStringLiteral("!9999/99/99 99:99:99;0;_"), QStringLiteral("0000/00/00 00:00:00;_") },
        { QStringLiteral("9999-99-99"), QStringLiteral("0000-00-00;_") },
        { QStringLiteral("00-00-0000;1;*"), QStringLiteral("99-99-9999;*") },
        { QStringLiteral("LlAaCc#"), QStringLiteral("AaNnXx#;_") },
        { QStringLiteral(">LL<ll<>L"), QStringLiteral(">AA<aa!A;_") },
        { QStringLiteral("99D\\9"), QStringLiteral("00\\D\\9;_") }, // literals Qt would read
        { QString(), QString() },
    };
    for (const auto &c : cases)
        EXPECT_EQ(qtInputMask(c.edit), c.qt) << c.edit.toStdString();
}

TEST(MaskedLineEdit, StoredAndShownFormsRoundTrip)
{
    const struct
    {
        QString mask;
        QString stored;
        QString shown;
        bool complete;
    } cases[] = {
        { QStringLiteral("!9999/99/99;0;_"), QStringLiteral("20240131"),
            QStringLiteral("2024/01/31"), true },
        { QStringLiteral("!9999/99/99;0;_"), QStringLiteral("202401"), QStringLiteral("2024/01/__"),
            false },
        { QStringLiteral("!9999/99/99;0;_"), QString(), QStringLiteral("____/__/__"), false },
        { QStringLiteral("!9999/99/99 99:99:99;0;_"), QStringLiteral("20240131235959"),
            QStringLiteral("2024/01/31 23:59:59"), true },
        { QStringLiteral("!9999.99;0;_"), QStringLiteral("202401"), QStringLiteral("2024.01"),
            true },
        // Literals kept: the stored text is the shown one.
        { QStringLiteral("99-99-9999;1;_"), QStringLiteral("01-02-0003"),
            QStringLiteral("01-02-0003"), true },
        { QStringLiteral("9999-99-99"), QStringLiteral("2024-01-31"), QStringLiteral("2024-01-31"),
            true },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.mask.toStdString() + " " + c.stored.toStdString());
        MaskedLineEdit edit(c.mask);
        edit.setStoredText(c.stored);
        EXPECT_EQ(edit.editText(), c.shown);
        EXPECT_EQ(edit.storedText(), c.stored);
        EXPECT_EQ(edit.isComplete(), c.complete);
    }
}

TEST(MaskedLineEdit, TypingFillsTheDigitPositionsOnly)
{
    MaskedLineEdit edit(QStringLiteral("!9999/99/99;0;_"));
    edit.setCursorPosition(0);
    QTest::keyClicks(&edit, QStringLiteral("2024x0131"));
    EXPECT_EQ(edit.editText(), QStringLiteral("2024/01/31"));
    EXPECT_EQ(edit.storedText(), QStringLiteral("20240131"));
}

} // namespace
