/*
 * Drives the password change dialog of a signed-in operator against the fixture's demo server.
 * SetUp fills the sign-in state with the demo supplier, operator code and name, then builds the
 * dialog from m_context and shows it. Each test types into the three fields with fill and presses
 * the confirm button with confirm. It then checks the dialog's visibility and fields and the
 * message boxes expected through DialogScript. Finally it reads the stored czymm value back with
 * storedPassword and checks that the fixture's m_operators table holds no pending change.
 */
#include "tests/core/signin/signinfixture.h"

#include "core/signin/passwordchangedialog.h"
#include "platform/dialogs/dialogscript.h"

#include <QPushButton>

// The change dialog of a signed-in operator, on the demo data.
class PasswordChange : public SignInFixture
{
protected:
    void SetUp() override
    {
        SignInFixture::SetUp();
        // The operator is made signed in before the dialog is constructed from m_context.
        signInState().SupplierCode = text(kSupplier);
        signInState().OperatorCode = text(kOperatorCode);
        signInState().OperatorName = text(kOperator);
        m_dialog = std::make_unique<Tpasschangef>(m_context);
        m_dialog->show();
    }

    // The argument order follows the tests' use: Edit2 takes the old password, Edit3 the new one
    // and Edit4 its confirmation.
    void fill(const QString &old, const QString &fresh, const QString &confirmation)
    {
        m_dialog->Edit2->setText(old);
        m_dialog->Edit3->setText(fresh);
        m_dialog->Edit4->setText(confirmation);
    }

    // Clicks the child button named BitBtn1 as a user would, so the dialog's own click handling
    // runs.
    void confirm() { m_dialog->findChild<QPushButton *>(QStringLiteral("BitBtn1"))->click(); }

    // Reads the czymm column of the demo operator's row, the value a successful change rewrites.
    QString storedPassword()
    {
        return column(text(kOperatorCode), QStringLiteral("czymm")).toString();
    }

    std::unique_ptr<Tpasschangef> m_dialog;
};

// Three distinct texts show that no field was emptied or swapped by minimizing and restoring.
TEST_F(PasswordChange, ARestoreFromTheTaskBarKeepsWhatWasTyped)
{
    fill(QStringLiteral("old"), QStringLiteral("fresh"), QStringLiteral("again"));
    m_dialog->showMinimized();
    m_dialog->showNormal();
    EXPECT_EQ(m_dialog->Edit2->text(), QStringLiteral("old"));
    EXPECT_EQ(m_dialog->Edit3->text(), QStringLiteral("fresh"));
    EXPECT_EQ(m_dialog->Edit4->text(), QStringLiteral("again"));
}

