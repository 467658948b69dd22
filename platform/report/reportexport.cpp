/*
 * Writes a prepared report as HTML, CSV, plain text or an XLSX workbook, and keeps the spreadsheet
 * exporter that the application installs. HTML places every item absolutely, in millimetres,
 * inside a page-sized box. The other formats first rebuild table rows from each page's text items
 * with textRows, which groups items of similar top into a row and orders them left to right. The
 * text formats finish through writeText.
 */
#include "platform/report/reportexport.h"

#include "platform/report/reportfonts.h"
#include "platform/sheet/xlsxtablewriter.h"

#include <QBuffer>
#include <QSaveFile>
#include <QTextStream>

#include <algorithm>

namespace report {

namespace {

QString mm(double value)
{
    // Formats with two decimals and a unit, so 3.5 becomes 3.50mm.
    return QString::number(value, 'f', 2) + QStringLiteral("mm");
}

QString csvCell(const QString &text)
{
    // Only text with a comma, a quote or a line break is quoted, and inner quotes are doubled: a"b
    // becomes "a""b".
    if (!text.contains(QLatin1Char(',')) && !text.contains(QLatin1Char('"'))
        && !text.contains(QLatin1Char('\n')))
        return text;
    return QLatin1Char('"') + QString(text).replace(QLatin1String("\""), QLatin1String("\"\""))
        + QLatin1Char('"');
}

QString borderStyle(unsigned sides, double widthMm)
{
    QString style;
    // Each chosen side gets the same solid black line; with no sides set the style is empty.
    const QString line = QStringLiteral("%1 solid #000;").arg(mm(widthMm));
    if (sides & LeftSide)
        style += QStringLiteral("border-left:") + line;
    if (sides & TopSide)
        style += QStringLiteral("border-top:") + line;
    if (sides & RightSide)
        style += QStringLiteral("border-right:") + line;
    if (sides & BottomSide)
        style += QStringLiteral("border-bottom:") + line;
    return style;
}

QString boxStyle(const QRectF &rect)
{
    return QStringLiteral("left:%1;top:%2;width:%3;height:%4;")
        .arg(mm(rect.left()), mm(rect.top()), mm(rect.width()), mm(rect.height()));
}

QString pictureData(const QImage &picture)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "PNG");
    return QStringLiteral("data:image/png;base64,") + QString::fromLatin1(bytes.toBase64());
}

QString htmlItem(const PlacedItem &item)
{
    switch (item.kind) {
    case PlacedKind::Text: {
        QString align = QStringLiteral("left");
        // Centre wins over right when both bits are set, and anything else is left-aligned.
        if (item.alignment & Qt::AlignHCenter)
            align = QStringLiteral("center");
        else if (item.alignment & Qt::AlignRight)
            align = QStringLiteral("right");
        QStringList lines;
        for (const QString &line : item.lines)
            lines.append(line.toHtmlEscaped());
        return QStringLiteral("<div class=\"t\" style=\"%1%2font-family:'%3';font-size:%4pt;"
                              "font-weight:%5;text-align:%6;line-height:%7\">%8</div>\n")
            .arg(boxStyle(item.rectMm), borderStyle(item.borders, item.lineWidthMm),
                installedFamily(item.font.family).toHtmlEscaped(),
                QString::number(item.font.pointSize), item.font.bold ? "bold" : "normal", align,
                mm(item.lineHeightMm), lines.join(QStringLiteral("<br>")));
    }
    case PlacedKind::Box:
        return QStringLiteral("<div class=\"b\" style=\"%1%2\"></div>\n")
            .arg(boxStyle(item.rectMm), borderStyle(item.borders, item.lineWidthMm));
    case PlacedKind::Picture:
        if (item.picture.isNull())
            return QString();
        return QStringLiteral("<img class=\"b\" style=\"%1%2object-fit:%3\" src=\"%4\">\n")
            .arg(boxStyle(item.rectMm), borderStyle(item.borders, item.lineWidthMm),
                item.fit == PictureFit::Stretch ? QStringLiteral("fill")
                                                : QStringLiteral("contain"),
                pictureData(item.picture));
    case PlacedKind::Line: {
        // Only level and upright lines have an HTML box; slanted ones are left out.
        const QRectF rect = item.rectMm.normalized();
        // A height under 1e-6 mm counts as a level line and is drawn as the top border of a
        // zero-height box. A width under 1e-6 mm likewise gives an upright line drawn as a left
        // border.
        if (rect.height() < 1e-6)
            return QStringLiteral("<div class=\"b\" style=\"%1border-top:%2 solid #000\"></div>\n")
                .arg(boxStyle(QRectF(rect.left(), rect.top(), rect.width(), 0)),
                    mm(item.lineWidthMm));
        if (rect.width() < 1e-6)
            return QStringLiteral("<div class=\"b\" style=\"%1border-left:%2 solid #000\"></div>\n")
                .arg(boxStyle(QRectF(rect.left(), rect.top(), 0, rect.height())),
                    mm(item.lineWidthMm));
        return QString();
    }
    }
    return QString();
}

