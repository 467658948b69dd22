#pragma once

#include "tools/CodeBarPrint/labeljob.h"

#include <QString>

class QPainter;
class QPagedPaintDevice;

namespace labelrender {

// The bars of a Code 128 symbol of the text, as (start, width) pairs in modules from the
// left, and the symbol's width in modules; empty when the text cannot be encoded (libzint's
// reason in error).
struct Bars
{
    QList<QPair<double, double>> bars;
    double width = 0;
};
Bars code128(const QString &text, QString *error);

// One label on a painter whose unit is the millimetre: the barcode with its text below it,
// then the text items. A code that cannot be encoded is printed as text alone.
void paintLabel(QPainter &painter, const labeljob::Job &job, const labeljob::Settings &settings);

// The job's copies, one label a page, on a device already set to the label's page size.
bool printJob(QPagedPaintDevice &device, const labeljob::Job &job,
    const labeljob::Settings &settings, QString *error);

// Where the job goes: the next free label-NNN.pdf of the settings' folder, or the system's
// default printer. False with the reason when nothing was printed.
bool print(const labeljob::Job &job, const labeljob::Settings &settings, QString *error);

} // namespace labelrender
