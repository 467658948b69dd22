#include "platform/report/reporterror.h"
#include "platform/report/reporttemplate.h"
#include "platform/report/rowsource.h"
#include "tests/platform/report/reportfixtures.h"
#include "tests/support/testfolders.h"

#include <QDir>
#include <QFile>
#include <QImage>

#include <gtest/gtest.h>

using namespace report;

namespace {

// The sample template installed in the program's report folder, as the program finds
// its templates beside the executable.
void installSampleTemplate()
{
    const QString folder = testfolders::programFolder() + "/report";
    QDir().mkpath(folder);
    QFile::remove(folder + "/sample_materials.rmf");
    ASSERT_TRUE(QFile::copy(QStringLiteral(TARVIK_SOURCE_DIR "/report/sample_materials.rmf"),
        folder + "/sample_materials.rmf"));
}

TableRowSource materialRows(int count)
{
    TableRowSource rows({ "clh", "clmc", "cls", "clf" });
    for (int i = 1; i <= count; ++i)
        rows.addRow({ QStringLiteral("CL%1").arg(i, 4, 10, QLatin1Char('0')),
            QStringLiteral("制动蹄片总成"), i, 12.5 * i });
    return rows;
}

} // namespace

TEST(ReportTemplate, LoadsFromTheReportFolderAndLaysOutWithItsLinksAndVariables)
{
    installSampleTemplate();
    Report report = loadInstalledTemplate("sample_materials.rmf");
    EXPECT_EQ(report.variable("jedx"), "零元整"); // the template's default

    const TableRowSource settlements({ "结算编号" }, { { "JS202405001" } });
    const TableRowSource materials = materialRows(40);
    report.setDataLink("bjcjs", &settlements);
    report.setDataLink("spcl", &materials);
    report.setVariable("rq", "2024年05月07日");
    report.setVariable("cwgs", "澄岭汽车股份有限公司北苑售后分公司");
    report.setVariable("cls", "40");
    report.setVariable("JE", "10250");
    report.setDate(QDate(2024, 5, 7));
    report.setFieldFormatter([](const QVariant &value, const QString &format) {
        return format == "0.00" ? QString::number(value.toDouble(), 'f', 2) : value.toString();
    });
    QImage logo(80, 40, QImage::Format_RGB32);
    logo.fill(Qt::darkBlue);
    const QString logoFile = reportFolderFile("澄岭汽车股份有限公司北苑售后分公司.jpg");
    ASSERT_TRUE(logo.save(logoFile));
    EXPECT_TRUE(report.loadPictureFile("Picture1", logoFile));

    const PreparedReport prepared = report.prepare();
    ASSERT_EQ(prepared.pageCount(), 2);
    const PreparedPage &first = prepared.pages[0];
    EXPECT_EQ(first.itemNamed("heading")->text(), "索赔材料清单");
    EXPECT_TRUE(first.itemNamed("heading")->font.bold);
    EXPECT_EQ(first.itemNamed("jsbh")->text(), "JS202405001");
    EXPECT_EQ(first.itemNamed("rq")->text(), "2024年05月07日");
    EXPECT_EQ(first.itemNamed("pageno")->text(), "第1页 共2页");
    EXPECT_EQ(first.itemNamed("printed")->text(), "2024-05-07");
    EXPECT_EQ(first.itemNamed("Picture1")->picture.size(), QSize(80, 40));
    EXPECT_EQ(first.itemNamed("Picture1")->rectMm, QRectF(15, 12, 40, 20));
    EXPECT_EQ(first.itemNamed("hClh")->borders, unsigned(AllSides));

    // Margins 15/12 mm: header 22, title 24, column header 8, then rows of 7 mm down to
    // the page footer at 275 mm.
    const auto clh = first.itemsNamed("clh");
    ASSERT_EQ(clh.size(), 29u);
    EXPECT_EQ(clh[0]->rectMm, QRectF(15, 66, 40, 7));
    EXPECT_EQ(first.itemsNamed("clf")[1]->text(), "25.00");
    const PreparedPage &second = prepared.pages[1];
    EXPECT_EQ(second.itemsNamed("clh").size(), 11u);
    EXPECT_EQ(second.itemNamed("clh")->rectMm.top(), 42);
    EXPECT_EQ(second.itemNamed("je")->text(), "10250");
    EXPECT_EQ(second.itemNamed("itemCount")->text(), "40");
    EXPECT_EQ(second.itemNamed("pageno")->text(), "第2页 共2页");
}

TEST(ReportTemplate, RejectsBrokenTemplatesWithAReportError)
{
    const auto wrap = [](const char *bands, const char *links = "[\"rows\"]") {
        return QByteArray(R"({"version": 1, "links": )") + links + R"(, "bands": )" + bands + "}";
    };
    const QByteArray cases[] = {
        "{ not json",
        R"({"version": 2, "bands": []})",
        wrap(R"([{"kind": "middle"}])"),
        wrap(R"([{"kind": "title", "items": [{"kind": "barcode"}]}])"),
        wrap(R"([{"kind": "title", "items": [{"kind": "field", "link": "other", "field": "x"}]}])"),
        wrap(R"([{"kind": "title", "items": [{"kind": "field", "link": "rows"}]}])"),
        wrap(R"([{"kind": "detail", "link": "other"}])"),
        wrap(R"([{"kind": "groupHeader", "group": "nobody"}])"),
        wrap(R"([{"kind": "title"}, {"kind": "title"}])"),
        wrap(R"([{"kind": "title", "height": "tall"}])"),
        wrap(R"([{"kind": "title", "items": [{"kind": "text", "borders": "lx"}]}])"),
        wrap(R"([{"kind": "title", "items": [{"kind": "text", "align": "justify"}]}])"),
    };
    for (const QByteArray &json : cases) {
        SCOPED_TRACE(json.toStdString());
        EXPECT_THROW(parseTemplate(json), ReportError);
    }
    EXPECT_NO_THROW(parseTemplate(wrap(R"([{"kind": "detail", "link": "rows"}])")));
    EXPECT_THROW(loadInstalledTemplate("no_such_template.rmf"), ReportError);
}

