#include "quality/qualityexport.h"

ExcelExportOptions qualityExportOptions(WaitArea *waitArea, const QString &proposedName)
{
    ExcelExportOptions options;
    options.saveDialog = reportExcelSaveDialog(proposedName);
    options.waitArea = waitArea;
    for (QString *title : { &options.messages.successTitle, &options.messages.missingTitle,
             &options.messages.failureTitle })
        *title = QStringLiteral("提示");
    options.messages.successIcon = DialogIcon::Information;
    options.messages.missingIcon = DialogIcon::Information;
    options.messages.failureIcon = DialogIcon::Information;
    return options;
}
