#pragma once

#include "core/services/excelexport.h"

class ClientDataSet;
class WaitArea;

// The Excel export of the early-return and transfer lists: their own save dialog (xls or
// xlsx), the export notice in the list's wait strip and the missing-spreadsheet box titled
// "提示". Each list sets how it cleans the values.
ExcelExportOptions documentListExportOptions(WaitArea *waitArea);

// A title click on a list's grid: the open, non-empty list ordered by the column's field, the
// station's short name by its station.
void sortDocumentList(ClientDataSet &documents, const QString &fieldName);
