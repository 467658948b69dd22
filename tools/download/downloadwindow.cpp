#include "tools/download/downloadwindow.h"

#include <QCloseEvent>
#include <QLabel>
#include <QProgressBar>
#include <QVBoxLayout>

DownloadWindow::DownloadWindow(const UpgradeArguments &arguments, QWidget *parent)
    : QWidget(parent)
    , m_arguments(arguments)
{
    setObjectName(QStringLiteral("downloadWindow"));
    setWindowTitle(arguments.title);
    auto *layout = new QVBoxLayout(this);
    m_status = new QLabel(this);
    m_status->setObjectName(QStringLiteral("statusLabel"));
    m_progress = new QProgressBar(this);
    m_progress->setObjectName(QStringLiteral("progressBar"));
    m_progress->setRange(0, 0);
    layout->addWidget(m_status);
    layout->addWidget(m_progress);
    setMinimumWidth(360);
    showStage(UpgradeStage::Signature);
}

void DownloadWindow::showStage(UpgradeStage stage)
{
    const QString version = m_arguments.newVersion;
    switch (stage) {
    case UpgradeStage::Signature:
    case UpgradeStage::Archive:
        m_status->setText(QStringLiteral("正在下载新版本 %1 ……").arg(version));
        break;
    case UpgradeStage::Verifying:
        m_status->setText(QStringLiteral("正在校验升级文件的签名……"));
        break;
    case UpgradeStage::Unpacking:
        m_status->setText(QStringLiteral("正在解压升级文件……"));
        break;
    case UpgradeStage::Replacing:
        m_status->setText(QStringLiteral("正在安装新版本 %1 ……").arg(version));
        break;
    case UpgradeStage::Starting:
        m_status->setText(QStringLiteral("正在启动新版本……"));
        break;
    }
    if (stage != UpgradeStage::Archive)
        m_progress->setRange(0, 0);
}

void DownloadWindow::showBytes(qint64 done, qint64 total)
{
    if (total <= 0) {
        m_progress->setRange(0, 0);
        return;
    }
    // A progress bar counts in int; per mille is fine enough for any size.
    m_progress->setRange(0, 1000);
    m_progress->setValue(static_cast<int>(qBound(qint64(0), done * 1000 / total, qint64(1000))));
}

void DownloadWindow::setFinished()
{
    m_finished = true;
}

void DownloadWindow::closeEvent(QCloseEvent *event)
{
    if (m_finished) {
        event->accept();
        return;
    }
    // The work ends by itself once told; a replace under way is never cut short.
    event->ignore();
    emit cancelRequested();
}
