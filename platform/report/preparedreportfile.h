#pragma once

#include "platform/report/preparedreport.h"

#include <QString>

#include <optional>

// Prepared reports saved to a file and loaded again, so that a report can be shown and
// printed later exactly as it was prepared, without its data. The file is a UTF-8 JSON
// document: the page setup and every placed item of every page, pictures as PNG in base64.
namespace report {

// False when the file cannot be written; the file is replaced only when complete.
bool savePreparedReport(const PreparedReport &prepared, const QString &path);
// None when the file cannot be read or is not a saved prepared report.
std::optional<PreparedReport> loadPreparedReport(const QString &path);

} // namespace report