QString navigation(int page, int pages)
{
    // Targets are clamped to the first and last page: on page 1 of 3 the previous link points at
    // page 1, and on page 3 the next link points at page 3.
    const auto link = [](int target, const char *caption) {
        return QStringLiteral("<a href=\"#page%1\">%2</a>")
            .arg(target)
            .arg(QString::fromUtf8(caption));
    };
    return QStringLiteral("<div class=\"nav\">%1 %2 %3 %4</div>\n")
        .arg(link(1, "第一页"), link(std::max(1, page - 1), "上一页"),
            link(std::min(pages, page + 1), "下一页"), link(pages, "最后一页"));
}

bool writeText(const QString &path, const QString &text, bool byteOrderMark)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    QByteArray bytes = text.toUtf8();
    // Prepends the UTF-8 byte order mark only when asked, and only writeCsv asks.
    if (byteOrderMark)
        bytes.prepend("\xEF\xBB\xBF");
    // A short write cancels the save, so the previous file stays untouched.
    if (file.write(bytes) != bytes.size()) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

SpreadsheetExport &installedSpreadsheetExport()
{
    // Built on first use and shared by every caller; it stays empty until setSpreadsheetExport
    // installs an exporter.
    static SpreadsheetExport exporter;
    return exporter;
}

} // namespace

std::vector<QStringList> textRows(const PreparedPage &page)
{
    std::vector<const PlacedItem *> texts;
    for (const PlacedItem &item : page.items)
        if (item.kind == PlacedKind::Text && !item.text().trimmed().isEmpty())
            texts.push_back(&item);
    // The stable sort keeps placement order among items with equal tops.
    std::stable_sort(texts.begin(), texts.end(),
        [](const PlacedItem *a, const PlacedItem *b) { return a->rectMm.top() < b->rectMm.top(); });
    std::vector<QStringList> rows;
    size_t start = 0;
    while (start < texts.size()) {
        const double top = texts[start]->rectMm.top();
        // An item joins the row when its top is less than half the first item's line height below
        // that item. With top 20 and line height 4, an item at 21.5 joins and one at 22 starts a
        // new row.
        const double tolerance = texts[start]->lineHeightMm / 2;
        size_t end = start + 1;
        while (end < texts.size() && texts[end]->rectMm.top() - top < tolerance)
            ++end;
        std::vector<const PlacedItem *> row(
            texts.begin() + qsizetype(start), texts.begin() + qsizetype(end));
        // Cells run left to right, and a multi-line text item becomes one cell with its lines
        // joined by newlines.
        std::stable_sort(row.begin(), row.end(), [](const PlacedItem *a, const PlacedItem *b) {
            return a->rectMm.left() < b->rectMm.left();
        });
        QStringList cells;
        for (const PlacedItem *item : row)
            cells.append(item->text());
        rows.push_back(cells);
        start = end;
    }
    return rows;
}

