/*
 * Becomes the dialog backend while it lives and then restores the previous one, so instances must
 * nest. Each box, file or input request is counted, printed and declined.
 */
#include "bench/claim_window/benchdialogs.h"

#include "platform/dialogs/dialogs.h"

#include <QDialog>

#include <cstdio>

BenchDialogs::BenchDialogs()
    : m_previous(Dialogs::setBackend(this))
{ }

BenchDialogs::~BenchDialogs()
{
    Dialogs::setBackend(m_previous);
}

DialogButton BenchDialogs::message(const MessageRequest &request)
{
    ++m_unexpected;
    std::fprintf(stderr, "unexpected box \"%s\": %s\n", qUtf8Printable(request.title),
        qUtf8Printable(request.text));
    // escapeAnswer gives the button that Escape would choose, so the caller goes on.
    return escapeAnswer(request.buttons);
}

std::optional<FileChoice> BenchDialogs::openFile(const FileRequest &request)
{
    ++m_unexpected;
    std::fprintf(
        stderr, "unexpected open dialog \"%s\"\n", qUtf8Printable(request.shownTitle(false)));
    return std::nullopt;
}

std::optional<FileChoice> BenchDialogs::saveFile(const FileRequest &request)
{
    ++m_unexpected;
    std::fprintf(
        stderr, "unexpected save dialog \"%s\"\n", qUtf8Printable(request.shownTitle(true)));
    return std::nullopt;
}

std::optional<QString> BenchDialogs::input(const InputRequest &request)
{
    ++m_unexpected;
    std::fprintf(stderr, "unexpected input box \"%s\"\n", qUtf8Printable(request.title));
    return std::nullopt;
}

int BenchDialogs::execModal(QDialog *dialog)
{
    // Modal windows run their own loop, and the benchmark presses their buttons.
    return dialog->exec();
}
