#include "workflows/documentlist.h"

#include "platform/dataset/clientdataset.h"

ExcelExportOptions documentListExportOptions(WaitArea *waitArea)
{
    ExcelExportOptions options;
    FileRequest dialog;
    dialog.filter = QStringLiteral(
        "Microsoft Office Excel (*.xls)|*.xls|Microsoft Office Excel (*.xlsx)|*.xlsx");
    // A name typed without an extension takes the chosen entry's, never another format's.
    dialog.defaultExt = QStringLiteral("xls");
    dialog.overwritePrompt = true;
    options.saveDialog = dialog;
    options.waitArea = waitArea;
    options.messages.missingTitle = QStringLiteral("提示");
    return options;
}

void sortDocumentList(ClientDataSet &documents, const QString &fieldName)
{
    if (!documents.isActive() || documents.isEmpty())
        return;
    documents.setIndexFieldNames(fieldName.compare(QLatin1String("fwzjc"), Qt::CaseInsensitive) == 0
            ? QStringLiteral("fwzh")
            : fieldName);
}
