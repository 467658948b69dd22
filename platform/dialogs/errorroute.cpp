#include "platform/dialogs/errorroute.h"

#include "platform/dialogs/dialogs.h"

#include <QCoreApplication>
#include <QThread>
#include <QtDebug>

namespace {

ErrorRoute::Hook hook;
QString routeTitle;

void showErrorBox(std::exception_ptr error) noexcept
{
    try {
        Dialogs::error(ErrorRoute::title(), ErrorRoute::messageOf(error));
    } catch (...) {
        qCritical("an error could not be shown: %s", qUtf8Printable(ErrorRoute::messageOf(error)));
    }
}

} // namespace

ErrorRoute::Hook ErrorRoute::setHook(Hook newHook)
{
    Hook previous = std::move(hook);
    hook = std::move(newHook);
    return previous;
}

void ErrorRoute::setTitle(const QString &title)
{
    routeTitle = title;
}

QString ErrorRoute::title()
{
    return routeTitle.isEmpty() ? QCoreApplication::applicationName() : routeTitle;
}

void ErrorRoute::report(std::exception_ptr error) noexcept
{
    // An error in a worker thread's event loop is shown by the GUI thread, which alone may
    // open boxes and owns the hook.
    QCoreApplication *app = QCoreApplication::instance();
    if (app && QThread::currentThread() != app->thread()) {
        QMetaObject::invokeMethod(
            app, [error] { report(error); }, Qt::QueuedConnection);
        return;
    }
    if (!hook) {
        showErrorBox(error);
        return;
    }
    try {
        // A copy, so that a hook replacing itself while it runs stays alive until it returns.
        const Hook current = hook;
        current(error);
    } catch (...) {
        showErrorBox(std::current_exception());
    }
}

QString ErrorRoute::messageOf(std::exception_ptr error)
{
    if (!error)
        return {};
    try {
        std::rethrow_exception(error);
    } catch (const std::exception &exception) {
        return QString::fromUtf8(exception.what());
    } catch (...) {
        // Only the program's own faults throw something that is no std::exception.
        return QStringLiteral("未知错误");
    }
}
