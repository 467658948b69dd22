#include "platform/dialogs/scripteddialogs.h"

#include "platform/dialogs/dialogs.h"
#include "platform/dialogs/filefilter.h"

#include <QPointer>
#include <QtDebug>

namespace {

QString iconName(DialogIcon icon)
{
    switch (icon) {
    case DialogIcon::Information:
        return QStringLiteral("information");
    case DialogIcon::Warning:
        return QStringLiteral("warning");
    case DialogIcon::Error:
        return QStringLiteral("error");
    case DialogIcon::Question:
        return QStringLiteral("question");
    case DialogIcon::NoIcon:
        break;
    }
    return QStringLiteral("no");
}

QString describe(const DialogCall &call)
{
    QString text
        = dialogKindName(call.kind) + QStringLiteral(" titled \"") + call.title + QLatin1Char('"');
    if (call.kind == DialogKind::Modal)
        return text + QStringLiteral(" (") + call.className + QLatin1Char(' ') + call.objectName
            + QLatin1Char(')');
    if (!call.text.isEmpty())
        text += QStringLiteral(" with \"") + call.text + QLatin1Char('"');
    if (call.kind == DialogKind::Message)
        text += QStringLiteral(", ") + iconName(call.icon) + QStringLiteral(" icon");
    return text;
}

} // namespace

QString dialogKindName(DialogKind kind)
{
    switch (kind) {
    case DialogKind::Message:
        return QStringLiteral("message box");
    case DialogKind::OpenFile:
        return QStringLiteral("open dialog");
    case DialogKind::SaveFile:
        return QStringLiteral("save dialog");
    case DialogKind::Input:
        return QStringLiteral("input box");
    case DialogKind::Modal:
        return QStringLiteral("modal window");
    }
    return {};
}

DialogExpectation &DialogExpectation::withTitle(const QString &title)
{
    m_title = title;
    return *this;
}

DialogExpectation &DialogExpectation::withText(const QString &text)
{
    m_text = text;
    return *this;
}

DialogExpectation &DialogExpectation::withIcon(DialogIcon icon)
{
    m_icon = icon;
    return *this;
}

ScriptedDialogs::ScriptedDialogs(FailureReporter reporter)
    : m_reporter(std::move(reporter))
    , m_previous(Dialogs::setBackend(this))
{ }

ScriptedDialogs::~ScriptedDialogs()
{
    verifyAllConsumed();
    DialogBackend *replaced = Dialogs::setBackend(m_previous);
    if (replaced != this)
        qWarning("scripted dialogs removed while another backend was installed over them");
}

DialogExpectation &ScriptedDialogs::enqueue(DialogKind kind)
{
    m_queue.push_back(std::unique_ptr<DialogExpectation>(new DialogExpectation(kind)));
    return *m_queue.back();
}

DialogExpectation &ScriptedDialogs::expectMessage(DialogButton answer)
{
    DialogExpectation &expectation = enqueue(DialogKind::Message);
    expectation.m_button = answer;
    return expectation;
}

DialogExpectation &ScriptedDialogs::expectOpenFile(const QString &typedName, int filterIndex)
{
    DialogExpectation &expectation = enqueue(DialogKind::OpenFile);
    expectation.m_typed = typedName;
    expectation.m_filterIndex = filterIndex;
    return expectation;
}

DialogExpectation &ScriptedDialogs::expectSaveFile(const QString &typedName, int filterIndex)
{
    DialogExpectation &expectation = enqueue(DialogKind::SaveFile);
    expectation.m_typed = typedName;
    expectation.m_filterIndex = filterIndex;
    return expectation;
}

DialogExpectation &ScriptedDialogs::expectOpenFileCancelled()
{
    return enqueue(DialogKind::OpenFile);
}

DialogExpectation &ScriptedDialogs::expectSaveFileCancelled()
{
    return enqueue(DialogKind::SaveFile);
}

DialogExpectation &ScriptedDialogs::expectInput(const QString &text)
{
    DialogExpectation &expectation = enqueue(DialogKind::Input);
    expectation.m_typed = text;
    return expectation;
}

DialogExpectation &ScriptedDialogs::expectInputCancelled()
{
    return enqueue(DialogKind::Input);
}

DialogExpectation &ScriptedDialogs::expectModal(std::function<void(QDialog &)> drive)
{
    DialogExpectation &expectation = enqueue(DialogKind::Modal);
    expectation.m_drive = std::move(drive);
    return expectation;
}

void ScriptedDialogs::verifyAllConsumed()
{
    while (!m_queue.empty()) {
        QString failure = QStringLiteral("the expected ") + dialogKindName(m_queue.front()->m_kind)
            + QStringLiteral(" never came");
        if (m_queue.front()->m_title)
            failure
                += QStringLiteral(" (title \"") + *m_queue.front()->m_title + QStringLiteral("\")");
        m_queue.pop_front();
        fail(failure);
    }
}

void ScriptedDialogs::fail(const QString &failure)
{
    m_failures.append(failure);
    if (m_reporter)
        m_reporter(failure);
    else
        qWarning().noquote() << "scripted dialogs:" << failure;
}

