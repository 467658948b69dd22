/*
 * Tests Report::prepare, which lays a ReportDefinition out against bound row sources into
 * PreparedPages of PlacedItems, with positions in millimetres. Most cases use listDefinition on
 * 297 mm paper with 10 mm margins and check positions and page breaks by exact arithmetic. Other
 * cases build their own definitions for wrapping and growing memos, groups, keep-together and
 * first-page flags. Rows come from a TableRowSource bound with setDataLink, and results are looked
 * up by item name.
 */
#include "platform/report/report.h"
#include "platform/report/reporterror.h"
#include "platform/report/reportlayout.h"
#include "platform/report/rowsource.h"
#include "platform/report/textmetrics.h"
#include "tests/platform/report/reportfixtures.h"

#include <gtest/gtest.h>

using namespace report;
using namespace reporttest;

namespace {

// Produces one column, "code", holding C1 up to C<count> in order.
TableRowSource codeRows(int count)
{
    TableRowSource rows({ "code" });
    for (int i = 1; i <= count; ++i)
        rows.addRow({ QStringLiteral("C%1").arg(i) });
    return rows;
}

// Collects each placed item's text in the given order, so whole lists can be compared at once.
std::vector<QString> texts(const std::vector<const PlacedItem *> &items)
{
    std::vector<QString> result;
    for (const PlacedItem *item : items)
        result.push_back(item->text());
    return result;
}

} // namespace

TEST(ReportLayout, PlacesBandsBelowEachOtherAndTheFooterAtThePageBottom)
{
    const TableRowSource rows = codeRows(2);
    Report report(listDefinition());
    report.setDataLink("rows", &rows);
    const PreparedReport prepared = report.prepare();

    ASSERT_EQ(prepared.pageCount(), 1);
    const PreparedPage &page = prepared.pages[0];
    // Item rects are offset by the 10 mm left and top margins, so the header band starts at 10.
    EXPECT_EQ(page.itemNamed("header")->rectMm, QRectF(10, 10, 100, 8));
    // The title band starts at 20, below the 10 mm page header, so its item at (50, 2) lands at
    // (60, 22).
    EXPECT_EQ(page.itemNamed("title")->rectMm, QRectF(60, 22, 90, 12));
    // The column header follows the 20 mm title at 40. Detail rows start at 48 and step by the 6
    // mm band height.
    EXPECT_EQ(page.itemNamed("columns")->rectMm, QRectF(10, 40, 40, 8));
    const auto codes = page.itemsNamed("code");
    ASSERT_EQ(codes.size(), 2u);
    EXPECT_EQ(codes[0]->rectMm, QRectF(10, 48, 40, 6));
    EXPECT_EQ(codes[1]->rectMm, QRectF(10, 54, 40, 6));
    EXPECT_EQ(texts(codes), (std::vector<QString> { "C1", "C2" }));
    // The summary follows the last row: 54 + 6 = 60.
    EXPECT_EQ(page.itemNamed("summary")->rectMm.top(), 60);
    // 297 mm paper, 10 mm bottom margin, 10 mm footer band, item 2 mm into the band.
    EXPECT_EQ(page.itemNamed("pageno")->rectMm, QRectF(160, 279, 40, 6));
    EXPECT_EQ(page.itemNamed("pageno")->text(), "1 of 1");
}

// Page 1 holds 38 rows below the title and column header, later pages 41; the summary
// needs 10 mm more below the last row.
TEST(ReportLayout, BreaksPagesWhereTheNextBandNoLongerFits)
{
    struct Case
    {
        int rows;
        int pages;
    };
    // 36 rows end at 48 + 216 = 264, leaving room for the 10 mm summary above the footer at 277.
    // 37 rows end at 270, which pushes the summary to page 2. 77 rows leave 39 for page 2, ending
    // at 262. 78 rows leave 40, ending at 268, so the summary needs a third page.
    for (const Case &c : { Case { 0, 1 }, Case { 36, 1 }, Case { 37, 2 }, Case { 38, 2 },
             Case { 77, 2 }, Case { 78, 3 }, Case { 80, 3 } }) {
        SCOPED_TRACE(c.rows);
        const TableRowSource rows = codeRows(c.rows);
        Report report(listDefinition());
        report.setDataLink("rows", &rows);
        EXPECT_EQ(report.prepare().pageCount(), c.pages);
    }
}

