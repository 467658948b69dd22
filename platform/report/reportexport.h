#pragma once

#include "platform/report/preparedreport.h"

#include <QStringList>

#include <functional>
#include <vector>

// Exports of the placed texts of prepared reports, for the preview's HTML and
// spreadsheet exports. Pictures of pages are in reportpainter.h.
namespace report {

// The texts of a page as rows of cells: texts whose tops lie within half a line of each
// other form one row, left to right; rows top to bottom.
std::vector<QStringList> textRows(const PreparedPage &page);

// One HTML file: every page as a box of absolutely placed texts, frames and lines, each
// page with the links "第一页", "上一页", "下一页" and "最后一页". False when the file
// cannot be written.
bool writeHtml(const PreparedReport &report, const QString &path, const QString &title = {});

// The text rows of every page as comma-separated values, UTF-8 with a byte order mark so
// that spreadsheet programs read the Chinese text.
bool writeCsv(const PreparedReport &report, const QString &path);

// The text rows of every page, cells separated by tabs, pages by a form feed; UTF-8.
bool writePlainText(const PreparedReport &report, const QString &path);

// An Excel workbook (xlsx) of the text rows of every page, the first row as the column
// titles; the pictures and lines of the pages are not written.
bool writeWorkbook(const PreparedReport &report, const QString &path);

// The spreadsheet export of the preview: a writer of a real workbook format can be
// installed by the program; without one the preview writes CSV.
struct SpreadsheetExport
{
    QString fileFilter; // for the save dialog, for example "Excel 工作簿 (*.xlsx)"
    std::function<bool(const PreparedReport &report, const QString &path)> write;
};
void setSpreadsheetExport(SpreadsheetExport exporter);
// The installed export, or the CSV writer.
SpreadsheetExport spreadsheetExport();

} // namespace report
