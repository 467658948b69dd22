#pragma once

#include <QObject>

// While it lives, the application's windows get no keyboard, mouse, wheel or touch input
// and cannot be closed by the operator, but keep painting and running their timers. Used
// while the client waits for a program it started, so that a click meant for a window
// neither acts nor is replayed once the wait ends.
class InputBlocker : public QObject
{
public:
    InputBlocker();
    ~InputBlocker() override;
    InputBlocker(const InputBlocker &) = delete;
    InputBlocker &operator=(const InputBlocker &) = delete;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
};
