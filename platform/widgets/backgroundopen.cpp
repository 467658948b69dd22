/*
 * Runs a dataset's load on a thread of its own, while a local event loop keeps the GUI thread
 * serving events. The dataset's connection moves to the loading thread and moves back when the
 * load ends. An application-wide filter drops input, and a filter on the window and its parents
 * turns a close into a cancel. After the thread ends, the GUI thread either finishes the opening
 * or replays the close and answers false.
 */
#include "platform/widgets/backgroundopen.h"

#include "platform/dataset/clientdataset.h"
#include "platform/dialogs/modaldepth.h"
#include "platform/remote/remoteconnection.h"

#include <QApplication>
#include <QCloseEvent>
#include <QEventLoop>
#include <QMdiSubWindow>
#include <QPointer>
#include <QThread>
#include <QWidget>

#include <memory>

namespace {

// Swallows the operator's input while an open runs, but for a sub-window's own frame and title
// bar (moving it, closing it).
class InputHold : public QObject
{
public:
    // The filter lasts exactly as long as the object, so leaving load() by return or exception
    // ends the hold.
    InputHold() { qApp->installEventFilter(this); }
    ~InputHold() override { qApp->removeEventFilter(this); }
    InputHold(const InputHold &) = delete;
    InputHold &operator=(const InputHold &) = delete;

protected:
    bool eventFilter(QObject *target, QEvent *event) override
    {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
            // Mouse buttons pass only when aimed at a QMdiSubWindow itself, its frame and title
            // bar; presses on its contents are swallowed.
            return !qobject_cast<QMdiSubWindow *>(target);
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::ShortcutOverride:
        case QEvent::Shortcut:
        case QEvent::Wheel:
        case QEvent::ContextMenu:
        case QEvent::TabletPress:
        case QEvent::TouchBegin:
            return true;
        default:
            return false;
        }
    }
};

// Turns closing the window, or a window it lies in, into cancelling the open: the close is
// refused for now and made again once the open is over.
class CloseWatch : public QObject
{
public:
    CloseWatch(QWidget *window, std::function<void()> cancel)
        : m_cancel(std::move(cancel))
    {
        // Filters the window and each ancestor, so closing any of them is caught.
        for (QWidget *widget = window; widget; widget = widget->parentWidget()) {
            widget->installEventFilter(this);
            m_watched.append(widget);
        }
    }
    ~CloseWatch() override
    {
        // QPointer skips widgets destroyed in the meantime.
        for (const QPointer<QWidget> &widget : std::as_const(m_watched))
            if (widget)
                widget->removeEventFilter(this);
    }
    CloseWatch(const CloseWatch &) = delete;
    CloseWatch &operator=(const CloseWatch &) = delete;

    bool closed() const { return m_closed != nullptr; }
    // Closes the window the operator closed, from the event loop.
    void closeAgain() const
    {
        if (m_closed)
            QMetaObject::invokeMethod(m_closed, &QWidget::close, Qt::QueuedConnection);
    }

protected:
    bool eventFilter(QObject *target, QEvent *event) override
    {
        if (event->type() != QEvent::Close)
            return false;
        // Ignoring the event makes Qt refuse the close, and returning true keeps it from the
        // widget.
        event->ignore();
        // Only the first close hides a window and cancels; later ones are just refused.
        if (!m_closed) {
            m_closed = static_cast<QWidget *>(target);
            m_closed->hide();
            m_cancel();
        }
        return true;
    }

private:
    std::function<void()> m_cancel;
    QList<QPointer<QWidget>> m_watched;
    QPointer<QWidget> m_closed;
};

bool load(ClientDataSet &dataSet, std::unique_ptr<ClientDataSet::Opening> opening, QWidget *window)
{
    // No opening means no background fetch, so the dataset opens here synchronously.
    if (!opening) {
        dataSet.open();
        return true;
    }
    RemoteConnection *connection = dataSet.connection();
    QThread *home = QThread::currentThread();
    // The body hands the connection back from the loading thread itself, because Qt requires
    // moveToThread to be called from the thread the object lives in.
    const std::unique_ptr<QThread> loading(QThread::create([&] {
        opening->load();
        connection->moveToThread(home);
    }));
    // Moved before start, while it still lives on this thread.
    connection->moveToThread(loading.get());

    const ModalScope modal; // the timers that wait for modal boxes wait for this too
    const InputHold hold;
    CloseWatch watch(window, [&] { opening->cancel(); });
    QEventLoop loop;
    // The loop ends when the thread finishes; wait() then makes sure the thread is fully done
    // before the opening is touched again.
    QObject::connect(loading.get(), &QThread::finished, &loop, &QEventLoop::quit);
    loading->start();
    loop.exec();
    loading->wait();
    // After a close the opening is not finished, so the dataset stays closed; the queued close
    // runs once the caller has returned to the event loop.
    if (watch.closed()) {
        watch.closeAgain();
        return false;
    }
    // Runs on the GUI thread, after the connection is back.
    opening->finish();
    return true;
}

} // namespace

bool openInBackground(ClientDataSet &dataSet, QWidget *window)
{
    return load(dataSet, dataSet.beginOpen(), window);
}

bool reopenInBackground(ClientDataSet &dataSet, const QString &commandText, QWidget *window)
{
    return load(dataSet, dataSet.beginReopen(commandText), window);
}
