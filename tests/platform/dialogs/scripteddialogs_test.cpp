#include "platform/dialogs/dialogs.h"
#include "platform/dialogs/dialogscript.h"
#include "platform/dialogs/modaldepth.h"
#include "platform/dialogs/scripteddialogs.h"
#include "tests/support/qtprinting.h"

#include <QDialog>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

namespace {

// Collects what the responder reports, so that a test can look at the failures it provoked.
struct Collected
{
    QStringList failures;
    ScriptedDialogs::FailureReporter reporter()
    {
        return [this](const QString &failure) { failures.append(failure); };
    }
};

// A small window as feature windows are built: it fills itself when shown and asks a
// question of its own when its OK button finds the field empty.
class CodeWindow : public QDialog
{
    Q_OBJECT

public:
    CodeWindow()
    {
        setObjectName(QStringLiteral("Tcodef"));
        setWindowTitle(QStringLiteral("输入订单编号"));
        auto *layout = new QVBoxLayout(this);
        m_edit = new QLineEdit(this);
        m_edit->setObjectName(QStringLiteral("Edit1"));
        m_ok = new QPushButton(QStringLiteral("确定"), this);
        m_ok->setObjectName(QStringLiteral("BitBtn1"));
        layout->addWidget(m_edit);
        layout->addWidget(m_ok);
        connect(m_ok, &QPushButton::clicked, this, [this] {
            if (m_edit->text().isEmpty()) {
                depthWhenAsking = ModalDepth::instance().depth();
                Dialogs::warning(QStringLiteral("警告"), QStringLiteral("请输入订单编号！"));
                return;
            }
            accept();
        });
    }

