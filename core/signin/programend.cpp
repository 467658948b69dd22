#include "core/signin/programend.h"

#include <QCoreApplication>

namespace programend {
namespace {

bool g_requested = false;

Handler &handler()
{
    static Handler current = [] { QCoreApplication::exit(0); };
    return current;
}

} // namespace

void request()
{
    g_requested = true;
    if (handler())
        handler()();
}

bool requested()
{
    return g_requested;
}

void clearRequest()
{
    g_requested = false;
}

Handler setHandler(Handler replacement)
{
    Handler previous = std::move(handler());
    handler() = std::move(replacement);
    return previous;
}

} // namespace programend