TEST(ReportLayout, RepeatsHeadersOnEveryPageAndNumbersPagesOfTheTotal)
{
    const TableRowSource rows = codeRows(80);
    Report report(listDefinition());
    report.setDataLink("rows", &rows);
    const PreparedReport prepared = report.prepare();

    ASSERT_EQ(prepared.pageCount(), 3);
    // Rows on page 1 run from 48 to 277, and 229 / 6 gives 38. Later pages start rows at 28, and
    // 249 / 6 gives 41. The last of the 80 rows sits alone with the summary on page 3.
    const std::vector<int> rowsPerPage = { 38, 41, 1 };
    int printed = 0;
    for (int p = 0; p < 3; ++p) {
        SCOPED_TRACE(p);
        const PreparedPage &page = prepared.pages[size_t(p)];
        EXPECT_EQ(page.itemNamed("pageno")->text(), QStringLiteral("%1 of 3").arg(p + 1));
        EXPECT_EQ(page.itemsNamed("header").size(), 1u);
        EXPECT_EQ(page.itemsNamed("columns").size(), 1u);
        // The title prints on the first page only and the summary on the last page only.
        EXPECT_EQ(page.itemsNamed("title").size(), p == 0 ? 1u : 0u);
        EXPECT_EQ(page.itemsNamed("summary").size(), p == 2 ? 1u : 0u);
        const auto codes = page.itemsNamed("code");
        ASSERT_EQ(int(codes.size()), rowsPerPage[size_t(p)]);
        EXPECT_EQ(codes.front()->text(), QStringLiteral("C%1").arg(printed + 1));
        // No row reaches into the page footer.
        EXPECT_LE(codes.back()->rectMm.bottom(), 277.0);
        printed += int(codes.size());
    }
    // On later pages the column header sits right under the page header at 20, so rows start at
    // 28.
    EXPECT_EQ(prepared.pages[1].itemNamed("columns")->rectMm.top(), 20);
    EXPECT_EQ(prepared.pages[1].itemsNamed("code").front()->rectMm.top(), 28);
}

TEST(ReportLayout, MemoWrapsAndGrowsItsBandMovingItemsBelowAndStretchingItsFrame)
{
    const QString text
        = QStringLiteral("发动机怠速时抖动严重，更换点火线圈后故障排除，"
                         "经检查为线圈内部短路所致。The customer reported it twice.");
    ReportDefinition definition;
    Band &title = definition.addBand(BandKind::Title, 20);
    ReportItem frame;
    frame.kind = ItemKind::Frame;
    frame.name = "frame";
    frame.rectMm = QRectF(0, 0, 190, 20);
    frame.borders = AllSides;
    title.items.push_back(frame);
    title.items.push_back(memoItem("memo", QRectF(5, 2, 40, 6), text));
    title.items.push_back(textItem("below", QRectF(5, 10, 40, 6), "检查结果"));
    title.items.push_back(textItem("beside", QRectF(100, 2, 40, 6), "故障"));
    definition.addBand(BandKind::Summary, 5)
        .items.push_back(textItem("next", QRectF(0, 0, 40, 5), "下一段"));

    const PreparedReport prepared = Report(definition).prepare();
    const PreparedPage &page = prepared.pages.at(0);
    const PlacedItem *memo = page.itemNamed("memo");
    ASSERT_NE(memo, nullptr);
    ASSERT_GT(memo->lines.size(), 2);
    // Spaces are removed from both sides before comparing, so lines broken at a space still match.
    // Every other character must survive wrapping, in order.
    EXPECT_EQ(memo->lines.join(QString()).remove(' '), QString(text).remove(' '));
    // Each line must fit the item's width less padding on both sides, with 1e-6 allowed for
    // rounding.
    for (const QString &line : memo->lines)
        EXPECT_LE(textWidthMm(line, memo->font), 40 - 2 * textPaddingMm + 1e-6)
            << line.toStdString();

    const double grown = memo->lines.size() * memo->lineHeightMm + 2 * textPaddingMm;
    EXPECT_DOUBLE_EQ(memo->rectMm.height(), grown);
    // The growth is the height added beyond the memo's drawn 6 mm. Items below the memo in its
    // band move down by it, and the band and its frame stretch by it.
    const double growth = grown - 6;
    EXPECT_DOUBLE_EQ(page.itemNamed("below")->rectMm.top(), 10 + 10 + growth);
    // "beside" starts level with the memo, not below it, so it stays at the 10 mm margin plus its
    // own 2.
    EXPECT_DOUBLE_EQ(page.itemNamed("beside")->rectMm.top(), 10 + 2);
    EXPECT_DOUBLE_EQ(page.itemNamed("frame")->rectMm.height(), 20 + growth);
    // The next band starts after the title's 20 mm plus the growth.
    EXPECT_DOUBLE_EQ(page.itemNamed("next")->rectMm.top(), 10 + 20 + growth);
}

