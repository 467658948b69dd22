#pragma once

#include "platform/dialogs/dialogtypes.h"

#include <optional>

class QDialog;

// What shows the boxes: the widgets in the program, a script in the tests. Dialogs counts
// the modal depth around every call, so a backend only shows and answers.
class DialogBackend
{
public:
    virtual ~DialogBackend() = default;

    // Answers the button pressed; a box closed without a button answers the button that
    // Escape stands for (Cancel, else No, else the only button).
    virtual DialogButton message(const MessageRequest &request) = 0;
    virtual std::optional<FileChoice> openFile(const FileRequest &request) = 0;
    virtual std::optional<FileChoice> saveFile(const FileRequest &request) = 0;
    // The text confirmed, or nullopt when cancelled.
    virtual std::optional<QString> input(const InputRequest &request) = 0;
    // Shows the window modally and answers its result code, as QDialog::exec does.
    virtual int execModal(QDialog *dialog) = 0;
};

// The answer of a box that was closed without a button: what Escape stands for.
DialogButton escapeAnswer(const QList<DialogButton> &buttons);
