#include "tools/CodeBarPrint/labelrender.h"

#include "platform/report/reportfonts.h"

#include <QDir>
#include <QFileInfo>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QPrinterInfo>

#include <zint.h>

#include <memory>

namespace labelrender {

namespace {

constexpr double kDotsPerMm = 8.0; // a 203 dpi label printer
constexpr int kPdfResolution = 600;
constexpr double kCodeTextHeight = 2.5; // mm, the barcode's own line of text

QFont itemFont(const QString &family, double heightMm, bool bold)
{
    QFont font(report::installedFamily(family));
    font.setPointSizeF(heightMm * 72.0 / 25.4);
    font.setBold(bold);
    font.setHintingPreference(QFont::PreferNoHinting);
    return font;
}

// Texts at millimetre positions: the painter is scaled to millimetres, and fonts of a
// painter resolve their point sizes against the device, so the scale is undone around
// each text.
void drawText(QPainter &painter, double x, double y, const QString &text, const QFont &font)
{
    if (text.isEmpty())
        return;
    painter.save();
    const double deviceUnitsPerMm = painter.device()->logicalDpiX() / 25.4;
    painter.translate(x, y);
    painter.scale(1.0 / deviceUnitsPerMm, 1.0 / deviceUnitsPerMm);
    painter.setFont(font);
    const QFontMetricsF metrics(font, painter.device());
    painter.drawText(QPointF(0, metrics.ascent()), text);
    painter.restore();
}

// Page sizes are kept upright; a label wider than high is the upright size turned.
QPageLayout labelPage(const labeljob::Settings &settings)
{
    const bool wide = settings.width > settings.height;
    const QSizeF upright
        = wide ? QSizeF(settings.height, settings.width) : QSizeF(settings.width, settings.height);
    return QPageLayout(QPageSize(upright, QPageSize::Millimeter),
        wide ? QPageLayout::Landscape : QPageLayout::Portrait, QMarginsF(),
        QPageLayout::Millimeter);
}

QString nextPdfFile(const QString &folder)
{
    const QDir dir(folder);
    for (int number = 1;; ++number) {
        const QString path
            = dir.filePath(QStringLiteral("label-%1.pdf").arg(number, 3, 10, QLatin1Char('0')));
        if (!QFileInfo::exists(path))
            return path;
    }
}

} // namespace

Bars code128(const QString &text, QString *error)
{
    Bars result;
    const QByteArray data = text.toUtf8();
    if (data.isEmpty()) {
        *error = QStringLiteral("empty code");
        return result;
    }
    std::unique_ptr<zint_symbol, decltype(&ZBarcode_Delete)> symbol(
        ZBarcode_Create(), &ZBarcode_Delete);
    symbol->symbology = BARCODE_CODE128;
    symbol->input_mode = UNICODE_MODE;
    symbol->show_hrt = 0;
    symbol->whitespace_width = 0;
    const int status = ZBarcode_Encode_and_Buffer_Vector(symbol.get(),
        reinterpret_cast<const unsigned char *>(data.constData()), int(data.size()), 0);
    if (status >= ZINT_ERROR || !symbol->vector) {
        *error = QString::fromLatin1(symbol->errtxt);
        return result;
    }
    // The vector's unit is the module: its x dimension.
    for (const zint_vector_rect *rect = symbol->vector->rectangles; rect; rect = rect->next)
        result.bars.append({ rect->x, rect->width });
    result.width = symbol->vector->width;
    return result;
}

void paintLabel(QPainter &painter, const labeljob::Job &job, const labeljob::Settings &settings)
{
    painter.setPen(Qt::black);
    QString error;
    const Bars bars = code128(job.code, &error);
    if (!bars.bars.isEmpty()) {
        const double module = settings.barcodeWidth / bars.width;
        for (const auto &[start, width] : bars.bars)
            painter.fillRect(QRectF(settings.barcodeX + start * module, settings.barcodeY,
                                 width * module, settings.barcodeHeight),
                Qt::black);
    }
    const QFont codeFont = itemFont(QStringLiteral("Arial"), kCodeTextHeight, false);
    drawText(painter, settings.barcodeX, settings.barcodeY + settings.barcodeHeight + 0.5, job.code,
        codeFont);
    for (const labeljob::TextItem &item : job.items)
        drawText(painter, item.x, item.y, item.text,
            itemFont(item.font, item.size / kDotsPerMm, item.bold));
}

bool printJob(QPagedPaintDevice &device, const labeljob::Job &job,
    const labeljob::Settings &settings, QString *error)
{
    QPainter painter;
    if (!painter.begin(&device)) {
        *error = QStringLiteral("cannot start printing");
        return false;
    }
    const double unitsPerMm = device.logicalDpiX() / 25.4;
    for (int copy = 0; copy < job.copies; ++copy) {
        if (copy > 0 && !device.newPage()) {
            *error = QStringLiteral("cannot start page %1").arg(copy + 1);
            painter.end();
            return false;
        }
        painter.save();
        painter.scale(unitsPerMm, unitsPerMm);
        paintLabel(painter, job, settings);
        painter.restore();
    }
    return painter.end();
}

bool print(const labeljob::Job &job, const labeljob::Settings &settings, QString *error)
{
    if (!settings.pdfFolder.isEmpty()) {
        if (!QDir().mkpath(settings.pdfFolder)) {
            *error = QStringLiteral("cannot make the folder %1").arg(settings.pdfFolder);
            return false;
        }
        const QString path = nextPdfFile(settings.pdfFolder);
        QPdfWriter pdf(path);
        pdf.setResolution(kPdfResolution);
        pdf.setPageLayout(labelPage(settings));
        pdf.setTitle(job.code);
        pdf.setCreator(QStringLiteral("CodeBarPrint"));
        return printJob(pdf, job, settings, error);
    }
    const QPrinterInfo printer = QPrinterInfo::defaultPrinter();
    if (printer.isNull()) {
        *error = QStringLiteral("no default printer");
        return false;
    }
    QPrinter device(printer, QPrinter::HighResolution);
    device.setFullPage(true);
    device.setPageLayout(labelPage(settings));
    return printJob(device, job, settings, error);
}

} // namespace labelrender
