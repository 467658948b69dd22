#pragma once

#include <QImage>
#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPointF>
#include <QRectF>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

// What a report looks like: page setup, bands and the items on them. Every length is in
// millimetres; item positions are relative to the top left corner of their band, bands
// are as wide as the printable width of the page. The layout pass (reportlayout.h) turns a
// definition and its bound data (report.h) into pages of placed items.
namespace report {

struct PageSetup
{
    QPageSize::PageSizeId paper = QPageSize::A4;
    // Used when paper is QPageSize::Custom, in portrait orientation.
    QSizeF customSizeMm;
    QPageLayout::Orientation orientation = QPageLayout::Portrait;
    // left, top, right, bottom
    QMarginsF marginsMm { 10, 10, 10, 10 };

    // Paper size in the chosen orientation.
    QSizeF paperSizeMm() const;
    QRectF printableRectMm() const;
    QPageLayout pageLayout() const;
    static PageSetup fromPageLayout(const QPageLayout &layout);
};

struct FontSpec
{
    QString family = QStringLiteral("宋体");
    double pointSize = 10.0;
    bool bold = false;

    bool operator==(const FontSpec &) const = default;
};

// Sides of a box that get a border line.
enum Side : unsigned {
    NoSides = 0,
    LeftSide = 1,
    TopSide = 2,
    RightSide = 4,
    BottomSide = 8,
    AllSides = 15
};

enum class ItemKind {
    Text, // fixed text; a memo when wordWrap is set
    Field, // the value of a field of a data link, through the display format hook
    Variable, // the value of a report variable
    PageNumber, // format with %1 = page number and %2 = page count
    Date, // the computer's date in a QDate format
    Line,
    Frame, // a box; its sides are the item's borders
    Picture,
};

enum class PictureFit {
    Stretch, // fill the box, ignoring the picture's proportions
    KeepAspect, // as large as fits, centred
    Clip, // natural size at the picture's resolution, cut at the box
};

struct ReportItem
{
    ItemKind kind = ItemKind::Text;
    QString name; // object name that code and templates use to find the item
    QRectF
        rectMm; // within the band; for a line, its start is the top left, its end the bottom right
    // Text, format and data.
    QString text; // Text: the text; PageNumber and Date: the format
    QString link; // Field: data link name
    QString field; // Field: field name; Variable: variable name
    QString format; // Field: display format handed to the format hook
    FontSpec font;
    Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignTop;
    bool wordWrap = false; // break lines at the box width
    bool canGrow = false; // grow the box (and its band) to show every line
    // Borders: sides and line width (also the width of a Line).
    unsigned borders = NoSides;
    double lineWidthMm = 0.2;
    // Picture.
    QImage picture;
    PictureFit fit = PictureFit::KeepAspect;

    bool isText() const;
};

enum class BandKind {
    PageHeader,
    Title, // once, at the top of the first page
    ColumnHeader, // before the first detail row and at the top of each page of detail rows
    GroupHeader,
    Detail, // once per row of its data link, or once without a link
    GroupFooter,
    Summary, // once, after the last detail row
    PageFooter, // at the bottom of every page
};

struct Band
{
    BandKind kind = BandKind::Detail;
    QString name;
    double heightMm = 10.0;
    QString link; // Detail: the data link whose rows it prints
    QString group; // GroupHeader and GroupFooter: the group name
    bool printOnFirstPage = true; // PageHeader and PageFooter
    std::vector<ReportItem> items;

    // Appends an item of the kind, name, place and font, its text left-aligned and centred
    // vertically, and answers it for the rest of its settings.
    ReportItem &addItem(
        ItemKind kind, const QString &name, const QRectF &rectMm, const FontSpec &font);
};

class RowSource;

// Rows whose key is equal (compared as text) belong to one group.
using GroupKey = std::function<QString(const RowSource &rows, int row)>;

struct GroupDef
{
    QString name;
    QString field; // the key is this field's text, unless key is set
    GroupKey key; // an expression over the detail row
    // Start the group on a new page when the whole group would fit on one but not on
    // the rest of the current page.
    bool keepTogether = false;
};

struct ReportDefinition
{
    PageSetup page;
    // Groups, outermost first; their bands name them.
    std::vector<GroupDef> groups;
    std::vector<Band> bands;

    Band *band(BandKind kind);
    const Band *band(BandKind kind) const;
    const Band *groupBand(BandKind kind, const QString &group) const;
    Band &addBand(BandKind kind, double heightMm);

    // The first item with this object name in any band.
    ReportItem *findItem(const QString &name);
    const ReportItem *findItem(const QString &name) const;
};

} // namespace report
