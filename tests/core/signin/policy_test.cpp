/*
 * Runs the login window against the fixture's demo server to check how sign-in applies the
 * password policy. Each test first changes the demo operator's row. It scripts the message boxes
 * and change dialog it expects through DialogScript. It then types supplier, operator and password
 * into the window from shownLogin, calls SpeedButton1Click and checks LoginOk. A forced change
 * shows kForced and then the modal Tpasschangef, and cancelling that dialog refuses the sign-in.
 */
#include "tests/core/signin/signinfixture.h"

#include "core/signin/passwordchangedialog.h"
#include "platform/dialogs/dialogscript.h"

#include <QPushButton>

// The password policy as the sign-in applies it, on the demo data's rows.
using PasswordPolicy = SignInFixture;

namespace {

// Kept with its trailing blanks as the expected message text.
const QString kForced = QStringLiteral("必须修改密码才能登陆系统。   ");

// Expects a message box with this title and text and a warning icon.
void expectWarning(DialogScript &dialogs, const QString &title, const QString &message)
{
    dialogs.expectMessage().withTitle(title).withText(message).withIcon(DialogIcon::Warning);
}

// The change dialog, left without a change.
void expectChangeDialogCancelled(DialogScript &dialogs)
{
    // Rejects the dialog as soon as it opens modally, like a user cancelling.
    dialogs.expectModal<Tpasschangef>([](Tpasschangef &dialog) { dialog.reject(); });
}

} // namespace

TEST_F(PasswordPolicy, WeakPasswordsMustBeChanged)
{
    // Length counts bytes: four Chinese characters make eight bytes and pass the length rule,
    // failing only on the mix of digits, letters and other characters.
    const struct
    {
        const char *password;
        const char *strengthMessage;
    } cases[] = {
        { "ab1#xyz", "您的密码必须8位或8位以上，请修改。" }, // 7 bytes
        { "中文中文", "您的密码必须包含数字、字母以及其他特殊字符，请修改。" }, // 8 bytes, no mix
        { "abcdefgh", "您的密码必须包含数字、字母以及其他特殊字符，请修改。" },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.password);
        // Stores the weak password for the demo operator before signing in with it.
        setPassword(QString::fromLatin1(kOperatorCode), text(c.password));
        DialogScript dialogs;
        expectWarning(dialogs, text("警告信息"), text(c.strengthMessage));
        expectWarning(dialogs, text("警告"), kForced);
        // Each weak password is expected to bring its strength warning, then kForced, then the
        // change dialog, which is cancelled.
        expectChangeDialogCancelled(dialogs);
        auto window = shownLogin();
        type(*window, text(kSupplier), text(kOperator), text(c.password));
        window->SpeedButton1Click();
        EXPECT_FALSE(window->LoginOk);
        EXPECT_TRUE(window->isVisible());
        // Edit1 is emptied after the refusal.
        EXPECT_TRUE(window->Edit1->text().isEmpty());
        EXPECT_EQ(window->loginAttempts(), 0); // a policy refusal is no attempt
    }
}

TEST_F(PasswordPolicy, TheInitialPasswordMustBeChangedEvenWhenStrong)
{
    setPassword(QString::fromLatin1(kOperatorCode), QStringLiteral("Tv#123456"));
    DialogScript dialogs;
    // Only kForced and the change dialog are expected; no strength warning, since this password
    // passes the rules.
    expectWarning(dialogs, text("警告"), kForced);
    expectChangeDialogCancelled(dialogs);
    auto window = shownLogin();
    type(*window, text(kSupplier), text(kOperator), QStringLiteral("Tv#123456"));
    window->SpeedButton1Click();
    EXPECT_FALSE(window->LoginOk);
}

