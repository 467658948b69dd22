#include "quality/qualitywindows.h"

#include "core/shell/windowregistry.h"
#include "quality/claimapplicationlist.h"
#include "quality/qualityreportlist.h"

void registerQualityWindows([[maybe_unused]] Tdm &dm)
{
    // Claim application reports and market-quality reports.
    WindowRegistry::registerFactory(QStringLiteral("Tzlxxf_0"),
        [&dm](const WindowArguments &) -> QWidget * { return new Tzlxxf_0(dm); });
    WindowRegistry::registerFactory(QStringLiteral("Tpzbgf_0"),
        [&dm](const WindowArguments &) -> QWidget * { return new Tpzbgf_0(dm); });
}
