#include "quality/qualitywindows.h"

#include "core/shell/windowregistry.h"
#include "quality/appeallistwindow.h"
#include "quality/claimapplicationlist.h"
#include "quality/qualityreportlist.h"
#include "quality/repaircaselistwindow.h"
#include "quality/repaircasewindow.h"
#include "quality/technicalassistancelistwindow.h"

void registerQualityWindows(Tdm &dm)
{
    // Claim application reports and market-quality reports.
    WindowRegistry::registerFactory(QStringLiteral("Tzlxxf_0"),
        [&dm](const WindowArguments &) -> QWidget * { return new Tzlxxf_0(dm); });
    WindowRegistry::registerFactory(QStringLiteral("Tpzbgf_0"),
        [&dm](const WindowArguments &) -> QWidget * { return new Tpzbgf_0(dm); });
    // Technical-assistance reports and claim appeals.
    WindowRegistry::registerFactory(QStringLiteral("Tform_jsyzgl"),
        [&dm](const WindowArguments &) -> QWidget * { return new Tform_jsyzgl(dm); });
    WindowRegistry::registerFactory(QStringLiteral("Tbjcspssf"),
        [&dm](const WindowArguments &) -> QWidget * { return new Tbjcspssf(dm); });
    // The repair case list.
    WindowRegistry::registerFactory(QStringLiteral("TForm_gzal"),
        [&dm](const WindowArguments &) -> QWidget * { return new TForm_gzal(dm); });
    // The repair case over the case list's dataset: texts = { mode }, "yl" or "xj".
    WindowRegistry::registerFactory(
        QStringLiteral("Tgzal_yl"), [&dm](const WindowArguments &arguments) -> QWidget * {
            return new Tgzal_yl(dm, arguments.texts.value(0));
        });
}
