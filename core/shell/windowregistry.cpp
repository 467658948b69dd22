#include "core/shell/windowregistry.h"

#include "platform/text/asciicase.h"

#include <QApplication>
#include <QHash>
#include <QMdiSubWindow>
#include <QPointer>
#include <QWidget>

namespace {

struct Registry
{
    QHash<QString, WindowFactory> factories;
    QHash<QString, QPointer<QWidget>> instances;
};

Registry &registry()
{
    static Registry instance;
    return instance;
}

} // namespace

void WindowRegistry::registerFactory(const QString &className, WindowFactory factory)
{
    registry().factories.insert(className, std::move(factory));
}

void WindowRegistry::unregisterFactory(const QString &className)
{
    registry().factories.remove(className);
}

bool WindowRegistry::hasFactory(const QString &className)
{
    return registry().factories.contains(className);
}

QWidget *WindowRegistry::create(const QString &className, const WindowArguments &arguments)
{
    const auto factory = registry().factories.constFind(className);
    if (factory == registry().factories.constEnd() || !*factory)
        return nullptr;
    // A copy: the factory may register or unregister others while it runs.
    const WindowFactory make = *factory;
    QWidget *window = make(arguments);
    registry().instances.insert(className, window);
    return window;
}

QWidget *WindowRegistry::instance(const QString &className)
{
    return registry().instances.value(className).data();
}

QWidget *findForm(const QString &formName)
{
    if (formName.isEmpty())
        return nullptr;
    const QString wanted = text::upperAscii(formName);
    for (QWidget *widget : QApplication::allWidgets()) {
        if (text::upperAscii(widget->objectName()) != wanted)
            continue;
        if (widget->isWindow() || qobject_cast<QMdiSubWindow *>(widget->parentWidget()))
            return widget;
    }
    return nullptr;
}
