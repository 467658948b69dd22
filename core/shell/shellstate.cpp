#include "core/shell/shellstate.h"

#include "core/shell/mainwindowinterface.h"

int NoticeMode = 1;
int KeepAliveCount = 0;
bool MessagePollReady = false;
bool OpenNewMessagesOnly = false;

QString OperatorsOpen = QStringLiteral("0");
QString OrderListOpen = QStringLiteral("0");
QString SettlementQueryOpen = QStringLiteral("0");
QString ClaimQueryOpen = QStringLiteral("0");
QString ClaimAnalysisOpen = QStringLiteral("0");
QString NoticeListOpen = QStringLiteral("0");
QString MessageBoxOpen = QStringLiteral("0");
QString ClaimAppListOpen = QStringLiteral("0");
QString QualityReportListOpen = QStringLiteral("0");

void resetOpenFlags()
{
    for (QString *flag :
        { &OperatorsOpen, &OrderListOpen, &SettlementQueryOpen, &ClaimQueryOpen, &ClaimAnalysisOpen,
            &NoticeListOpen, &MessageBoxOpen, &ClaimAppListOpen, &QualityReportListOpen })
        *flag = QStringLiteral("0");
}

void noticeAlertHidden()
{
    NoticeMode = 1;
    // The alert stops the message timer when it shows; without this the operator would get
    // no new-message prompt for the rest of the session after the first notice.
    if (MainWindowInterface *window = mainWindow())
        window->setTimerEnabled(ShellTimer::MessagePoll, true);
}
