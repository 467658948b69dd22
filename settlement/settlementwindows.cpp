#include "settlement/settlementwindows.h"

#include "core/shell/windowregistry.h"
#include "platform/report/reportexport.h"
#include "settlement/adjustmentlistwindow.h"
#include "settlement/settlementquerywindow.h"

void registerSettlementWindows(Tdm &dm)
{
    // The report previews export their spreadsheet as an Excel workbook.
    report::setSpreadsheetExport(
        { QStringLiteral("Excel 工作簿 (*.xlsx)"), &report::writeWorkbook });
    WindowRegistry::registerFactory(QStringLiteral("Tbalqueryf"),
        [&dm](const WindowArguments &) -> QWidget * { return new Tbalqueryf(dm); });
    WindowRegistry::registerFactory(QStringLiteral("Tfytz_ptc_f"),
        [&dm](const WindowArguments &) -> QWidget * { return new Tfytz_ptc_f(dm); });
}
