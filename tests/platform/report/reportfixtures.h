#pragma once

#include "platform/report/reportdefinition.h"

#include <QDebug>
#include <QRectF>
#include <QStringList>

#include <ostream>

// Readable values in failure messages.
inline void PrintTo(const QString &text, std::ostream *out)
{
    *out << '"' << text.toStdString() << '"';
}
inline void PrintTo(const QStringList &list, std::ostream *out)
{
    *out << '[' << list.join(QStringLiteral(" | ")).toStdString() << ']';
}
inline void PrintTo(const QRectF &rect, std::ostream *out)
{
    *out << "QRectF(" << rect.x() << ", " << rect.y() << ", " << rect.width() << ", "
         << rect.height() << ')';
}

// Small builders for report definitions in tests.
namespace reporttest {

report::ReportItem textItem(const QString &name, const QRectF &rectMm, const QString &text);
report::ReportItem fieldItem(
    const QString &name, const QRectF &rectMm, const QString &link, const QString &field);
report::ReportItem memoItem(const QString &name, const QRectF &rectMm, const QString &text);

// A4 portrait, 10 mm margins: page header 10 mm ("header"), title 20 mm ("title"),
// column header 8 mm ("columns"), detail 6 mm over link "rows" (field "code" as "code"),
// summary 10 mm ("summary"), page footer 10 mm ("pageno": "%1 of %2").
report::ReportDefinition listDefinition();

} // namespace reporttest
