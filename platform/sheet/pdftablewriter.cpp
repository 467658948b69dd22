/*
 * Draws the table with QPainter onto a QPdfWriter, A4 landscape at 300 dpi. open() measures each
 * column from its width hint in widths of '0' plus padding, groups the columns into bands that fit
 * the page width, and draws the first band's caption. writeRow() draws a row's first band at once;
 * when there are more bands, it also appends the row's texts to a scratch file. close() replays
 * that file once for each later band on fresh pages, then ends the painter and checks the PDF's
 * trailer. m_y is the pen's height on the current page, and drawRow() starts a new page with the
 * caption when a row would pass the bottom.
 */
#include "platform/sheet/pdftablewriter.h"

#include <QDataStream>
#include <QFile>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>

namespace sheet {

namespace {

constexpr int resolution = 300;
constexpr int defaultWidth = 10;
// Wraps at word breaks and, for text without them, anywhere.
constexpr int textFlags = Qt::TextWordWrap | Qt::TextWrapAnywhere;

Qt::Alignment qtAlignment(Alignment alignment)
{
    switch (alignment) {
    case Alignment::Center:
        return Qt::AlignHCenter | Qt::AlignVCenter;
    case Alignment::Right:
        return Qt::AlignRight | Qt::AlignVCenter;
    case Alignment::Left:
        break;
    }
    return Qt::AlignLeft | Qt::AlignVCenter;
}

} // namespace

PdfTableWriter::PdfTableWriter(QString fileName, PdfOptions options)
    : TableWriter(std::move(fileName))
    , m_options(std::move(options))
{ }

PdfTableWriter::~PdfTableWriter()
{
    discard();
}

bool PdfTableWriter::open(const QString &temporaryPath)
{
    m_path = temporaryPath;
    m_pdf = std::make_unique<QPdfWriter>(temporaryPath);
    m_pdf->setResolution(resolution);
    m_pdf->setTitle(QFileInfo(fileName()).completeBaseName());
    m_pdf->setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Landscape,
        QMarginsF(10, 10, 10, 10), QPageLayout::Millimeter));
    m_painter = std::make_unique<QPainter>();
    if (!m_painter->begin(m_pdf.get()))
        return fail(writeFailure(fileName(), QStringLiteral("无法创建PDF文档")));
    QFont font(m_options.fontFamily);
    font.setPointSize(m_options.pointSize);
    m_painter->setFont(font);
    m_painter->setPen(QPen(Qt::black, 0));

    // The viewport is the page inside the margins, in device units.
    const QRect page = m_painter->viewport();
    m_pageHeight = page.height();
    m_metrics.emplace(font, m_pdf.get());
    m_padding = m_metrics->height() * 0.25;
    // A width hint of 12 gives 12 widths of '0' plus padding on both sides, capped at the page
    // width.
    const qreal charWidth = m_metrics->horizontalAdvance(u'0');
    Band band;
    qreal bandWidth = 0;
    for (qsizetype i = 0; i < columns().size(); ++i) {
        const Column &column = columns()[i];
        const qreal width = std::min<qreal>(
            (column.width > 0 ? column.width : defaultWidth) * charWidth + 2 * m_padding,
            page.width());
        // A band closes only when it already holds a column, so every band has at least one.
        // Columns each 40% of the page wide give bands [0, 2) and [2, 3).
        if (bandWidth + width > page.width() && band.end > band.first) {
            m_bands.append(band);
            band.first = i;
            bandWidth = 0;
        }
        band.end = i + 1;
        bandWidth += width;
        m_widths.append(width);
        m_titles.append(column.title);
    }
    // With no columns this is one empty band, and drawRow() then draws nothing.
    m_bands.append(band);
    if (m_bands.size() > 1) {
        QString reason;
        // The scratch file is needed only when rows must be drawn again for later bands.
        m_laterPath = reserveFile(temporaryPath + QStringLiteral(".rows."), QString(), &reason);
        if (m_laterPath.isEmpty() || !m_later.open(m_laterPath))
            return fail(
                writeFailure(fileName(), reason.isEmpty() ? m_later.errorString() : reason));
    }
    m_y = 0;
    drawRow(m_titles, true, m_bands.first());
    return true;
}

// A row is one line tall, or as tall as its most wrapped cell in the band, plus padding on both
// sides, but never more than half the page.
qreal PdfTableWriter::rowHeight(const QStringList &texts, const Band &band) const
{
    const qreal lineHeight = m_metrics->height();
    qreal height = lineHeight;
    for (qsizetype i = band.first; i < band.end; ++i) {
        // Room is kept at 1 or more, so a layout never gets a width of zero or less.
        const qreal room = std::max<qreal>(1, m_widths[i] - 2 * m_padding);
        // Most cells fit one line; only the others pay for a wrapped layout.
        if (texts[i].isEmpty()
            || (!texts[i].contains(u'\n') && m_metrics->horizontalAdvance(texts[i]) <= room))
            continue;
        height = std::max(
            height, m_metrics->boundingRect(QRectF(0, 0, room, 1e9), textFlags, texts[i]).height());
    }
    // A row taller than half a page is cut there, so that it always fits a page below the
    // caption row instead of running off it.
    return std::min(height + 2 * m_padding, m_pageHeight / 2);
}

