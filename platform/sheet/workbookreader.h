#pragma once

#include "platform/sheet/table.h"

#include <optional>

namespace sheet {

// The rows of a workbook's first sheet, an Excel 97-2003 workbook (.xls) or an Office Open
// XML one (.xlsx) told apart by their content, not their name; nullopt with the reason in
// error when the file is neither or cannot be read.
std::optional<QList<Row>> readFirstSheet(const QString &path, QString &error);

} // namespace sheet
