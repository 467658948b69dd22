#pragma once

#include "platform/sheet/writerfactory.h"

#include <QString>

#include <optional>

// The format list of the export service's save dialog, one string as the dialog takes
// it; its entries are numbered from 1.
extern const QString exportFormatFilter;

// The entry of the list that makes a workbook through the Excel export whatever the
// name's extension.
constexpr int excelWorkbookEntry = 3;

// What a file name's extension asks the export service for.
enum class ExportTarget {
    Writer, // one of the table writers
    Dialog, // the interactive export dialog
};

struct ExportChoice
{
    ExportTarget target = ExportTarget::Writer;
    sheet::Format format = sheet::Format::Xls; // Writer only
};

// The extension of the file name part from its last ".", dot included; empty when the name
// has none ("a.b/c" has none).
QString exportExtension(const QString &fileName);

// The writer for an extension, compared exactly, letter case included (".PDF" but ".xls");
// nullopt when no writer knows it.
std::optional<ExportChoice> exportChoiceFor(const QString &extension);