TEST_F(PasswordPolicy, TheChangePeriodRemindsThenForces)
{
    const QString expired
        = text("密码有效周期为30天。您近期未修改过密码，密码有效天数剩余0天，请修改密码。");
    const struct
    {
        const char *changeDate; // an SQLite expression
        // -1 expects no message box and a successful sign-in. A positive value expects one
        // reminder naming the days left and success. 0 expects the expired warning, kForced and
        // the cancelled dialog, and a refusal.
        int daysLeft; // -1: silent, 0: forced
    } cases[] = {
        { "strftime('%Y%m%d', 'now', 'localtime', '-23 days')", -1 },
        { "strftime('%Y%m%d', 'now', 'localtime', '-24 days')", 7 },
        { "strftime('%Y%m%d', 'now', 'localtime', '-25 days')", 6 },
        { "strftime('%Y%m%d', 'now', 'localtime', '-30 days')", 1 },
        { "strftime('%Y%m%d', 'now', 'localtime', '-31 days')", 0 },
        { "''", 0 },
        { "null", 0 },
        { "'2026ab01'", 0 },
        { "'2026-1-1'", 0 },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.changeDate);
        // SQLite works out the expression, so 'now' with 'localtime' sets the date relative to the
        // machine's local day.
        m_server.execute(QStringLiteral("update czybjc set mmxgrq = %1 where czydm = '600001'")
                             .arg(QString::fromLatin1(c.changeDate)));
        DialogScript dialogs;
        if (c.daysLeft > 0) {
            expectWarning(dialogs, text("警告"),
                text("密码有效周期为30天。您近期未修改过密码，密码有效天数剩余")
                    + QString::number(c.daysLeft) + text("天，请尽快修改密码。"));
        } else if (c.daysLeft == 0) {
            expectWarning(dialogs, text("警告"), expired);
            expectWarning(dialogs, text("警告"), kForced);
            expectChangeDialogCancelled(dialogs);
        }
        auto window = shownLogin();
        type(*window, text(kSupplier), text(kOperator), text(kPassword));
        window->SpeedButton1Click();
        // Only the forced case refuses the sign-in.
        EXPECT_EQ(window->LoginOk, c.daysLeft != 0);
    }
}

// Unreadable or negative counters and missing or unreadable last times must not block a correct
// password. m_endRequests must stay 0, and the counter must read 0 after the sign-in.
TEST_F(PasswordPolicy, OddCountersNeitherLockNorFail)
{
    const char *const rows[] = {
        "mmcwcs = null, mcmmcwsj = null",
        "mmcwcs = 7, mcmmcwsj = null", // no time to count from
        "mmcwcs = 7, mcmmcwsj = ''",
        "mmcwcs = 7, mcmmcwsj = 'yesterday'",
        "mmcwcs = 'many', mcmmcwsj = '2026-01-01 00:00:00'",
        "mmcwcs = -4, mcmmcwsj = strftime('%Y-%m-%d %H:%M:%S', 'now', 'localtime')",
    };
    for (const char *row : rows) {
        SCOPED_TRACE(row);
        // Each row is a SET clause applied to the demo operator before the attempt.
        m_server.execute(QStringLiteral("update czybjc set %1 where czydm = '600001'")
                             .arg(QString::fromLatin1(row)));
        DialogScript dialogs;
        auto window = shownLogin();
        type(*window, text(kSupplier), text(kOperator), text(kPassword));
        window->SpeedButton1Click();
        EXPECT_TRUE(window->LoginOk);
        EXPECT_EQ(m_endRequests, 0);
        EXPECT_EQ(column(QString::fromLatin1(kOperatorCode), QStringLiteral("mmcwcs")).toInt(), 0);
    }
}

// The first sign-in is refused even though the change succeeds, and the next one with the new
// password passes.
TEST_F(PasswordPolicy, AForcedChangeRefusesThisSignInAndTheNewPasswordPassesTheNext)
{
    m_server.execute(
        QStringLiteral("update czybjc set mmxgrq = '20200101' where czydm = '600001'"));
    const QString newPassword = QStringLiteral("Brake&2027");
    DialogScript dialogs;
    expectWarning(dialogs, text("警告"),
        text("密码有效周期为30天。您近期未修改过密码，密码有效天数剩余0天，请修改密码。"));
    expectWarning(dialogs, text("警告"), kForced);
    // The dialog must open focused on Edit2. Blanks trailing the confirmation are ignored, since
    // the change is expected to succeed.
    dialogs.expectModal<Tpasschangef>([&](Tpasschangef &dialog) {
        EXPECT_EQ(dialog.windowTitle(), text("操作员： 刘建国"));
        EXPECT_EQ(dialog.focusWidget(), dialog.Edit2);
        dialog.Edit2->setText(text(kPassword));
        dialog.Edit3->setText(newPassword);
        dialog.Edit4->setText(newPassword + QStringLiteral("  "));
        dialog.findChild<QPushButton *>(QStringLiteral("BitBtn1"))->click();
    });
    dialogs.expectMessage()
        .withTitle(text("提示"))
        .withText(text("密码修改成功！"))
        .withIcon(DialogIcon::Information);
    auto window = shownLogin();
    type(*window, text(kSupplier), text(kOperator), text(kPassword));
    window->SpeedButton1Click();
    // This attempt stays refused, but the scrambled new password is already stored.
    EXPECT_FALSE(window->LoginOk);
    EXPECT_EQ(column(QString::fromLatin1(kOperatorCode), QStringLiteral("czymm")).toString(),
        ScramblePassword(newPassword, QString::fromLatin1(kOperatorCode)));

    // The same window signs in again, now with the new password.
    type(*window, text(kSupplier), text(kOperator), newPassword);
    window->SpeedButton1Click();
    EXPECT_TRUE(window->LoginOk);
}