TEST(ReportLayout, LineFeedsBreakLinesAndAMemoWithoutGrowKeepsItsSize)
{
    ReportDefinition definition;
    // Both CRLF and LF break a line, and the CR is not kept in any line.
    ReportItem fixed = memoItem("fixed", QRectF(0, 0, 100, 5), "第一行\r\n第二行\n第三行");
    fixed.canGrow = false;
    definition.addBand(BandKind::Title, 5).items.push_back(fixed);
    const PreparedReport prepared = Report(definition).prepare();
    const PlacedItem *placed = prepared.pages.at(0).itemNamed("fixed");
    EXPECT_EQ(placed->lines, QStringList({ "第一行", "第二行", "第三行" }));
    // With canGrow off, the item keeps its 5 mm height even though it holds three lines.
    EXPECT_EQ(placed->rectMm.height(), 5);
}

TEST(ReportLayout, FieldsOutsideTheDetailsReadTheCurrentRow)
{
    // Two rows with columns sqdh and dyr; current row 1 is the second row, "A002".
    TableRowSource claims({ "sqdh", "dyr" }, { { "A001", "" }, { "A002", "" } });
    claims.setCurrentRow(1);
    ReportDefinition definition;
    // The item names link "claims" and field "SQDH", while the source is bound as "Claims" with
    // column "sqdh", so both lookups must ignore case.
    definition.addBand(BandKind::Title, 10)
        .items.push_back(fieldItem("sqdh", QRectF(0, 0, 40, 6), "claims", "SQDH"));
    Report report(definition);
    report.setDataLink("Claims", &claims);
    // The formatter receives each field value before it is placed; here it wraps the value in
    // brackets, giving "[A002]".
    report.setFieldFormatter([](const QVariant &value, const QString &) {
        return QStringLiteral("[%1]").arg(value.toString());
    });
    EXPECT_EQ(report.prepare().pages.at(0).itemNamed("sqdh")->text(), "[A002]");
}

TEST(ReportLayout, AFieldOnAnUnboundLinkIsAnError)
{
    ReportDefinition definition;
    definition.addBand(BandKind::Title, 10)
        .items.push_back(fieldItem("x", QRectF(0, 0, 40, 6), "missing", "x"));
    // prepare() must throw ReportError when an item's link has no bound source.
    EXPECT_THROW(Report(definition).prepare(), ReportError);
}

namespace {

// Detail rows grouped by station: header "gh" with the station, footer "gf".
ReportDefinition groupedDefinition(double detailHeight)
{
    ReportDefinition definition;
    // The "station" group keys on column fwzh, with no key function and keepTogether off.
    definition.groups.push_back({ "station", "fwzh", {}, false });
    Band &header = definition.addBand(BandKind::GroupHeader, 8);
    header.group = "station";
    header.items.push_back(fieldItem("gh", QRectF(0, 0, 60, 8), "rows", "fwzh"));
    Band &detail = definition.addBand(BandKind::Detail, detailHeight);
    detail.link = "rows";
    detail.items.push_back(fieldItem("code", QRectF(0, 0, 40, 6), "rows", "code"));
    Band &footer = definition.addBand(BandKind::GroupFooter, 6);
    footer.group = "station";
    footer.items.push_back(fieldItem("gf", QRectF(0, 0, 60, 6), "rows", "fwzh"));
    return definition;
}

std::vector<QString> bandSequence(const PreparedReport &prepared)
{
    std::vector<QString> sequence;
    // Each placed item becomes "name:text", page after page, so the sequence shows band order
    // across all pages.
    for (const PreparedPage &page : prepared.pages)
        for (const PlacedItem &item : page.items)
            sequence.push_back(item.name + ":" + item.text());
    return sequence;
}

} // namespace

