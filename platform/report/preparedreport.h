#pragma once

#include "platform/report/reportdefinition.h"

#include <QImage>
#include <QRectF>
#include <QStringList>

#include <vector>

// The result of the layout pass: pages of items placed in page coordinates (millimetres
// from the top left corner of the paper). Preview, printing, PDF and the exports all draw
// or write these, so what a test checks here is what every back end shows.
namespace report {

enum class PlacedKind { Text, Line, Box, Picture };

struct PlacedItem
{
    PlacedKind kind = PlacedKind::Text;
    QString name; // the object name of the item it came from
    BandKind band = BandKind::Detail;
    QRectF rectMm; // for a line: from the top left to the bottom right corner
    // Text: one entry per printed line, already broken at the box width.
    QStringList lines;
    double lineHeightMm = 0.0;
    FontSpec font;
    Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignTop;
    unsigned borders = NoSides;
    double lineWidthMm = 0.2;
    QImage picture;
    PictureFit fit = PictureFit::KeepAspect;

    QString text() const { return lines.join(QLatin1Char('\n')); }
};

struct PreparedPage
{
    std::vector<PlacedItem> items;

    // Items of one object name, in the order placed (a detail field gives one per row).
    std::vector<const PlacedItem *> itemsNamed(const QString &name) const;
    const PlacedItem *itemNamed(const QString &name) const;
};

struct PreparedReport
{
    PageSetup page;
    std::vector<PreparedPage> pages;

    int pageCount() const { return int(pages.size()); }
};

} // namespace report
