#include "core/services/messageboxes.h"

#include "platform/dialogs/dialogscript.h"

TEST(ShowWarning, ShowsAWarningBoxWithOneOkButton)
{
    DialogScript dialogs;
    dialogs.expectMessage(DialogButton::Ok)
        .withTitle(QStringLiteral("警告"))
        .withText(QStringLiteral("密码长度不够"))
        .withIcon(DialogIcon::Warning);
    ShowWarning(QStringLiteral("密码长度不够"));
    ASSERT_EQ(dialogs.calls().size(), 1);
    EXPECT_EQ(dialogs.calls()[0].buttons, QList<DialogButton> { DialogButton::Ok });
}

struct ConfirmCase
{
    bool okIsDefault;
    DialogButton pressed; // Ok, Cancel, or NoButton for Enter on the default
    bool expected;
};

TEST(AskConfirm, AnswersTrueExactlyWhenOkWasPressed)
{
    const ConfirmCase cases[] {
        { true, DialogButton::Ok, true },
        { true, DialogButton::Cancel, false },
        { true, DialogButton::NoButton, true },
        { false, DialogButton::Ok, true },
        { false, DialogButton::Cancel, false },
        // Enter pressed at once on a box whose default is Cancel.
        { false, DialogButton::NoButton, false },
    };
    for (const ConfirmCase &c : cases) {
        DialogScript dialogs;
        const DialogButton defaultButton = c.okIsDefault ? DialogButton::Ok : DialogButton::Cancel;
        dialogs.expectMessage(c.pressed == DialogButton::NoButton ? defaultButton : c.pressed)
            .withTitle(QStringLiteral("请问"))
            .withText(QStringLiteral("本月结算是否已完成？"))
            .withIcon(DialogIcon::Question);
        EXPECT_EQ(AskConfirm(QStringLiteral("本月结算是否已完成？"), c.okIsDefault), c.expected);
        ASSERT_EQ(dialogs.calls().size(), 1);
        const DialogCall &call = dialogs.calls()[0];
        EXPECT_EQ(call.buttons, (QList<DialogButton> { DialogButton::Ok, DialogButton::Cancel }));
        EXPECT_EQ(call.defaultButton, defaultButton);
    }
}
