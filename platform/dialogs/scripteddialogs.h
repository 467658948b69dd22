#pragma once

#include "platform/dialogs/dialogbackend.h"
#include "platform/dialogs/dialogtypes.h"

#include <QDialog>
#include <QList>
#include <QString>
#include <QStringList>

#include <deque>
#include <functional>
#include <memory>
#include <optional>

// The responder that answers Dialogs in tests. A test queues the calls it expects, in
// order, with their answers; every call is recorded; a call nobody expected is reported at
// once and gets the answer that cannot start anything (No, Cancel, reject), so no test ever
// waits on a box. Modal windows are shown without a nested event loop and handed to the
// script's function, which fills and presses what an operator would before execModal
// answers the window's result.
//
// In GoogleTest, use DialogScript (dialogscript.h), which reports through the test.

enum class DialogKind { Message, OpenFile, SaveFile, Input, Modal };

QString dialogKindName(DialogKind kind);

struct DialogCall
{
    DialogKind kind = DialogKind::Message;
    QString title; // the title shown by the box, the file dialog or the modal window
    // The message, the input box's prompt, or the file name a file dialog proposes.
    QString text;
    DialogIcon icon = DialogIcon::NoIcon;
    QList<DialogButton> buttons;
    // As the box has it: NoButton in the request gives its first button.
    DialogButton defaultButton = DialogButton::NoButton;
    Modality modality = Modality::Application;
    FileRequest file; // file dialogs
    QString defaultValue; // input boxes
    QString className; // modal windows
    QString objectName; // modal windows
    bool expected = false;
};

class DialogExpectation
{
public:
    DialogExpectation &withTitle(const QString &title);
    DialogExpectation &withText(const QString &text);
    DialogExpectation &withIcon(DialogIcon icon);

private:
    friend class ScriptedDialogs;
    explicit DialogExpectation(DialogKind kind)
        : m_kind(kind)
    { }

    DialogKind m_kind;
    std::optional<QString> m_title;
    std::optional<QString> m_text;
    std::optional<DialogIcon> m_icon;
    DialogButton m_button = DialogButton::NoButton;
    std::optional<QString> m_typed; // file name or input text; nullopt cancels
    int m_filterIndex = 0; // 0 keeps the entry the dialog starts with
    std::function<void(QDialog &)> m_drive;
};

class ScriptedDialogs : public DialogBackend
{
public:
    using FailureReporter = std::function<void(const QString &)>;

    // Installs itself in place of the current backend until destroyed. Without a reporter,
    // failures are only collected in failures() and logged as warnings.
    explicit ScriptedDialogs(FailureReporter reporter = {});
    // Reports the expectations never consumed and puts the previous backend back.
    ~ScriptedDialogs() override;
    ScriptedDialogs(const ScriptedDialogs &) = delete;
    ScriptedDialogs &operator=(const ScriptedDialogs &) = delete;

    DialogExpectation &expectMessage(DialogButton answer = DialogButton::Ok);
    // The operator types the name (the default extension rule applies to it, as in the
    // real dialog) and confirms with the entry filterIndex selected (0: the initial one).
    DialogExpectation &expectOpenFile(const QString &typedName, int filterIndex = 0);
    DialogExpectation &expectSaveFile(const QString &typedName, int filterIndex = 0);
    DialogExpectation &expectOpenFileCancelled();
    DialogExpectation &expectSaveFileCancelled();
    DialogExpectation &expectInput(const QString &text);
    DialogExpectation &expectInputCancelled();
    // drive gets the window shown (not in a nested loop); it must close it, typically by
    // pressing a button that accepts or rejects. A window still open afterwards is reported
    // and rejected. What the window leaves to its event loop (a timer that starts its work)
    // runs only where drive lets events run, for example while it waits on a condition.
    DialogExpectation &expectModal(std::function<void(QDialog &)> drive);
    // The same, for a window of one class; another class is reported and rejected.
    template <typename Window> DialogExpectation &expectModal(std::function<void(Window &)> drive);

    const QList<DialogCall> &calls() const { return m_calls; }
    const QStringList &failures() const { return m_failures; }
    int pendingCount() const { return static_cast<int>(m_queue.size()); }
    // Reports every expectation not consumed yet, and drops them.
    void verifyAllConsumed();

    DialogButton message(const MessageRequest &request) override;
    std::optional<FileChoice> openFile(const FileRequest &request) override;
    std::optional<FileChoice> saveFile(const FileRequest &request) override;
    std::optional<QString> input(const InputRequest &request) override;
    int execModal(QDialog *dialog) override;

    // Reports a failure of the script, as drivers do for a window they cannot handle.
    void fail(const QString &failure);

private:
    DialogExpectation &enqueue(DialogKind kind);
    // Records the call and takes the expectation it meets, or reports it and answers null.
    std::unique_ptr<DialogExpectation> take(DialogCall call);
    std::optional<FileChoice> chooseFile(DialogKind kind, const FileRequest &request);

    FailureReporter m_reporter;
    DialogBackend *m_previous = nullptr;
    std::deque<std::unique_ptr<DialogExpectation>> m_queue;
    QList<DialogCall> m_calls;
    QStringList m_failures;
};

template <typename Window>
DialogExpectation &ScriptedDialogs::expectModal(std::function<void(Window &)> drive)
{
    return expectModal([this, drive](QDialog &dialog) {
        if (auto *window = qobject_cast<Window *>(&dialog)) {
            drive(*window);
            return;
        }
        fail(QStringLiteral("modal window %1 is not a %2")
                 .arg(QString::fromLatin1(dialog.metaObject()->className()),
                     QString::fromLatin1(Window::staticMetaObject.className())));
        dialog.reject();
    });
}