TEST(ReportTemplate, ReadsGroupsPageSetupAndItemAttributes)
{
    const Report report = parseTemplate(R"({
        "version": 1,
        "page": {"paper": "custom", "width": 241, "height": 140, "orientation": "landscape",
                 "margins": {"left": 5, "top": 6, "right": 7, "bottom": 8}},
        "links": ["rows"],
        "groups": [{"name": "station", "field": "fwzh", "keepTogether": true}],
        "bands": [
          {"kind": "groupHeader", "group": "station", "height": 9, "items": [
            {"kind": "line", "name": "rule", "x": 1, "y": 2, "x2": 100, "y2": 2, "lineWidth": 0.5},
            {"kind": "text", "name": "memo", "text": "说明", "x": 1, "y": 3, "width": 50,
             "height": 5, "wrap": true, "grow": true, "borders": "tb",
             "font": {"family": "黑体", "size": 12, "bold": true},
             "align": "right", "valign": "bottom"},
            {"kind": "picture", "name": "Picture1", "fit": "stretch"}
          ]},
          {"kind": "pageHeader", "printOnFirstPage": false}
        ]})");
    const ReportDefinition &definition = report.definition();
    EXPECT_EQ(definition.page.paperSizeMm(), QSizeF(140, 241));
    EXPECT_EQ(definition.page.marginsMm, QMarginsF(5, 6, 7, 8));
    ASSERT_EQ(definition.groups.size(), 1u);
    EXPECT_EQ(definition.groups[0].field, "fwzh");
    EXPECT_TRUE(definition.groups[0].keepTogether);
    const ReportItem *rule = definition.findItem("rule");
    EXPECT_EQ(rule->kind, ItemKind::Line);
    EXPECT_EQ(rule->rectMm, QRectF(QPointF(1, 2), QPointF(100, 2)));
    EXPECT_EQ(rule->lineWidthMm, 0.5);
    const ReportItem *memo = definition.findItem("memo");
    EXPECT_TRUE(memo->wordWrap && memo->canGrow);
    EXPECT_EQ(memo->borders, unsigned(TopSide | BottomSide));
    EXPECT_EQ(memo->font, (FontSpec { "黑体", 12, true }));
    EXPECT_EQ(memo->alignment, Qt::AlignRight | Qt::AlignBottom);
    EXPECT_TRUE(report.hasPictureObject("Picture1"));
    EXPECT_EQ(definition.findItem("Picture1")->fit, PictureFit::Stretch);
    EXPECT_FALSE(definition.band(BandKind::PageHeader)->printOnFirstPage);
}

TEST(ReportTemplate, PicturesGoOnlyIntoNamedPictureObjects)
{
    Report report = parseTemplate(R"({"version": 1, "bands": [{"kind": "title", "items": [
        {"kind": "picture", "name": "Picture1"}, {"kind": "text", "name": "Memo1"}]}]})");
    const QString folder = testfolders::freshFolder("pictures");
    QFile broken(folder + "/broken.jpg");
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    broken.write("not a picture");
    broken.close();
    QImage picture(4, 4, QImage::Format_RGB32);
    picture.fill(Qt::red);
    ASSERT_TRUE(picture.save(folder + "/good.png"));

    EXPECT_FALSE(report.loadPictureFile("Picture1", folder + "/missing.jpg"));
    EXPECT_FALSE(report.loadPictureFile("Picture1", folder + "/broken.jpg"));
    EXPECT_FALSE(report.loadPictureFile("Memo1", folder + "/good.png"));
    EXPECT_FALSE(report.loadPictureFile("Picture2", folder + "/good.png"));
    EXPECT_TRUE(report.definition().findItem("Picture1")->picture.isNull());
    EXPECT_TRUE(report.loadPictureFile("Picture1", folder + "/good.png"));
    EXPECT_EQ(report.definition().findItem("Picture1")->picture.size(), QSize(4, 4));
    EXPECT_TRUE(report.setItemText("Memo1", "文字"));
    EXPECT_FALSE(report.setItemText("Picture1", "文字"));
}

TEST(ReportTemplate, ReportFolderFilesKeepOnlyTheFileName)
{
    const QString folder = testfolders::programFolder() + "/report/";
    struct Case
    {
        const char *name;
        QString path;
    };
    const Case cases[] = {
        { "总公司.jpg", folder + "总公司.jpg" },
        { "../总公司.jpg", folder + "总公司.jpg" },
        { "..\\..\\config.ini", folder + "config.ini" },
        { "/etc/passwd", folder + "passwd" },
        { "", QString() },
        { "..", QString() },
        { "sub/", QString() },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(reportFolderFile(QString::fromUtf8(c.name)), c.path);
    }
}