TEST(ReportLayout, GroupHeadersAndFootersFrameEachRunOfEqualKeys)
{
    const TableRowSource rows(
        { "fwzh", "code" }, { { "S01", "1" }, { "S01", "2" }, { "S02", "3" } });
    Report report(groupedDefinition(6));
    report.setDataLink("rows", &rows);
    // A header prints before the first row of each run of equal fwzh, and a footer after the run's
    // last row.
    EXPECT_EQ(bandSequence(report.prepare()),
        (std::vector<QString> {
            "gh:S01", "code:1", "code:2", "gf:S01", "gh:S02", "code:3", "gf:S02" }));
}

TEST(ReportLayout, NestedGroupsAndAKeyExpression)
{
    const TableRowSource rows(
        { "fwzh", "code" }, { { "S01", "A1" }, { "S01", "B2" }, { "S02", "B3" } });
    ReportDefinition definition = groupedDefinition(6);
    // Inner group on the first letter of the code.
    definition.groups.push_back({ "letter", QString(), [](const RowSource &source, int row) {
                                     return source.value(row, "code").toString().left(1);
                                 } });
    Band &inner = definition.addBand(BandKind::GroupHeader, 5);
    inner.group = "letter";
    ReportItem letter = textItem("letter", QRectF(0, 0, 10, 5), "*");
    inner.items.push_back(letter);
    Report report(definition);
    report.setDataLink("rows", &rows);
    EXPECT_EQ(bandSequence(report.prepare()),
        (std::vector<QString> { "gh:S01", "letter:*", "code:A1", "letter:*", "code:B2", "gf:S01",
            "gh:S02", "letter:*", "code:B3", "gf:S02" }));
}

TEST(ReportLayout, AGroupHeaderNeverEndsAPageWithoutItsFirstRow)
{
    // The page ends at 287 mm (no page footer).
    TableRowSource rows({ "fwzh", "code" });
    for (int i = 0; i < 25; ++i)
        rows.addRow({ "S01", QString::number(i) });
    rows.addRow({ "S02", "last" });
    Report report(groupedDefinition(10));
    report.setDataLink("rows", &rows);
    const PreparedReport prepared = report.prepare();
    ASSERT_EQ(prepared.pageCount(), 2);
    // 10 + 8 + 250 + 6 = 274: room for 8 mm of header but not for header and row.
    EXPECT_EQ(prepared.pages[0].itemsNamed("gh").size(), 1u);
    // The S02 header moves to page 2 together with its first row and starts at the 10 mm top
    // margin.
    EXPECT_EQ(texts(prepared.pages[1].itemsNamed("gh")), std::vector<QString> { "S02" });
    EXPECT_EQ(prepared.pages[1].itemNamed("gh")->rectMm.top(), 10);
}

TEST(ReportLayout, AKeepTogetherGroupStartsANewPageWhenItFitsOnOne)
{
    TableRowSource rows({ "fwzh", "code" });
    for (int i = 0; i < 20; ++i)
        rows.addRow({ "S01", QString::number(i) });
    for (int i = 0; i < 5; ++i)
        rows.addRow({ "S02", QString::number(i) });
    for (const bool keep : { false, true }) {
        SCOPED_TRACE(keep);
        ReportDefinition definition = groupedDefinition(10);
        // Without keep, the S02 header and its 5 rows fit on page 1, since 224 + 8 + 50 = 282, and
        // only the footer moves on. With keep, the whole group moves to page 2.
        definition.groups[0].keepTogether = keep;
        Report report(definition);
        report.setDataLink("rows", &rows);
        const PreparedReport prepared = report.prepare();
        ASSERT_EQ(prepared.pageCount(), 2);
        // Group 1 ends at 10 + 8 + 200 + 6 = 224; group 2 needs 8 + 50 + 6 = 64 mm of the
        // 63 left above the bottom margin at 287: only its footer would move on.
        EXPECT_EQ(prepared.pages[0].itemsNamed("gh").size(), keep ? 1u : 2u);
        EXPECT_EQ(prepared.pages[1].itemsNamed("code").size(), keep ? 5u : 0u);
    }
}

