#include "claims/claimwindows.h"

#include "claims/analysisclaimswindow.h"
#include "claims/claimquerywindow.h"
#include "core/shell/windowregistry.h"

void registerClaimWindows(Tdm &dm)
{
    WindowRegistry::registerFactory(QStringLiteral("Tcountqurryf"),
        [&dm](const WindowArguments &) -> QWidget * { return new Tcountqurryf(dm); });
    WindowRegistry::registerFactory(QStringLiteral("Tspfxcxf"),
        [&dm](const WindowArguments &) -> QWidget * { return new Tspfxcxf(dm); });
}
