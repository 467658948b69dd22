#pragma once

#include "platform/report/report.h"

#include <QByteArray>
#include <QString>

// Report templates: our own JSON description of a report, kept in the program's
// "report" folder (see README.md in this folder for the format). A loaded template is a
// Report with its variables set to the template's defaults; the caller binds its data
// links, sets its variables and pictures and prepares it.
namespace report {

// Throws ReportError when the text is not a valid template.
Report parseTemplate(const QByteArray &json);
// Throws ReportError when the file cannot be read or is not a valid template.
Report loadTemplate(const QString &path);

// The path of a file in the program's report folder. Only the file name of fileName is
// used, so a name taken from data cannot reach outside the folder; empty when nothing
// of it is a usable file name.
QString reportFolderFile(const QString &fileName);
// loadTemplate(reportFolderFile(fileName)).
Report loadInstalledTemplate(const QString &fileName);

} // namespace report
