#include "workflows/workflowwindows.h"

#include "core/shell/windowregistry.h"
#include "workflows/addresspicker.h"
#include "workflows/documentphotowindows.h"
#include "workflows/earlyreturnlistwindow.h"
#include "workflows/routewindow.h"
#include "workflows/stationpicker.h"

void registerWorkflowWindows(Tdm &dm)
{
    WindowRegistry::registerFactory(QStringLiteral("TForm_tqfjgl"),
        [&dm](const WindowArguments &) -> QWidget * { return new TForm_tqfjgl(dm); });
    // The pickers and photo viewers that the early-return, work-order and transfer windows
    // open.
    WindowRegistry::registerFactory(QStringLiteral("Tform_fwzcx"),
        [&dm](const WindowArguments &) -> QWidget * { return new Tform_fwzcx(dm); });
    WindowRegistry::registerFactory(QStringLiteral("Tshdz_slt_f"),
        [](const WindowArguments &) -> QWidget * { return new Tshdz_slt_f; });
    WindowRegistry::registerFactory(QStringLiteral("Tlymx_f"),
        [&dm](const WindowArguments &) -> QWidget * { return new Tlymx_f(dm); });
    WindowRegistry::registerFactory(QStringLiteral("Ttqfjzp"),
        [](const WindowArguments &) -> QWidget * { return new Ttqfjzp; });
    WindowRegistry::registerFactory(QStringLiteral("Ttsscxqdbzp"),
        [](const WindowArguments &) -> QWidget * { return new Ttsscxqdbzp; });
}
