#include "supply/supplywindows.h"

#include "core/shell/windowregistry.h"
#include "supply/accountstatementwindow.h"
#include "supply/materialwindow.h"
#include "supply/orderlistwindow.h"
#include "supply/packagingwindow.h"
#include "supply/partlabelwindow.h"
#include "supply/partpicturewindow.h"
#include "supply/planlistwindow.h"
#include "supply/purchaserwindow.h"
#include "supply/stockquerywindow.h"
#include "supply/warehouseorderlistwindow.h"

#include <memory>

void registerSupplyWindows(Tdm &dm)
{
    WindowRegistry::registerFactory(QStringLiteral("Tordermanaf"),
        [&dm](const WindowArguments &) -> QWidget * { return new Tordermanaf(dm); });
    WindowRegistry::registerFactory(QStringLiteral("Tzbddf"),
        [&dm](const WindowArguments &) -> QWidget * { return new Tzbddf(dm); });
    WindowRegistry::registerFactory(QStringLiteral("Tdhjhf"),
        [&dm](const WindowArguments &) -> QWidget * { return new Tdhjhf(dm); });
    // The parts data and the purchaser stock.
    WindowRegistry::registerFactory(QStringLiteral("Tclcxf"),
        [&dm](const WindowArguments &) -> QWidget * { return new Tclcxf(dm); });
    WindowRegistry::registerFactory(QStringLiteral("Tbzxxptf"),
        [&dm](const WindowArguments &) -> QWidget * { return new Tbzxxptf(dm); });
    WindowRegistry::registerFactory(QStringLiteral("Tcgywhf"),
        [&dm](const WindowArguments &) -> QWidget * { return new Tcgywhf(dm); });
    WindowRegistry::registerFactory(QStringLiteral("Tclcgcxf"),
        [&dm](const WindowArguments &) -> QWidget * { return new Tclcgcxf(dm); });
    // The part picture viewer: the first text is the picture file, the second the part
    // number of its caption. No viewer (nullptr) when the file holds no readable picture.
    WindowRegistry::registerFactory(
        QStringLiteral("TForm_tp"), [](const WindowArguments &arguments) -> QWidget * {
            auto viewer = std::make_unique<TForm_tp>();
            if (!viewer->loadPicture(arguments.texts.value(0)))
                return nullptr;
            viewer->setWindowTitle(
                viewer->windowTitle() + QStringLiteral("----") + arguments.texts.value(1));
            return viewer.release();
        });
    // The account statement and part-label printing.
    WindowRegistry::registerFactory(QStringLiteral("Twlzcxf"),
        [&dm](const WindowArguments &) -> QWidget * { return new Twlzcxf(dm); });
    WindowRegistry::registerFactory(QStringLiteral("Tbqdyf"),
        [&dm](const WindowArguments &) -> QWidget * { return new Tbqdyf(dm); });
}
