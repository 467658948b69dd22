#pragma once

#include <QList>
#include <QString>

// What a caller asks of a message box, a file dialog or an input box. The same requests
// go to the real widgets and to the scripted responder of the tests, so a test sees
// exactly what the operator would see.

enum class DialogIcon { NoIcon, Information, Warning, Error, Question };

enum class DialogButton { NoButton, Ok, Cancel, Yes, No };

// System-modal boxes stay above every other window, as the platform's system-modal
// boxes did; otherwise a box is modal to the application.
enum class Modality { Application, System };

struct MessageRequest
{
    QString title;
    QString text;
    DialogIcon icon = DialogIcon::NoIcon;
    QList<DialogButton> buttons { DialogButton::Ok };
    // The button that Enter presses; NoButton takes the first button.
    DialogButton defaultButton = DialogButton::NoButton;
    Modality modality = Modality::Application;
};

// An open or save dialog. The filter is one string of description and pattern pairs,
// "Excel文档(*.xls)|*.xls|文本文档(*.txt)|*.txt", a pattern may list several
// "*.jpg;*.jpeg"; entries are numbered from 1.
struct FileRequest
{
    QString title; // empty: see shownTitle()
    QString filter;
    int filterIndex = 1;
    QString fileName; // the name proposed, with or without a folder
    QString initialFolder;
    // A name typed without extension gets the selected entry's extension, or this one
    // when the entry's pattern names none; empty appends nothing (see filefilter.h).
    QString defaultExt;
    bool overwritePrompt = false; // save dialogs only

    // The caption the dialog shows: the title, or the platform's own "打开" and "另存为".
    QString shownTitle(bool save) const
    {
        if (!title.isEmpty())
            return title;
        return save ? QStringLiteral("另存为") : QStringLiteral("打开");
    }
};

struct FileChoice
{
    QString fileName;
    int filterIndex = 1; // the entry selected when the operator confirmed
};

struct InputRequest
{
    QString title;
    QString prompt;
    QString defaultValue;
};
