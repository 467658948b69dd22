#pragma once

#include "platform/report/reportdefinition.h"

#include <QFont>
#include <QString>

// Fonts of reports. Text is measured at a fixed reference resolution and drawn with a
// painter scaled from those reference units to the device, so that line breaks and
// positions are the same on screen, on paper and in a PDF.
namespace report {

inline constexpr double referenceDpi = 1200.0;

inline double mmToReference(double mm)
{
    return mm * referenceDpi / 25.4;
}
inline double referenceToMm(double units)
{
    return units * 25.4 / referenceDpi;
}

// The installed family that draws a report font family. The Chinese families the
// layouts name (宋体, 黑体) are not installed on every system; they map to the
// installed CJK font, so that Chinese text renders and embeds in PDF files.
QString installedFamily(const QString &family);

// The font for measuring at the reference resolution.
QFont referenceFont(const FontSpec &spec);
// The font for drawing on a device of logical resolution deviceDpi with a painter
// scaled by deviceDpi / referenceDpi.
QFont deviceFont(const FontSpec &spec, double deviceDpi);

} // namespace report
