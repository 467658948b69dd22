#pragma once

#include "platform/sheet/tablewriter.h"

#include <memory>

namespace sheet {

enum class Format { Xls, Xlsx, Text, Html, Xml, Pdf, Dbf, Rtf, Mdb };

// A writer with its default settings for one format.
std::unique_ptr<TableWriter> makeWriter(Format format, const QString &fileName);

} // namespace sheet
