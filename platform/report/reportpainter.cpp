#include "platform/report/reportpainter.h"

#include "platform/report/reportfonts.h"
#include "platform/report/reportlayout.h"

#include <QFileInfo>
#include <QImageWriter>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QSaveFile>

namespace report {

namespace {

QRectF toReference(const QRectF &mm)
{
    return QRectF(mmToReference(mm.x()), mmToReference(mm.y()), mmToReference(mm.width()),
        mmToReference(mm.height()));
}

QPen linePen(double widthMm)
{
    QPen pen(Qt::black);
    pen.setWidthF(mmToReference(widthMm));
    pen.setCapStyle(Qt::SquareCap);
    return pen;
}

void paintBorders(QPainter &painter, const QRectF &rect, unsigned sides, double widthMm)
{
    if (sides == NoSides)
        return;
    painter.setPen(linePen(widthMm));
    if (sides & LeftSide)
        painter.drawLine(rect.topLeft(), rect.bottomLeft());
    if (sides & TopSide)
        painter.drawLine(rect.topLeft(), rect.topRight());
    if (sides & RightSide)
        painter.drawLine(rect.topRight(), rect.bottomRight());
    if (sides & BottomSide)
        painter.drawLine(rect.bottomLeft(), rect.bottomRight());
}

void paintText(QPainter &painter, const PlacedItem &item, const QRectF &rect, double dpiY)
{
    const double padding = mmToReference(textPaddingMm);
    const QRectF inner = rect.adjusted(padding, padding, -padding, -padding);
    const double lineHeight = mmToReference(item.lineHeightMm);
    const double block = lineHeight * item.lines.size();
    double top = inner.top();
    if (item.alignment & Qt::AlignBottom)
        top = inner.bottom() - block;
    else if (item.alignment & Qt::AlignVCenter)
        top = inner.center().y() - block / 2;

    painter.save();
    painter.setClipRect(rect, Qt::IntersectClip);
    painter.setFont(deviceFont(item.font, dpiY));
    painter.setPen(Qt::black);
    const int flags = int(item.alignment & Qt::AlignHorizontal_Mask) | Qt::AlignTop
        | Qt::TextSingleLine | Qt::TextDontClip;
    for (qsizetype i = 0; i < item.lines.size(); ++i)
        painter.drawText(QRectF(inner.left(), top + i * lineHeight, inner.width(), lineHeight),
            flags, item.lines.at(i));
    painter.restore();
}

void paintPicture(QPainter &painter, const PlacedItem &item, const QRectF &rect)
{
    if (item.picture.isNull())
        return;
    painter.save();
    painter.setClipRect(rect, Qt::IntersectClip);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const QSizeF natural = item.picture.size();
    switch (item.fit) {
    case PictureFit::Stretch:
        painter.drawImage(rect, item.picture);
        break;
    case PictureFit::KeepAspect: {
        const QSizeF size = natural.scaled(rect.size(), Qt::KeepAspectRatio);
        const QRectF target(rect.center() - QPointF(size.width() / 2, size.height() / 2), size);
        painter.drawImage(target, item.picture);
        break;
    }
    case PictureFit::Clip: {
        // Pictures that do not say their resolution are taken as screen pictures.
        const double dpmX
            = item.picture.dotsPerMeterX() > 0 ? item.picture.dotsPerMeterX() : 96 / 0.0254;
        const double dpmY
            = item.picture.dotsPerMeterY() > 0 ? item.picture.dotsPerMeterY() : 96 / 0.0254;
        const QSizeF size(mmToReference(natural.width() / dpmX * 1000),
            mmToReference(natural.height() / dpmY * 1000));
        painter.drawImage(QRectF(rect.topLeft(), size), item.picture);
        break;
    }
    }
    painter.restore();
}

QPageLayout deviceLayout(const PageSetup &setup)
{
    // The layout already holds the margins: the device draws on the whole paper.
    QPageLayout layout = setup.pageLayout();
    layout.setMinimumMargins(QMarginsF());
    layout.setMargins(QMarginsF());
    return layout;
}

bool paintAll(const PreparedReport &report, QPagedPaintDevice &device)
{
    QPainter painter;
    if (!painter.begin(&device))
        return false;
    for (int page = 0; page < report.pageCount(); ++page) {
        if (page > 0 && !device.newPage())
            return false;
        paintPage(painter, report.pages[size_t(page)], device.logicalDpiX(), device.logicalDpiY());
    }
    return painter.end();
}

PrinterFactory &silentPrinterFactory()
{
    static PrinterFactory factory;
    return factory;
}

} // namespace

void paintPage(QPainter &painter, const PreparedPage &page, double deviceDpiX, double deviceDpiY)
{
    painter.save();
    painter.scale(deviceDpiX / referenceDpi, deviceDpiY / referenceDpi);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    for (const PlacedItem &item : page.items) {
        const QRectF rect = toReference(item.rectMm);
        switch (item.kind) {
        case PlacedKind::Text:
            paintText(painter, item, rect, deviceDpiY);
            paintBorders(painter, rect, item.borders, item.lineWidthMm);
            break;
        case PlacedKind::Box:
            paintBorders(painter, rect, item.borders, item.lineWidthMm);
            break;
        case PlacedKind::Picture:
            paintPicture(painter, item, rect);
            paintBorders(painter, rect, item.borders, item.lineWidthMm);
            break;
        case PlacedKind::Line:
            painter.setPen(linePen(item.lineWidthMm));
            painter.drawLine(rect.topLeft(), rect.bottomRight());
            break;
        }
    }
    painter.restore();
}

QImage renderPage(const PreparedReport &report, int pageIndex, double dpi)
{
    const QSizeF paper = report.page.paperSizeMm();
    QImage image(qMax(1, qRound(paper.width() / 25.4 * dpi)),
        qMax(1, qRound(paper.height() / 25.4 * dpi)), QImage::Format_RGB32);
    const int dotsPerMeter = qRound(dpi / 0.0254);
    image.setDotsPerMeterX(dotsPerMeter);
    image.setDotsPerMeterY(dotsPerMeter);
    image.fill(Qt::white);
    if (pageIndex < 0 || pageIndex >= report.pageCount())
        return image;
    QPainter painter(&image);
    paintPage(painter, report.pages[size_t(pageIndex)], image.logicalDpiX(), image.logicalDpiY());
    return image;
}

bool writePdf(const PreparedReport &report, const QString &path, const QString &title)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    {
        QPdfWriter writer(&file);
        writer.setResolution(int(referenceDpi));
        writer.setTitle(title);
        writer.setCreator(QStringLiteral("tarvik"));
        if (!writer.setPageLayout(deviceLayout(report.page)) || !paintAll(report, writer)) {
            file.cancelWriting();
            return false;
        }
    }
    return file.commit();
}

