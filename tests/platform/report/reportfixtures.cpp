/*
 * Builds report items and a sample list definition for layout tests. fieldItem and memoItem start
 * from textItem and change only the kind, link and field, or the wrap and grow flags.
 */
#include "tests/platform/report/reportfixtures.h"

namespace reporttest {

using namespace report;

ReportItem textItem(const QString &name, const QRectF &rectMm, const QString &text)
{
    ReportItem item;
    item.kind = ItemKind::Text;
    item.name = name;
    item.rectMm = rectMm;
    item.text = text;
    return item;
}

ReportItem fieldItem(
    const QString &name, const QRectF &rectMm, const QString &link, const QString &field)
{
    // Starts with no text, since a field item shows the value read from its link's row at layout.
    ReportItem item = textItem(name, rectMm, QString());
    item.kind = ItemKind::Field;
    item.link = link;
    item.field = field;
    return item;
}

ReportItem memoItem(const QString &name, const QRectF &rectMm, const QString &text)
{
    ReportItem item = textItem(name, rectMm, text);
    item.wordWrap = true;
    item.canGrow = true;
    return item;
}

// Adds bands in page order from header to footer, and the detail band repeats over link "rows". No
// paper or margins are set here, so the definition's defaults apply; layout fills "%1 of %2" with
// the page number and page count.
ReportDefinition listDefinition()
{
    ReportDefinition definition;
    definition.addBand(BandKind::PageHeader, 10)
        .items.push_back(textItem("header", QRectF(0, 0, 100, 8), "清单"));
    definition.addBand(BandKind::Title, 20)
        .items.push_back(textItem("title", QRectF(50, 2, 90, 12), "备料单"));
    definition.addBand(BandKind::ColumnHeader, 8)
        .items.push_back(textItem("columns", QRectF(0, 0, 40, 8), "备件号"));
    Band &detail = definition.addBand(BandKind::Detail, 6);
    detail.link = "rows";
    detail.items.push_back(fieldItem("code", QRectF(0, 0, 40, 6), "rows", "code"));
    definition.addBand(BandKind::Summary, 10)
        .items.push_back(textItem("summary", QRectF(0, 0, 60, 8), "备料人：张三"));
    ReportItem pageNumber = textItem("pageno", QRectF(150, 2, 40, 6), "%1 of %2");
    pageNumber.kind = ItemKind::PageNumber;
    definition.addBand(BandKind::PageFooter, 10).items.push_back(pageNumber);
    return definition;
}

} // namespace reporttest
