#include "claims/claimwindows.h"

#include "claims/analysisclaimswindow.h"
#include "claims/analysiswindow.h"
#include "claims/claimdetailwindow.h"
#include "claims/claimquerywindow.h"
#include "core/shell/windowregistry.h"

void registerClaimWindows(Tdm &dm)
{
    WindowRegistry::registerFactory(QStringLiteral("Tcountqurryf"),
        [&dm](const WindowArguments &) -> QWidget * { return new Tcountqurryf(dm); });
    WindowRegistry::registerFactory(QStringLiteral("Tcountanalyzef"),
        [&dm](const WindowArguments &) -> QWidget * { return new Tcountanalyzef(dm); });
    WindowRegistry::registerFactory(QStringLiteral("Tspfxcxf"),
        [&dm](const WindowArguments &) -> QWidget * { return new Tspfxcxf(dm); });
    // The opener passes the claim's state caption as the first text.
    WindowRegistry::registerFactory(
        QStringLiteral("Tspcxf"), [&dm](const WindowArguments &arguments) -> QWidget * {
            auto *window = new Tspcxf(dm);
            if (!arguments.texts.isEmpty())
                window->setStateCaption(arguments.texts.first());
            return window;
        });
}