std::unique_ptr<DialogExpectation> ScriptedDialogs::take(DialogCall call)
{
    const bool met = !m_queue.empty() && m_queue.front()->m_kind == call.kind;
    call.expected = met;
    m_calls.append(call);
    if (!met) {
        QString failure = QStringLiteral("unexpected ") + describe(call);
        if (!m_queue.empty())
            failure += QStringLiteral("; the script expects ")
                + dialogKindName(m_queue.front()->m_kind) + QStringLiteral(" next");
        fail(failure);
        return nullptr;
    }
    std::unique_ptr<DialogExpectation> expectation = std::move(m_queue.front());
    m_queue.pop_front();
    if (expectation->m_title && *expectation->m_title != call.title)
        fail(describe(call) + QStringLiteral(": expected the title \"") + *expectation->m_title
            + QLatin1Char('"'));
    if (expectation->m_text && *expectation->m_text != call.text)
        fail(describe(call) + QStringLiteral(": expected the text \"") + *expectation->m_text
            + QLatin1Char('"'));
    if (expectation->m_icon && *expectation->m_icon != call.icon)
        fail(describe(call) + QStringLiteral(": expected the ") + iconName(*expectation->m_icon)
            + QStringLiteral(" icon"));
    return expectation;
}

DialogButton ScriptedDialogs::message(const MessageRequest &request)
{
    DialogCall call;
    call.kind = DialogKind::Message;
    call.title = request.title;
    call.text = request.text;
    call.icon = request.icon;
    call.buttons = request.buttons;
    call.defaultButton = request.defaultButton != DialogButton::NoButton
        ? request.defaultButton
        : request.buttons.value(0, DialogButton::NoButton);
    call.modality = request.modality;
    const DialogButton safe = escapeAnswer(request.buttons);
    const auto expectation = take(call);
    if (!expectation)
        return safe;
    if (!request.buttons.contains(expectation->m_button)) {
        fail(
            describe(call) + QStringLiteral(": the script presses a button the box does not have"));
        return safe;
    }
    return expectation->m_button;
}

std::optional<FileChoice> ScriptedDialogs::chooseFile(DialogKind kind, const FileRequest &request)
{
    DialogCall call;
    call.kind = kind;
    call.title = request.shownTitle(kind == DialogKind::SaveFile);
    call.text = request.fileName;
    call.file = request;
    const auto expectation = take(call);
    if (!expectation || !expectation->m_typed)
        return std::nullopt;
    const QList<FileFilterEntry> entries = parseFileFilter(request.filter);
    int index = expectation->m_filterIndex > 0 ? expectation->m_filterIndex : request.filterIndex;
    if (entries.isEmpty()) {
        index = 0;
    } else if (index < 1 || index > entries.size()) {
        if (expectation->m_filterIndex > 0) {
            fail(describe(call)
                + QStringLiteral(": the script selects an entry the filter does not have"));
            return std::nullopt;
        }
        index = 1;
    }
    if (expectation->m_typed->isEmpty())
        return std::nullopt;
    return FileChoice {
        withDefaultExtension(*expectation->m_typed, entries, index, request.defaultExt), index
    };
}

std::optional<FileChoice> ScriptedDialogs::openFile(const FileRequest &request)
{
    return chooseFile(DialogKind::OpenFile, request);
}

std::optional<FileChoice> ScriptedDialogs::saveFile(const FileRequest &request)
{
    return chooseFile(DialogKind::SaveFile, request);
}

std::optional<QString> ScriptedDialogs::input(const InputRequest &request)
{
    DialogCall call;
    call.kind = DialogKind::Input;
    call.title = request.title;
    call.text = request.prompt;
    call.defaultValue = request.defaultValue;
    const auto expectation = take(call);
    if (!expectation)
        return std::nullopt;
    return expectation->m_typed;
}

int ScriptedDialogs::execModal(QDialog *dialog)
{
    DialogCall call;
    call.kind = DialogKind::Modal;
    call.title = dialog->windowTitle();
    call.className = QString::fromLatin1(dialog->metaObject()->className());
    call.objectName = dialog->objectName();
    const auto expectation = take(call);
    if (!expectation)
        return QDialog::Rejected;

    // What QDialog::exec does around its loop, without the loop: modal while shown, the
    // result reset, and a window that deletes itself on close deleted at the end.
    QPointer<QDialog> guard(dialog);
    const bool deleteOnClose = dialog->testAttribute(Qt::WA_DeleteOnClose);
    dialog->setAttribute(Qt::WA_DeleteOnClose, false);
    const bool wasShowModal = dialog->testAttribute(Qt::WA_ShowModal);
    dialog->setAttribute(Qt::WA_ShowModal, true);
    dialog->setResult(0);
    dialog->show();
    if (expectation->m_drive)
        expectation->m_drive(*dialog);
    if (!guard)
        return QDialog::Rejected;
    if (guard->isVisible()) {
        fail(describe(call) + QStringLiteral(": the script left the window open"));
        guard->reject();
    }
    if (!guard)
        return QDialog::Rejected;
    guard->setAttribute(Qt::WA_ShowModal, wasShowModal);
    const int result = guard->result();
    if (deleteOnClose)
        delete guard.data();
    return result;
}
