#include "core/messaging/messagewindows.h"

#include "core/messaging/messagewindow.h"
#include "core/shell/windowregistry.h"

void registerMessageWindows(Tdm &dm)
{
    WindowRegistry::registerFactory(QStringLiteral("Tmessagef"),
        [&dm](const WindowArguments &) -> QWidget * { return new Tmessagef(dm); });
}
