#pragma once

#include <QString>

class QWidget;

enum class ShellTimer {
    MessagePoll, // Timer1
    NoticePoll, // Timer2
};

// What windows of core and the subsystems need of the main window, which lives in app.
class MainWindowInterface
{
public:
    virtual ~MainWindowInterface() = default;

    // The supplier, operator and date panels again, from the sign-in state.
    virtual void showStatusPanels() = 0;
    // Stretches the picture of this file over the client area; an empty name clears it.
    // False when the file holds no picture (the background is then cleared).
    virtual bool setBackgroundPicture(const QString &fileName) = 0;
    // Makes the window a child of the frame and shows it.
    virtual void showChild(QWidget *window) = 0;
    // Maximises a child window, which brings it forward.
    virtual void bringForward(QWidget *window) = 0;
    virtual void setTimerEnabled(ShellTimer timer, bool enabled) = 0;
    virtual bool isTimerEnabled(ShellTimer timer) const = 0;
};

// The program's main window; nullptr before it exists and after it is gone.
MainWindowInterface *mainWindow();
void setMainWindow(MainWindowInterface *window);
