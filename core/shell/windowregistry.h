#pragma once

#include <QString>
#include <QStringList>

#include <functional>

class QWidget;
class RemoteConnection;

// What a creation call hands a window: the connection and texts some windows take when they
// are made (the special-market transfer list gets its connection, provider names and role
// this way); most windows take nothing.
struct WindowArguments
{
    RemoteConnection *connection = nullptr;
    QStringList texts;
    int number = 0;
};

using WindowFactory = std::function<QWidget *(const WindowArguments &)>;

// How windows of one subsystem open windows of another without depending on them: each
// window class registers a factory under its class name ("Tordermanaf"), and the registry
// remembers the last instance made of each class for as long as it lives, in place of the
// one global variable per window class.
class WindowRegistry
{
public:
    // Replaces the factory registered before under that name, if any.
    static void registerFactory(const QString &className, WindowFactory factory);
    static void unregisterFactory(const QString &className);
    static bool hasFactory(const QString &className);

    // The window the factory makes, remembered as the class's instance; nullptr when no
    // factory is registered. What the factory throws reaches the caller.
    static QWidget *create(const QString &className, const WindowArguments &arguments = {});
    // The last window made of the class, while it lives; nullptr otherwise.
    static QWidget *instance(const QString &className);
};

// The open window whose form name (object name) is formName, compared without regard to
// ASCII case: a top-level window or the content of a child window of the frame. nullptr
// when none is open.
QWidget *findForm(const QString &formName);