TEST_F(PasswordChange, RefusesWhatItCannotStore)
{
    // Taken once before all cases; every case is a refusal, so the stored value must still equal
    // it at the end.
    const QString before = storedPassword();
    // A new password that succeeds elsewhere in these tests, so each case is refused only for the
    // point it tests.
    const QString ok = QStringLiteral("Brake&2027");
    // A blank-only new password counts as missing, like an empty confirmation. A wrong or empty
    // old password empties Edit2. A mismatch empties both new fields and moves focus to Edit3. A
    // too-short password gets its own title and no field or focus check.
    const struct
    {
        QString old, fresh, confirmation;
        const char *message;
        const char *title;
        const char *emptied; // the fields the refusal empties
        // The field that must hold focus after the refusal; empty skips the check.
        const char *focus;
    } cases[] = {
        { text(kPassword), QStringLiteral("  "), ok, "请输入每一项数据！", "警告", "", "Edit2" },
        { text(kPassword), ok, QString(), "请输入每一项数据！", "警告", "", "Edit2" },
        { QStringLiteral("Huarui#2025"), ok, ok, "密码错误，请重输！", "警告", "Edit2", "Edit2" },
        { QString(), ok, ok, "密码错误，请重输！", "警告", "Edit2", "Edit2" },
        { text(kPassword), ok, QStringLiteral("Brake&2028"), "两次输入的密码不一致，请重输！",
            "警告", "Edit3 Edit4", "Edit3" },
        { text(kPassword), QStringLiteral("short1#"), QStringLiteral("short1#"),
            "您的密码必须8位或8位以上，请修改。", "警告信息", "", "" },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.message);
        // Each case sets its own expectation in a new DialogScript.
        DialogScript dialogs;
        dialogs.expectMessage()
            .withTitle(text(c.title))
            .withText(text(c.message))
            .withIcon(DialogIcon::Warning);
        // Each case starts with FormShow, the dialog's show step, before typing.
        m_dialog->FormShow();
        fill(c.old, c.fresh, c.confirmation);
        confirm();
        // A refusal keeps the dialog open.
        EXPECT_TRUE(m_dialog->isVisible());
        for (InputLineEdit *field : { m_dialog->Edit2, m_dialog->Edit3, m_dialog->Edit4 }) {
            // None of the three names is part of another, so a plain contains() cannot match the
            // wrong field, and an empty list matches none.
            if (QString::fromLatin1(c.emptied).contains(field->objectName())) {
                EXPECT_TRUE(field->text().isEmpty()) << field->objectName().toStdString();
            }
        }
        if (*c.focus) {
            EXPECT_EQ(m_dialog->focusWidget()->objectName(), QString::fromLatin1(c.focus));
        }
    }
    // After all refusals neither the server row nor m_operators holds a change.
    EXPECT_EQ(storedPassword(), before);
    EXPECT_EQ(m_operators.changeCount(), 0);
}

TEST_F(PasswordChange, StoresAChineseNewPasswordAndStampsTheDate)
{
    // Backdates mmxgrq so the test can see it replaced on success.
    m_server.execute(
        QStringLiteral("update czybjc set mmxgrq = '20200101' where czydm = '600001'"));
    DialogScript dialogs;
    dialogs.expectMessage().withTitle(text("提示")).withText(text("密码修改成功！"));
    fill(text(kPassword), text("制动ab12"), text("制动ab12"));
    confirm();
    // Success closes the dialog with Accepted.
    EXPECT_FALSE(m_dialog->isVisible());
    EXPECT_EQ(m_dialog->result(), QDialog::Accepted);
    // The stored value must equal the scramble of the new password keyed by the operator code.
    EXPECT_EQ(storedPassword(), ScramblePassword(text("制动ab12"), text(kOperatorCode)));
    EXPECT_NE(column(text(kOperatorCode), QStringLiteral("mmxgrq")).toString(),
        QStringLiteral("20200101"));
    EXPECT_EQ(m_operators.changeCount(), 0);
}

TEST_F(PasswordChange, AFailedChangeLeavesNothingPending)
{
    // An SQLite trigger makes every update of czymm fail, which drives the dialog down its failure
    // path.
    m_server.execute(
        QStringLiteral("create trigger refuse_password before update of czymm on czybjc "
                       "begin select raise(fail, 'refused'); end"));
    const QString before = storedPassword();
    DialogScript dialogs;
    dialogs.expectMessage()
        .withTitle(text("警告"))
        .withText(text("密码修改失败！"))
        .withIcon(DialogIcon::Warning);
    fill(text(kPassword), QStringLiteral("Brake&2027"), QStringLiteral("Brake&2027"));
    confirm();
    // A failed store keeps the dialog open for another try.
    EXPECT_TRUE(m_dialog->isVisible());
    EXPECT_EQ(storedPassword(), before);
    // Nothing of the refused change travels with a later apply of the operators.
    EXPECT_EQ(m_operators.changeCount(), 0);
    EXPECT_EQ(m_operators.rejectedCount(), 0);
    // The row located in m_operators still holds the old stored value, so the table was not left
    // edited.
    ASSERT_TRUE(m_operators.locate(QStringLiteral("czydm"), text(kOperatorCode)));
    EXPECT_EQ(m_operators.fieldByName(QStringLiteral("czymm"))->asString(), before);
}
