#pragma once

#include <QString>

// The two standard boxes the client shares, through the Dialogs service.

// Title "警告", the warning icon and an OK button.
void ShowWarning(const QString &text);

// Title "请问", the question icon, OK and Cancel; the default button (the one Enter
// presses) is OK when okIsDefault, else Cancel. True exactly when OK was pressed.
bool AskConfirm(const QString &text, bool okIsDefault);
