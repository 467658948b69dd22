#include "core/signin/systemwindows.h"

#include "core/shell/windowregistry.h"
#include "core/signin/about.h"
#include "core/signin/backgroundchoice.h"
#include "core/signin/operatormanagement.h"
#include "core/signin/supplierinfo.h"

void registerSystemWindows(Tdm &dm)
{
    WindowRegistry::registerFactory(QStringLiteral("Tsysmanagef"),
        [&dm](const WindowArguments &) -> QWidget * { return new Tsysmanagef(dm); });
    WindowRegistry::registerFactory(QStringLiteral("Tbjcxxf"),
        [&dm](const WindowArguments &) -> QWidget * { return new Tbjcxxf(dm); });
    WindowRegistry::registerFactory(
        QStringLiteral("Tabout"), [](const WindowArguments &) -> QWidget * { return new Tabout; });
    WindowRegistry::registerFactory(
        QStringLiteral("Tbjtpf"), [](const WindowArguments &) -> QWidget * { return new Tbjtpf; });
}