void PdfTableWriter::newPage(const Band &band)
{
    m_pdf->newPage();
    m_y = 0;
    drawRow(m_titles, true, band);
}

void PdfTableWriter::drawRow(const QStringList &texts, bool caption, const Band &band)
{
    if (band.end <= band.first)
        return;
    const qreal height = rowHeight(texts, band);
    // A caption never breaks the page; it is drawn only at the top. Since the caption and a row
    // are each at most half a page, a row moved to a new page always fits below the caption.
    if (!caption && m_y + height > m_pageHeight)
        newPage(band);
    qreal x = 0;
    for (qsizetype i = band.first; i < band.end; ++i) {
        const QRectF cell(x, m_y, m_widths[i], height);
        if (caption)
            m_painter->fillRect(cell, QColor(224, 224, 224));
        m_painter->drawRect(cell);
        const Qt::Alignment alignment
            = caption ? Qt::AlignHCenter | Qt::AlignVCenter : qtAlignment(columns()[i].alignment);
        m_painter->save();
        // The clip keeps the text of a row cut at half a page inside its cell; save() and
        // restore() undo the clip for the next cell.
        m_painter->setClipRect(cell);
        m_painter->drawText(cell.adjusted(m_padding, m_padding, -m_padding, -m_padding),
            int(alignment) | textFlags, texts[i]);
        m_painter->restore();
        x += m_widths[i];
    }
    m_y += height;
}

bool PdfTableWriter::writeRow(const Row &cells)
{
    QStringList texts;
    texts.reserve(cells.size());
    for (qsizetype i = 0; i < cells.size(); ++i)
        texts.append(cellText(cells[i], columns()[i]));
    drawRow(texts, false, m_bands.first());
    if (m_bands.size() > 1) {
        QByteArray record;
        QDataStream out(&record, QIODevice::WriteOnly);
        // The texts of all columns are stored, because drawLaterBands() refuses a record whose
        // count differs from the column count.
        out << texts;
        m_later.write(record);
        if (m_later.failed())
            return fail(writeFailure(fileName(), m_later.errorString()));
    }
    return true;
}

// Each later band starts on a new page and rereads the scratch file from the start, so every band
// shows all rows in the same order.
bool PdfTableWriter::drawLaterBands()
{
    if (m_bands.size() == 1)
        return true;
    if (!m_later.close())
        return fail(writeFailure(fileName(), m_later.errorString()));
    QFile rows(m_laterPath);
    if (!rows.open(QIODevice::ReadOnly))
        return fail(writeFailure(fileName(), rows.errorString()));
    for (qsizetype b = 1; b < m_bands.size(); ++b) {
        newPage(m_bands[b]);
        // A fresh QDataStream per pass reads from the rewound file.
        rows.seek(0);
        QDataStream in(&rows);
        QStringList texts;
        while (!in.atEnd()) {
            in >> texts;
            if (in.status() != QDataStream::Ok || texts.size() != m_widths.size())
                return fail(writeFailure(fileName(), QStringLiteral("无法读回临时文件")));
            drawRow(texts, false, m_bands[b]);
        }
    }
    rows.close();
    QFile::remove(m_laterPath);
    // Cleared so that discard() does not try to remove the file again.
    m_laterPath.clear();
    return true;
}

bool PdfTableWriter::close()
{
    if (!drawLaterBands())
        return false;
    // The writer must be destroyed before the file is read, so that everything has been written
    // out.
    const bool ended = m_painter->end();
    m_painter.reset();
    m_pdf.reset();
    // QPdfWriter reports no write errors; an ended painter and a complete trailer do.
    QFile file(m_path);
    bool complete = false;
    if (ended && file.open(QIODevice::ReadOnly) && file.size() > 16) {
        file.seek(file.size() - 16);
        // Finished only when the last 16 bytes hold "%%EOF".
        complete = file.read(16).contains("%%EOF");
    }
    if (!complete)
        return fail(writeFailure(fileName(), QStringLiteral("PDF文档不完整")));
    return true;
}

void PdfTableWriter::discard()
{
    // Ends the painter and drops the writer and the scratch file.
    if (m_painter && m_painter->isActive())
        m_painter->end();
    m_painter.reset();
    m_pdf.reset();
    m_later.discard();
    if (!m_laterPath.isEmpty()) {
        QFile::remove(m_laterPath);
        m_laterPath.clear();
    }
}

} // namespace sheet
