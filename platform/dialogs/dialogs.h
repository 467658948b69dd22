#pragma once

#include "platform/dialogs/dialogbackend.h"
#include "platform/dialogs/dialogtypes.h"

#include <optional>

class QDialog;

// Every message box, question, file dialog, input box and modal window of the program goes
// through here, with the title, icon and text exactly as the caller gives them. The boxes
// are Qt's own widgets with Chinese button texts ("确定", "取消", "是", "否"), never the
// platform's native dialogs. Tests replace the widgets by a script (scripteddialogs.h).
class Dialogs
{
public:
    static DialogButton message(const MessageRequest &request);

    // One OK button with the information, warning or error icon.
    static void information(
        const QString &title, const QString &text, Modality modality = Modality::Application);
    static void warning(
        const QString &title, const QString &text, Modality modality = Modality::Application);
    static void error(
        const QString &title, const QString &text, Modality modality = Modality::Application);

    // True exactly when Yes (OK) was pressed. The default button is the one Enter presses.
    static bool askYesNo(const QString &title, const QString &text, DialogIcon icon,
        DialogButton defaultButton = DialogButton::Yes, Modality modality = Modality::Application);
    static bool askOkCancel(const QString &title, const QString &text, DialogIcon icon,
        DialogButton defaultButton = DialogButton::Ok, Modality modality = Modality::Application);

    // nullopt when the operator cancelled.
    static std::optional<FileChoice> openFile(const FileRequest &request);
    static std::optional<FileChoice> saveFile(const FileRequest &request);

    // The text the operator confirmed; the default value when the box was cancelled.
    static QString inputBox(
        const QString &title, const QString &prompt, const QString &defaultValue);

    // Every modal window runs through here instead of QDialog::exec.
    static int execModal(QDialog *dialog);

    // Installs a backend and answers the one it replaces; nullptr restores the widgets.
    static DialogBackend *setBackend(DialogBackend *backend);
    static DialogBackend *backend();
};