QStringList writePageImages(
    const PreparedReport &report, const QString &basePath, const QString &suffix, double dpi)
{
    QStringList written;
    for (int page = 0; page < report.pageCount(); ++page) {
        const QString path = QStringLiteral("%1_%2.%3").arg(basePath).arg(page + 1).arg(suffix);
        QSaveFile file(path);
        if (!file.open(QIODevice::WriteOnly))
            return {};
        QImageWriter writer(&file, suffix.toLatin1());
        if (!writer.write(renderPage(report, page, dpi)) || !file.commit())
            return {};
        written.append(path);
    }
    return written;
}

bool printReport(const PreparedReport &report, QPrinter &printer)
{
    printer.setFullPage(true);
    printer.setPageLayout(deviceLayout(report.page));
    return paintAll(report, printer);
}

void setSilentPrinterFactory(PrinterFactory factory)
{
    silentPrinterFactory() = std::move(factory);
}

bool printSilently(const PreparedReport &report, const QString &documentName)
{
    std::unique_ptr<QPrinter> printer = silentPrinterFactory()
        ? silentPrinterFactory()()
        : std::make_unique<QPrinter>(QPrinter::HighResolution);
    if (!printer || !printer->isValid())
        return false;
    if (!documentName.isEmpty())
        printer->setDocName(documentName);
    return printReport(report, *printer);
}

} // namespace report
