#pragma once

#include "core/services/excelexport.h"

// The Excel export of the quality list windows: their own "导出到Excel" dialog (asking
// before overwriting) proposing the name, the export notice in the wait area, and every
// box titled "提示" with the information icon.
ExcelExportOptions qualityExportOptions(WaitArea *waitArea, const QString &proposedName = {});