bool writeHtml(const PreparedReport &report, const QString &path, const QString &title)
{
    const QSizeF paper = report.page.paperSizeMm();
    QString html;
    QTextStream out(&html);
    out << "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>" << title.toHtmlEscaped()
        << "</title>\n<style>\n"
        << ".page{position:relative;background:#fff;margin:4mm auto;border:1px solid #999;width:"
        << mm(paper.width()) << ";height:" << mm(paper.height()) << "}\n"
        << ".t,.b{position:absolute;box-sizing:border-box;overflow:hidden}\n"
        << ".t{white-space:pre;padding:0.5mm}\n.nav{text-align:center;margin:2mm}\n"
        << "</style></head>\n<body>\n";
    // Pages are numbered from 1 to match the anchors that navigation links to.
    for (int page = 1; page <= report.pageCount(); ++page) {
        out << "<div id=\"page" << page << "\">\n"
            << navigation(page, report.pageCount()) << "<div class=\"page\">\n";
        for (const PlacedItem &item : report.pages[size_t(page - 1)].items)
            out << htmlItem(item);
        out << "</div>\n</div>\n";
    }
    out << "</body></html>\n";
    out.flush();
    // The HTML declares its charset in the head, so no byte order mark is written.
    return writeText(path, html, false);
}

bool writeCsv(const PreparedReport &report, const QString &path)
{
    QString csv;
    for (const PreparedPage &page : report.pages)
        for (const QStringList &row : textRows(page)) {
            QStringList cells;
            for (const QString &cell : row)
                cells.append(csvCell(cell));
            // Each row ends in CRLF, and rows from different pages follow one another with no
            // separator.
            csv += cells.join(QLatin1Char(',')) + QStringLiteral("\r\n");
        }
    return writeText(path, csv, true);
}

bool writePlainText(const PreparedReport &report, const QString &path)
{
    QStringList pages;
    for (const PreparedPage &page : report.pages) {
        QStringList lines;
        for (const QStringList &row : textRows(page))
            lines.append(row.join(QLatin1Char('\t')));
        pages.append(lines.join(QStringLiteral("\r\n")));
    }
    // A CRLF and a form feed separate pages, and the whole text ends in CRLF.
    return writeText(path, pages.join(QStringLiteral("\r\n\f")) + QStringLiteral("\r\n"), false);
}

bool writeWorkbook(const PreparedReport &report, const QString &path)
{
    std::vector<QStringList> rows;
    for (const PreparedPage &page : report.pages)
        for (const QStringList &row : textRows(page))
            rows.push_back(row);
    // The sheet is as wide as the widest row, and has at least one column even when there are no
    // rows.
    qsizetype width = 1;
    for (const QStringList &row : rows)
        width = std::max(width, row.size());
    QList<sheet::Column> columns(width);
    // The first row of the first page becomes the column titles, and data starts from the second
    // row.
    if (!rows.empty())
        for (qsizetype c = 0; c < rows.front().size(); ++c)
            columns[c].title = rows.front().at(c);
    sheet::XlsxTableWriter writer(path);
    if (!writer.begin(columns))
        return false;
    for (size_t r = 1; r < rows.size(); ++r) {
        sheet::Row cells;
        for (const QString &cell : rows[r])
            cells.append(cell);
        // A failed row stops the export without calling finish.
        if (!writer.addRow(cells))
            return false;
    }
    return writer.finish();
}

void setSpreadsheetExport(SpreadsheetExport exporter)
{
    installedSpreadsheetExport() = std::move(exporter);
}

SpreadsheetExport spreadsheetExport()
{
    // An installed exporter counts only when it has a write function; otherwise the CSV writer is
    // offered.
    if (installedSpreadsheetExport().write)
        return installedSpreadsheetExport();
    return { QStringLiteral("CSV (*.csv)"), writeCsv };
}

} // namespace report
