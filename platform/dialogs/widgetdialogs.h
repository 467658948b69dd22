#pragma once

#include "platform/dialogs/dialogbackend.h"

class QWidget;

// The real boxes: QMessageBox, QFileDialog and QInputDialog, never native, with Chinese
// button texts, over the active window.
class WidgetDialogs : public DialogBackend
{
public:
    DialogButton message(const MessageRequest &request) override;
    std::optional<FileChoice> openFile(const FileRequest &request) override;
    std::optional<FileChoice> saveFile(const FileRequest &request) override;
    std::optional<QString> input(const InputRequest &request) override;
    int execModal(QDialog *dialog) override;

    // The window a new box belongs to: the modal window in front, else the active window.
    static QWidget *ownerWindow();
};
