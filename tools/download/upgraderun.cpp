#include "tools/download/upgraderun.h"

#include "platform/dialogs/dialogs.h"
#include "platform/net/transfer.h"
#include "tools/download/downloadwindow.h"

#include <QEventLoop>
#include <QPointer>
#include <QThread>

#include <atomic>
#include <memory>

namespace {

// Hands what the worker reports to the window on the GUI thread, at most once per step
// of the bar, so a fast download does not flood the event queue.
class WindowProgress : public UpgradeProgress
{
public:
    explicit WindowProgress(DownloadWindow *window)
        : m_window(window)
    { }

    void stage(UpgradeStage stage) override
    {
        QMetaObject::invokeMethod(
            m_window,
            [window = m_window, stage] {
                if (window)
                    window->showStage(stage);
            },
            Qt::QueuedConnection);
    }

    void bytes(qint64 done, qint64 total) override
    {
        const int step = total > 0 ? static_cast<int>(done * 1000 / total) : -1;
        if (step == m_lastStep.exchange(step))
            return;
        QMetaObject::invokeMethod(
            m_window,
            [window = m_window, done, total] {
                if (window)
                    window->showBytes(done, total);
            },
            Qt::QueuedConnection);
    }

private:
    QPointer<DownloadWindow> m_window;
    std::atomic<int> m_lastStep { -2 };
};

} // namespace

int runUpgradeWithWindow(const UpgradeJob &job)
{
    DownloadWindow window(job.arguments);
    net::TransferControl control;
    QObject::connect(&window, &DownloadWindow::cancelRequested, [&control] { control.cancel(); });
    WindowProgress progress(&window);

    UpgradeOutcome outcome;
    std::unique_ptr<QThread> worker(
        QThread::create([&] { outcome = runUpgrade(job, &progress, &control); }));
    // A loop of its own: quitting the application would first ask the window to close,
    // which it refuses while the work runs.
    QEventLoop loop;
    QObject::connect(worker.get(), &QThread::finished, &loop, &QEventLoop::quit);
    window.show();
    worker->start();
    loop.exec();
    worker->wait();
    window.setFinished();

    if (outcome.ok())
        return 0;
    window.hide();
    if (outcome.error != UpgradeError::Cancelled)
        Dialogs::error(job.arguments.title, outcome.message);
    return 1;
}