TEST(ReportLayout, ABandTallerThanThePageIsCutAtTheFooter)
{
    ReportDefinition definition = listDefinition();
    // Removes the second band, which listDefinition adds as the title.
    definition.bands.erase(definition.bands.begin() + 1); // no title
    QString text;
    for (int i = 0; i < 200; ++i)
        text += QStringLiteral("第%1行\n").arg(i);
    definition.band(BandKind::Summary)
        ->items.push_back(memoItem("memo", QRectF(0, 0, 80, 5), text));
    const TableRowSource rows = codeRows(1);
    Report report(definition);
    report.setDataLink("rows", &rows);
    const PreparedReport prepared = report.prepare();
    ASSERT_EQ(prepared.pageCount(), 2);
    const PlacedItem *memo = prepared.pages[1].itemNamed("memo");
    ASSERT_NE(memo, nullptr);
    // The summary's memo moves to page 2 and still does not fit. It is cut where the page footer
    // begins, at 287 - 10 = 277, keeping its first lines and dropping the rest.
    EXPECT_EQ(memo->rectMm.bottom(), 277);
    EXPECT_LT(memo->lines.size(), 200);
    EXPECT_EQ(memo->lines.front(), "第0行");
    EXPECT_EQ(prepared.pages[1].itemNamed("pageno")->text(), "2 of 2");
}

TEST(ReportLayout, PageHeaderAndFooterCanSkipTheFirstPage)
{
    ReportDefinition definition = listDefinition();
    definition.band(BandKind::PageHeader)->printOnFirstPage = false;
    definition.band(BandKind::PageFooter)->printOnFirstPage = false;
    const TableRowSource rows = codeRows(60);
    Report report(definition);
    report.setDataLink("rows", &rows);
    const PreparedReport prepared = report.prepare();
    ASSERT_EQ(prepared.pageCount(), 2);
    EXPECT_EQ(prepared.pages[0].itemNamed("header"), nullptr);
    EXPECT_EQ(prepared.pages[0].itemNamed("pageno"), nullptr);
    // Without the page header, the title item sits at the 10 mm margin plus its own 2. Rows then
    // start at 12 - 2 + 20 + 8 = 38 and run to 287, and 249 / 6 gives 41.
    EXPECT_EQ(prepared.pages[0].itemNamed("title")->rectMm.top(), 12);
    // Without the footer the first page holds rows down to the bottom margin.
    EXPECT_EQ(prepared.pages[0].itemsNamed("code").size(), 41u);
    // Page 2 still counts the first page, so the number reads "2 of 2".
    EXPECT_EQ(prepared.pages[1].itemNamed("pageno")->text(), "2 of 2");
}

TEST(ReportLayout, StackedMemosPushEachOtherDownInsideOneFrame)
{
    // The claim sheet's two text blocks: the second moves down by the growth of the
    // first, and the frame around both stretches by both.
    const QString longText = QString("更换机油压力传感器，").repeated(12);
    ReportDefinition definition;
    Band &title = definition.addBand(BandKind::Title, 30);
    ReportItem frame;
    frame.kind = ItemKind::Frame;
    frame.name = "frame";
    frame.rectMm = QRectF(0, 0, 100, 30);
    frame.borders = AllSides;
    title.items.push_back(frame);
    title.items.push_back(memoItem("block1", QRectF(0, 5, 100, 6), longText));
    title.items.push_back(textItem("caption2", QRectF(0, 12, 30, 6), "检查结果"));
    title.items.push_back(memoItem("block2", QRectF(0, 18, 100, 6), longText));
    const PreparedReport prepared = Report(definition).prepare();
    const PreparedPage &page = prepared.pages.at(0);
    const PlacedItem *block1 = page.itemNamed("block1");
    const PlacedItem *block2 = page.itemNamed("block2");
    const double growth1 = block1->rectMm.height() - 6;
    const double growth2 = block2->rectMm.height() - 6;
    ASSERT_GT(growth1, 0);
    // The same text at the same width wraps to the same number of lines, so both memos grow alike.
    EXPECT_DOUBLE_EQ(growth1, growth2);
    EXPECT_DOUBLE_EQ(page.itemNamed("caption2")->rectMm.top(), 10 + 12 + growth1);
    // block2 moves by block1's growth only. The frame stretches by both growths, because block2's
    // growth also adds to the band.
    EXPECT_DOUBLE_EQ(block2->rectMm.top(), 10 + 18 + growth1);
    EXPECT_DOUBLE_EQ(page.itemNamed("frame")->rectMm.height(), 30 + growth1 + growth2);
}
