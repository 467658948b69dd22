/*
 * Implements page geometry and band and item lookup for a report definition. The page setup
 * converts between its own millimetre fields and Qt's QPageLayout. Lookups scan in stored order
 * and answer the first match, and the const overloads delegate to the non-const ones.
 */
#include "platform/report/reportdefinition.h"

namespace report {

QSizeF PageSetup::paperSizeMm() const
{
    // Custom sizes are stored in portrait, so landscape only swaps the axes: A4 at 210 by 297
    // becomes 297 by 210.
    QSizeF size
        = paper == QPageSize::Custom ? customSizeMm : QPageSize::size(paper, QPageSize::Millimeter);
    if (orientation == QPageLayout::Landscape)
        size.transpose();
    return size;
}

QRectF PageSetup::printableRectMm() const
{
    const QSizeF size = paperSizeMm();
    // With A4 portrait and the default 10 mm margins, this gives a rectangle at 10, 10 of size 190
    // by 277.
    return QRectF(marginsMm.left(), marginsMm.top(),
        size.width() - marginsMm.left() - marginsMm.right(),
        size.height() - marginsMm.top() - marginsMm.bottom());
}

QPageLayout PageSetup::pageLayout() const
{
    const QPageSize size = paper == QPageSize::Custom
        ? QPageSize(customSizeMm, QPageSize::Millimeter)
        : QPageSize(paper);
    // Margins are the report's own: a printer's minimum margins must not move the layout.
    return QPageLayout(size, orientation, marginsMm, QPageLayout::Millimeter, QMarginsF());
}

PageSetup PageSetup::fromPageLayout(const QPageLayout &layout)
{
    PageSetup setup;
    setup.paper = layout.pageSize().id();
    // The size is copied only for custom paper; a standard paper keeps just its id.
    if (setup.paper == QPageSize::Custom)
        setup.customSizeMm = layout.pageSize().size(QPageSize::Millimeter);
    setup.orientation = layout.orientation();
    setup.marginsMm = layout.margins(QPageLayout::Millimeter);
    return setup;
}

bool ReportItem::isText() const
{
    switch (kind) {
    case ItemKind::Text:
    case ItemKind::Field:
    case ItemKind::Variable:
    case ItemKind::PageNumber:
    case ItemKind::Date:
        return true;
    case ItemKind::Line:
    case ItemKind::Frame:
    case ItemKind::Picture:
        return false;
    }
    // Reached only for a value outside the listed enumerators.
    return false;
}

Band *ReportDefinition::band(BandKind kind)
{
    for (Band &band : bands)
        if (band.kind == kind)
            return &band;
    return nullptr;
}

const Band *ReportDefinition::band(BandKind kind) const
{
    // The non-const lookup changes nothing, so the cast only lets both overloads share one scan.
    return const_cast<ReportDefinition *>(this)->band(kind);
}

const Band *ReportDefinition::groupBand(BandKind kind, const QString &group) const
{
    for (const Band &band : bands)
        if (band.kind == kind && band.group == group)
            return &band;
    return nullptr;
}

ReportItem &Band::addItem(
    ItemKind kind, const QString &name, const QRectF &rectMm, const FontSpec &font)
{
    ReportItem item;
    item.kind = kind;
    item.name = name;
    item.rectMm = rectMm;
    item.font = font;
    item.alignment = Qt::AlignLeft | Qt::AlignVCenter;
    items.push_back(std::move(item));
    // The reference points into the band's vector, so the next addItem on this band invalidates
    // it.
    return items.back();
}

Band &ReportDefinition::addBand(BandKind kind, double heightMm)
{
    Band band;
    band.kind = kind;
    band.heightMm = heightMm;
    bands.push_back(std::move(band));
    // Likewise, the next addBand invalidates this reference and every item reference into any
    // band.
    return bands.back();
}

ReportItem *ReportDefinition::findItem(const QString &name)
{
    // An empty name matches nothing, so unnamed items can never be found.
    if (name.isEmpty())
        return nullptr;
    for (Band &band : bands)
        for (ReportItem &item : band.items)
            if (item.name == name)
                return &item;
    return nullptr;
}

const ReportItem *ReportDefinition::findItem(const QString &name) const
{
    return const_cast<ReportDefinition *>(this)->findItem(name);
}

} // namespace report
