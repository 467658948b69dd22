#pragma once

#include "platform/report/preparedreport.h"

// The layout pass: bands are measured (memo blocks that wrap grow their band and move the
// items below them down), stacked on pages between the page header and the page footer,
// moved to the next page when they do not fit, and the page numbers are filled in once
// the page count is known.
//
// Band order: page header; title (first page); column header (before the first detail
// row and again on every page the details continue on); for each detail row the headers
// of the groups that start there, the detail band, and the footers of the groups that end
// there; summary; page footer at the bottom of each page. A group header never ends a
// page without its first detail row; a group marked keepTogether starts a new page when
// it would fit on one but not on the rest of the current page. A band taller than a whole
// page is placed on a page of its own and cut at the page footer.
namespace report {

class Report;

// Half a millimetre of space between a text and the edges of its box.
inline constexpr double textPaddingMm = 0.5;

PreparedReport layoutReport(const Report &report);

} // namespace report