    QString code() const { return m_edit->text(); }
    int shownCount = 0;
    int depthWhenAsking = -1;

protected:
    void showEvent(QShowEvent *event) override
    {
        ++shownCount;
        QDialog::showEvent(event);
    }

private:
    QLineEdit *m_edit;
    QPushButton *m_ok;
};

TEST(ScriptedDialogs, AnswersTheExpectedCallsInOrderAndRecordsThem)
{
    Collected collected;
    ScriptedDialogs script(collected.reporter());
    script.expectMessage(DialogButton::No)
        .withTitle(QStringLiteral("提示"))
        .withText(QStringLiteral("你有新消息,是否阅读？"))
        .withIcon(DialogIcon::Question);
    script.expectSaveFile(QStringLiteral("备件销售"), 1).withTitle(QStringLiteral("导出到Excel"));
    script.expectInput(QStringLiteral("30")).withText(QStringLiteral("比例"));
    script.expectInputCancelled();
    script.expectOpenFileCancelled();

    EXPECT_FALSE(Dialogs::askYesNo(
        QStringLiteral("提示"), QStringLiteral("你有新消息,是否阅读？"), DialogIcon::Question));
    const std::optional<FileChoice> saved
        = Dialogs::saveFile({ .title = QStringLiteral("导出到Excel"),
            .filter = QStringLiteral("Excel文档（*.xls）|*.xls"),
            .fileName = QStringLiteral("备件销售"),
            .defaultExt = QStringLiteral("*") });
    EXPECT_EQ(
        Dialogs::inputBox(QStringLiteral("比例查询"), QStringLiteral("比例"), QStringLiteral("50")),
        QStringLiteral("30"));
    EXPECT_EQ(
        Dialogs::inputBox(QStringLiteral("比例查询"), QStringLiteral("比例"), QStringLiteral("50")),
        QStringLiteral("50"));
    EXPECT_FALSE(Dialogs::openFile({ .filter = QStringLiteral("Miscrosoft Excel(*.xls)|*.xls") })
                     .has_value());

    ASSERT_TRUE(saved.has_value());
    EXPECT_EQ(saved->fileName, QStringLiteral("备件销售.xls"));
    EXPECT_EQ(saved->filterIndex, 1);
    EXPECT_EQ(script.pendingCount(), 0);
    EXPECT_TRUE(collected.failures.isEmpty()) << collected.failures.join('\n').toStdString();

    ASSERT_EQ(script.calls().size(), 5);
    const DialogCall &question = script.calls().at(0);
    EXPECT_EQ(question.kind, DialogKind::Message);
    EXPECT_EQ(question.buttons, (QList<DialogButton> { DialogButton::Yes, DialogButton::No }));
    EXPECT_EQ(question.defaultButton, DialogButton::Yes);
    EXPECT_EQ(question.modality, Modality::Application);
    EXPECT_TRUE(question.expected);
    EXPECT_EQ(script.calls().at(1).text, QStringLiteral("备件销售"));
    EXPECT_EQ(script.calls().at(1).file.defaultExt, QStringLiteral("*"));
    EXPECT_EQ(script.calls().at(2).defaultValue, QStringLiteral("50"));
    EXPECT_EQ(script.calls().at(4).kind, DialogKind::OpenFile);
    EXPECT_EQ(script.calls().at(4).title, QStringLiteral("打开")); // the caption shown
}

struct SafeCase
{
    const char *name;
    std::function<void()> call; // checks the safe answer itself
    DialogKind kind;
};

void PrintTo(const SafeCase &c, std::ostream *out)
{
    *out << c.name;
}

class UnexpectedCall : public testing::TestWithParam<SafeCase>
{
};

TEST_P(UnexpectedCall, IsReportedAtOnceAndGetsTheSafeAnswer)
{
    Collected collected;
    ScriptedDialogs script(collected.reporter());
    GetParam().call();
    ASSERT_EQ(collected.failures.size(), 1);
    EXPECT_TRUE(collected.failures.first().startsWith(QStringLiteral("unexpected ")))
        << collected.failures.first().toStdString();
    ASSERT_EQ(script.calls().size(), 1);
    EXPECT_EQ(script.calls().first().kind, GetParam().kind);
    EXPECT_FALSE(script.calls().first().expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, UnexpectedCall,
    testing::Values(SafeCase { "yes_no_answers_no",
                        [] {
                            EXPECT_FALSE(Dialogs::askYesNo(
                                "提示", "删除？", DialogIcon::Question, DialogButton::Yes));
                        },
                        DialogKind::Message },
        SafeCase { "ok_cancel_answers_cancel",
            [] { EXPECT_FALSE(Dialogs::askOkCancel("请问", "继续？", DialogIcon::Question)); },
            DialogKind::Message },
        SafeCase { "information_answers_ok",
            [] {
                EXPECT_EQ(Dialogs::message({ "提示", "完成", DialogIcon::Information }),
                    DialogButton::Ok);
            },
            DialogKind::Message },
        SafeCase { "save_is_cancelled", [] { EXPECT_FALSE(Dialogs::saveFile({}).has_value()); },
            DialogKind::SaveFile },
        SafeCase { "input_answers_the_default",
            [] { EXPECT_EQ(Dialogs::inputBox("比例查询", "比例", "50"), "50"); },
            DialogKind::Input },
        SafeCase { "modal_window_is_rejected_unshown",
            [] {
                CodeWindow window;
                EXPECT_EQ(Dialogs::execModal(&window), QDialog::Rejected);
                EXPECT_EQ(window.shownCount, 0);
            },
            DialogKind::Modal }));

TEST(ScriptedDialogs, ReportsWhatDiffersFromTheExpectationAndStillAnswers)
{
    Collected collected;
    ScriptedDialogs script(collected.reporter());
    script.expectMessage(DialogButton::Yes)
        .withTitle(QStringLiteral("警告"))
        .withText(QStringLiteral("确定删除？"))
        .withIcon(DialogIcon::Warning);
    EXPECT_TRUE(Dialogs::askYesNo(
        QStringLiteral("提示"), QStringLiteral("确定删除？"), DialogIcon::Question));
    ASSERT_EQ(collected.failures.size(), 2);
    EXPECT_TRUE(collected.failures.at(0).contains(QStringLiteral("expected the title \"警告\"")));
    EXPECT_TRUE(collected.failures.at(1).contains(QStringLiteral("expected the warning icon")));
}

TEST(ScriptedDialogs, ACallOfAnotherKindLeavesTheExpectationForLater)
{
    Collected collected;
    ScriptedDialogs script(collected.reporter());
    script.expectMessage(DialogButton::Ok);
    EXPECT_FALSE(Dialogs::saveFile({ .title = QStringLiteral("导出") }).has_value());
    ASSERT_EQ(collected.failures.size(), 1);
    EXPECT_TRUE(collected.failures.first().contains(QStringLiteral("expects message box next")));
    EXPECT_EQ(script.pendingCount(), 1);
    Dialogs::information(QStringLiteral("提示"), QStringLiteral("完成"));
    EXPECT_EQ(script.pendingCount(), 0);
    EXPECT_EQ(collected.failures.size(), 1);
}

TEST(ScriptedDialogs, PressingAButtonTheBoxLacksIsReported)
{
    Collected collected;
    ScriptedDialogs script(collected.reporter());
    script.expectMessage(DialogButton::Yes);
    Dialogs::warning(QStringLiteral("警告"), QStringLiteral("当前没有记录！"));
    ASSERT_EQ(collected.failures.size(), 1);
    EXPECT_TRUE(collected.failures.first().contains(QStringLiteral("does not have")));
}

TEST(ScriptedDialogs, ReportsExpectationsThatNeverCameWhenDestroyed)
{
    Collected collected;
    {
        ScriptedDialogs script(collected.reporter());
        script.expectMessage().withTitle(QStringLiteral("提示"));
        script.expectModal([](QDialog &dialog) { dialog.accept(); });
    }
    ASSERT_EQ(collected.failures.size(), 2);
    EXPECT_EQ(collected.failures.at(0),
        QStringLiteral("the expected message box never came (title \"提示\")"));
    EXPECT_EQ(collected.failures.at(1), QStringLiteral("the expected modal window never came"));
}

TEST(ScriptedDialogs, PutsThePreviousBackendBack)
{
    DialogBackend *before = Dialogs::backend();
    {
        Collected collected;
        ScriptedDialogs outer(collected.reporter());
        {
            ScriptedDialogs inner(collected.reporter());
            EXPECT_EQ(Dialogs::backend(), &inner);
        }
        EXPECT_EQ(Dialogs::backend(), &outer);
    }
    EXPECT_EQ(Dialogs::backend(), before);
}

TEST(ScriptedModal, TheScriptFillsAndPressesBeforeExecModalAnswers)
{
    Collected collected;
    ScriptedDialogs script(collected.reporter());
    CodeWindow window;
    int depthInside = -1;
    script
        .expectModal<CodeWindow>([&](CodeWindow &shown) {
            depthInside = ModalDepth::instance().depth();
            EXPECT_TRUE(shown.isVisible());
            EXPECT_EQ(shown.shownCount, 1);
            auto *ok = shown.findChild<QPushButton *>(QStringLiteral("BitBtn1"));
            ok->click(); // empty: the window asks, and stays
            EXPECT_TRUE(shown.isVisible());
            shown.findChild<QLineEdit *>(QStringLiteral("Edit1"))->setText(QStringLiteral("DD001"));
            ok->click();
        })
        .withTitle(QStringLiteral("输入订单编号"));
    script.expectMessage().withText(QStringLiteral("请输入订单编号！"));
    // The window's own warning comes while it is up, between the two presses; the script
    // answers calls in the order they come, so it is queued after the window.

    EXPECT_EQ(Dialogs::execModal(&window), QDialog::Accepted);
    EXPECT_EQ(window.code(), QStringLiteral("DD001"));
    EXPECT_FALSE(window.isVisible());
    EXPECT_EQ(depthInside, 1);
    EXPECT_EQ(window.depthWhenAsking, 1);
    EXPECT_TRUE(collected.failures.isEmpty()) << collected.failures.join('\n').toStdString();
    ASSERT_EQ(script.calls().size(), 2);
    EXPECT_EQ(script.calls().at(0).className, QStringLiteral("CodeWindow"));
    EXPECT_EQ(script.calls().at(0).objectName, QStringLiteral("Tcodef"));
}

TEST(ScriptedModal, AWindowTheScriptLeavesOpenIsReportedAndRejected)
{
    Collected collected;
    ScriptedDialogs script(collected.reporter());
    CodeWindow window;
    script.expectModal([](QDialog &) {});
    EXPECT_EQ(Dialogs::execModal(&window), QDialog::Rejected);
    EXPECT_FALSE(window.isVisible());
    ASSERT_EQ(collected.failures.size(), 1);
    EXPECT_TRUE(collected.failures.first().contains(QStringLiteral("left the window open")));
}

TEST(ScriptedModal, AWindowOfAnotherClassIsReportedAndRejected)
{
    Collected collected;
    ScriptedDialogs script(collected.reporter());
    QDialog plain;
    bool driven = false;
    script.expectModal<CodeWindow>([&](CodeWindow &) { driven = true; });
    EXPECT_EQ(Dialogs::execModal(&plain), QDialog::Rejected);
    EXPECT_FALSE(driven);
    ASSERT_EQ(collected.failures.size(), 1);
    EXPECT_TRUE(collected.failures.first().contains(QStringLiteral("is not a CodeWindow")));
}

TEST(ScriptedModal, AWindowThatDeletesItselfOnCloseIsDeletedAfterItsResult)
{
    Collected collected;
    ScriptedDialogs script(collected.reporter());
    QPointer<CodeWindow> window = new CodeWindow;
    window->setAttribute(Qt::WA_DeleteOnClose);
    script.expectModal([](QDialog &dialog) { dialog.done(5); });
    EXPECT_EQ(Dialogs::execModal(window), 5);
    EXPECT_TRUE(window.isNull());
    EXPECT_TRUE(collected.failures.isEmpty());
}

TEST(DialogScript, FailsTheRunningTestAtAnUnexpectedCall)
{
    EXPECT_NONFATAL_FAILURE(
        {
            DialogScript script;
            Dialogs::warning(QStringLiteral("警告"), QStringLiteral("当前没有记录！"));
        },
        "unexpected message box titled \"警告\" with \"当前没有记录！\"");
    EXPECT_NONFATAL_FAILURE(
        {
            DialogScript script;
            script.expectInput(QStringLiteral("1"));
        },
        "the expected input box never came");
}

} // namespace

#include "scripteddialogs_test.moc"
