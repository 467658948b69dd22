#include "quality/qualitywindows.h"

#include "core/shell/windowregistry.h"
#include "quality/appeallistwindow.h"
#include "quality/technicalassistancelistwindow.h"

void registerQualityWindows(Tdm &dm)
{
    // Technical-assistance reports and claim appeals.
    WindowRegistry::registerFactory(QStringLiteral("Tform_jsyzgl"),
        [&dm](const WindowArguments &) -> QWidget * { return new Tform_jsyzgl(dm); });
    WindowRegistry::registerFactory(QStringLiteral("Tbjcspssf"),
        [&dm](const WindowArguments &) -> QWidget * { return new Tbjcspssf(dm); });
}
