#pragma once

#include "tools/download/upgrader.h"

#include <QWidget>

class QLabel;
class QProgressBar;

// The small window the upgrader shows while it works: what it is doing and how much of the
// archive has arrived. Closing it during a download asks for the download to stop.
class DownloadWindow : public QWidget
{
    Q_OBJECT

public:
    explicit DownloadWindow(const UpgradeArguments &arguments, QWidget *parent = nullptr);

    void showStage(UpgradeStage stage);
    void showBytes(qint64 done, qint64 total);
    // Once the work is over the window may close.
    void setFinished();

signals:
    void cancelRequested();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    UpgradeArguments m_arguments;
    QLabel *m_status = nullptr;
    QProgressBar *m_progress = nullptr;
    bool m_finished = false;
};
