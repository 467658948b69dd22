#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QTimer>

class ClientDataSet;
class QEventLoop;
class QLabel;
class QWidget;

// Milliseconds from the press of 确定, each -1 when it never came.
struct SearchTimes
{
    bool ok = false;
    QString countText; // the count label as painted
    double queryStarted = -1; // the claims' dataset begins to open
    double queryLoaded = -1; // it is open with its rows
    double accepted = -1; // 确定 returned: the label has its text, the dialog is closed
    double shown = -1; // the window has painted the label with the count
    bool shownByFlush = false; // shown is the end of the window's repaint, not the label's paint
    double longestGap = 0; // the longest gap between the GUI thread's 10 ms ticks
    // The client's processor time from the press to shown: unlike the times above, it does
    // not grow when other programs load the machine.
    double cpuShown = -1;
};

// Runs one search in an open claim query window as an operator would: 检索 opens the
// condition dialog, the 近期索赔 days are set, 确定 is pressed, and the run ends when the window
// has painted the count. A 10 ms timer on the GUI thread ticks throughout, so the longest gap
// between its ticks is how long the thread could not answer.
class WindowSearch : public QObject
{
public:
    WindowSearch(QWidget &window, ClientDataSet &claims);

    SearchTimes run(const QString &recentDays, int timeoutMs);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    double now() const { return double(m_clock.nsecsElapsed()) / 1e6; }
    void tick();
    void pressWhenShown();
    void finish(bool ok);

    QWidget &m_window;
    QLabel *m_label = nullptr;
    QTimer m_ticker;
    QElapsedTimer m_clock;
    double m_lastTick = 0;
    bool m_measuring = false;
    QString m_recentDays;
    double m_pressedAt = -1;
    double m_pressedCpu = 0;
    double m_labelPaintedAt = -1;
    bool m_finished = false;
    SearchTimes m_times;
    QEventLoop *m_loop = nullptr;
};
