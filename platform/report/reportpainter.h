#pragma once

#include "platform/report/preparedreport.h"

#include <QImage>
#include <QStringList>

#include <functional>
#include <memory>

class QPainter;
class QPrinter;

// The one painter back end of reports: the preview, printers, PDF files and pictures all
// draw prepared pages through paintPage.
namespace report {

// Draws a page on a painter whose origin is the top left corner of the paper, in the
// device's own units (logical resolution deviceDpiX x deviceDpiY).
void paintPage(QPainter &painter, const PreparedPage &page, double deviceDpiX, double deviceDpiY);

// A white picture of one page at dpi dots per inch.
QImage renderPage(const PreparedReport &report, int pageIndex, double dpi);

// Writes the report as a PDF file with its fonts embedded; the file is replaced only when
// complete. False when it cannot be written.
bool writePdf(const PreparedReport &report, const QString &path, const QString &title = {});

// Writes one picture per page, named base + "_" + page number + "." + suffix, where
// suffix ("png", "jpg", ...) picks the format. Returns the files written; empty when a
// file could not be written (the files written before it stay).
QStringList writePageImages(const PreparedReport &report, const QString &basePath,
    const QString &suffix, double dpi = 150.0);

// Prints every page on the printer as the report's page setup lays it out. False when
// the printer cannot be started.
bool printReport(const PreparedReport &report, QPrinter &printer);

// Silent printing goes to the printer this factory makes: the system's default printer
// unless replaced (tests make a PDF printer). An empty factory restores the default.
using PrinterFactory = std::function<std::unique_ptr<QPrinter>()>;
void setSilentPrinterFactory(PrinterFactory factory);

// Prints without a dialog. False when there is no printer or it cannot be started.
bool printSilently(const PreparedReport &report, const QString &documentName = {});

} // namespace report
