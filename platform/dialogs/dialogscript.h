#pragma once

// For test executables only: include it where GoogleTest is linked. The library itself
// does not use GoogleTest.

#include "platform/dialogs/scripteddialogs.h"

#include <gtest/gtest.h>

// ScriptedDialogs that fails the running test at every unexpected call and, when it goes
// out of scope, for every expected call that never came:
//
//     DialogScript dialogs;
//     dialogs.expectMessage(DialogButton::Yes).withTitle("提示").withIcon(DialogIcon::Question);
//     window.Timer1Timer();
class DialogScript : public ScriptedDialogs
{
public:
    DialogScript()
        : ScriptedDialogs([](const QString &failure) { ADD_FAILURE() << failure.toStdString(); })
    { }
};
