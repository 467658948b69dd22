#include "platform/dialogs/application.h"

#include "platform/dialogs/errorroute.h"

Application::Application(int &argc, char **argv, const QString &title)
    : QApplication(argc, argv)
{
    ErrorRoute::setTitle(title);
    setAttribute(Qt::AA_DontUseNativeDialogs);
}

bool Application::notify(QObject *receiver, QEvent *event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        ErrorRoute::report(std::current_exception());
    }
    return false;
}
