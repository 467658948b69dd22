#include "platform/dialogs/widgetdialogs.h"

#include "platform/dialogs/filedialog.h"

#include <QApplication>
#include <QDialog>
#include <QInputDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>

namespace {

QMessageBox::Icon boxIcon(DialogIcon icon)
{
    switch (icon) {
    case DialogIcon::Information:
        return QMessageBox::Information;
    case DialogIcon::Warning:
        return QMessageBox::Warning;
    case DialogIcon::Error:
        return QMessageBox::Critical;
    case DialogIcon::Question:
        return QMessageBox::Question;
    case DialogIcon::NoIcon:
        break;
    }
    return QMessageBox::NoIcon;
}

QMessageBox::StandardButton boxButton(DialogButton button)
{
    switch (button) {
    case DialogButton::Ok:
        return QMessageBox::Ok;
    case DialogButton::Cancel:
        return QMessageBox::Cancel;
    case DialogButton::Yes:
        return QMessageBox::Yes;
    case DialogButton::No:
        return QMessageBox::No;
    case DialogButton::NoButton:
        break;
    }
    return QMessageBox::NoButton;
}

QString buttonText(DialogButton button)
{
    switch (button) {
    case DialogButton::Ok:
        return QStringLiteral("确定");
    case DialogButton::Cancel:
        return QStringLiteral("取消");
    case DialogButton::Yes:
        return QStringLiteral("是");
    case DialogButton::No:
        return QStringLiteral("否");
    case DialogButton::NoButton:
        break;
    }
    return {};
}

DialogButton answerOf(QMessageBox::StandardButton button)
{
    for (DialogButton candidate :
        { DialogButton::Ok, DialogButton::Cancel, DialogButton::Yes, DialogButton::No }) {
        if (boxButton(candidate) == button)
            return candidate;
    }
    return DialogButton::NoButton;
}

void applyModality(QWidget *box, Modality modality)
{
    box->setWindowModality(Qt::ApplicationModal);
    if (modality == Modality::System)
        box->setWindowFlag(Qt::WindowStaysOnTopHint, true);
}

std::optional<FileChoice> runFileDialog(QFileDialog::AcceptMode mode, const FileRequest &request)
{
    auto *dialog = new FileDialog(mode, request, WidgetDialogs::ownerWindow());
    QPointer<FileDialog> guard(dialog);
    const int result = dialog->exec();
    std::optional<FileChoice> choice;
    if (guard && result == QDialog::Accepted && !guard->chosenFileName().isEmpty())
        choice = FileChoice { guard->chosenFileName(), guard->selectedFilterIndex() };
    delete guard.data();
    return choice;
}

} // namespace

QWidget *WidgetDialogs::ownerWindow()
{
    if (QWidget *modal = QApplication::activeModalWidget())
        return modal;
    return QApplication::activeWindow();
}

DialogButton WidgetDialogs::message(const MessageRequest &request)
{
    auto *box = new QMessageBox(ownerWindow());
    box->setWindowTitle(request.title);
    // Texts are shown as they are: an error message with "<" in it is not markup.
    box->setTextFormat(Qt::PlainText);
    box->setText(request.text);
    box->setIcon(boxIcon(request.icon));
    for (DialogButton button : request.buttons) {
        if (QPushButton *added = box->addButton(boxButton(button)))
            added->setText(buttonText(button));
    }
    const DialogButton defaultButton = request.defaultButton != DialogButton::NoButton
        ? request.defaultButton
        : request.buttons.value(0, DialogButton::NoButton);
    if (request.buttons.contains(defaultButton))
        box->setDefaultButton(boxButton(defaultButton));
    applyModality(box, request.modality);

    QPointer<QMessageBox> guard(box);
    box->exec();
    DialogButton answer = escapeAnswer(request.buttons);
    if (guard && guard->clickedButton())
        answer = answerOf(guard->standardButton(guard->clickedButton()));
    delete guard.data();
    return answer;
}

std::optional<FileChoice> WidgetDialogs::openFile(const FileRequest &request)
{
    return runFileDialog(QFileDialog::AcceptOpen, request);
}

std::optional<FileChoice> WidgetDialogs::saveFile(const FileRequest &request)
{
    return runFileDialog(QFileDialog::AcceptSave, request);
}

std::optional<QString> WidgetDialogs::input(const InputRequest &request)
{
    auto *box = new QInputDialog(ownerWindow());
    box->setWindowTitle(request.title);
    box->setInputMode(QInputDialog::TextInput);
    box->setLabelText(request.prompt);
    box->setTextValue(request.defaultValue);
    box->setOkButtonText(QStringLiteral("确定"));
    box->setCancelButtonText(QStringLiteral("取消"));
    if (auto *label = box->findChild<QLabel *>())
        label->setTextFormat(Qt::PlainText);
    applyModality(box, Modality::Application);

    QPointer<QInputDialog> guard(box);
    const int result = box->exec();
    std::optional<QString> text;
    if (guard && result == QDialog::Accepted)
        text = guard->textValue();
    delete guard.data();
    return text;
}

int WidgetDialogs::execModal(QDialog *dialog)
{
    return dialog->exec();
}
