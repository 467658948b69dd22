#pragma once

#include <QString>

#include <exception>
#include <functional>

// The one place every error goes that no window handled: event handlers that catch what
// they cannot explain pass it here, and the application's notify() passes here whatever
// escaped a handler, so no exception ever crosses Qt's event loop.
//
// The main window installs the hook with its rules. Until then an error shows its message in
// an error box titled with the application's title.
class ErrorRoute
{
public:
    using Hook = std::function<void(std::exception_ptr)>;

    // Answers the hook it replaces; an empty hook restores the error box.
    static Hook setHook(Hook hook);
    static void setTitle(const QString &title);
    static QString title();

    // Never throws: what the hook itself throws is shown in the error box instead. Called
    // from another thread, it hands the error to the GUI thread's event loop.
    static void report(std::exception_ptr error) noexcept;
    // The error's own message: what() of a std::exception, as UTF-8.
    static QString messageOf(std::exception_ptr error);

    // Runs an event handler's work; what it throws is reported here instead of leaving the
    // handler.
    template <typename Work> static void guard(Work &&work) noexcept
    {
        try {
            work();
        } catch (...) {
            report(std::current_exception());
        }
    }
};
