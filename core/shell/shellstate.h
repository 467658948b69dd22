#pragma once

#include <QString>

// The state the main window's background work shares with the windows that take part in it
// (the notice alert, the message window). One of each for the whole run.

// 1: the notice timer looks for new notices; 0: a notice alert is up and the timer only keeps
// the connection alive.
extern int NoticeMode;
// Keep-alive calls made since the current notice alert was shown; at most 3.
extern int KeepAliveCount;
// The message timer polls only while this is true.
extern bool MessagePollReady;
// Tells the message window to list only the unread messages.
extern bool OpenNewMessagesOnly;

// The nine open flags ("0" or "1"): a window sets its flag to "1" when shown and "0" when it
// closes; the main window finds the open instance through them.
extern QString OperatorsOpen;
extern QString OrderListOpen;
extern QString SettlementQueryOpen;
extern QString ClaimQueryOpen;
extern QString ClaimAnalysisOpen;
extern QString NoticeListOpen;
extern QString MessageBoxOpen;
extern QString ClaimAppListOpen;
extern QString QualityReportListOpen;

// Every open flag := "0".
void resetOpenFlags();
inline bool isOpen(const QString &flag)
{
    return flag == QLatin1String("1");
}

// What the notice alert calls when it hides: the notice timer looks for notices again and
// the message timer, which the alert stopped, runs again.
void noticeAlertHidden();
