// The xlsx reader against the workbooks of our own xlsx writer and against hand-packed parts
// that writer never makes.
#include "platform/sheet/workbookreader.h"
#include "platform/sheet/xlstablewriter.h"
#include "platform/sheet/xlsxtablewriter.h"
#include "tests/platform/sheet/sheettestsupport.h"
#include "tests/support/testfolders.h"

#include <QDate>
#include <QFile>
#include <gtest/gtest.h>

using namespace sheet;
using namespace sheettest;

namespace {

// Packs the parts into a deflated zip with python's standard library.
void packParts(const QString &path, const QList<std::pair<QString, QString>> &parts)
{
    const auto python = pythonWith(QStringLiteral("zipfile"));
    ASSERT_TRUE(python.has_value());
    QStringList arguments { QStringLiteral("-c"),
        QStringLiteral(
            "import sys, zipfile\n"
            "z = zipfile.ZipFile(sys.argv[1], 'w', zipfile.ZIP_DEFLATED)\n"
            "for i in range(2, len(sys.argv), 2): z.writestr(sys.argv[i], sys.argv[i + 1])\n"
            "z.close()\n"),
        path };
    for (const auto &[name, content] : parts)
        arguments << name << content;
    ASSERT_TRUE(runProgram(*python, arguments).has_value());
}

const QString kMain = QStringLiteral("http://schemas.openxmlformats.org/spreadsheetml/2006/main");

} // namespace

TEST(XlsxReader, ReadsTheCellsAsTheXlsReaderReadsTheSameTable)
{
    const QString folder = testfolders::freshFolder("xlsx_reader_same");
    QList<Row> rows = sampleRows();
    rows.append({ QStringLiteral("12"), QStringLiteral("日期"), 20000.0, -3.0, QDate(2026, 12, 15),
        QString(300, u'长') });
    XlsTableWriter xls(folder + "/表.xls");
    writeAll(xls, sampleColumns(), rows);
    XlsxTableWriter xlsx(folder + "/表.xlsx");
    writeAll(xlsx, sampleColumns(), rows);

    QString error;
    const auto fromXls = readFirstSheet(folder + "/表.xls", error);
    ASSERT_TRUE(fromXls.has_value()) << error.toStdString();
    const auto fromXlsx = readFirstSheet(folder + "/表.xlsx", error);
    ASSERT_TRUE(fromXlsx.has_value()) << error.toStdString();
    ASSERT_EQ(fromXlsx->size(), 5);
    EXPECT_EQ(fromXlsx->at(4).at(4), QVariant(QStringLiteral("2026-12-15")));
    for (int r = 0; r < fromXls->size(); ++r)
        EXPECT_EQ(fromXlsx->at(r), fromXls->at(r)) << "row " << r;
}

TEST(XlsxReader, ReadsInlineAndRichTextsSparseRowsBooleansAndDateFormats)
{
    const QString path = testfolders::freshFolder("xlsx_reader_parts") + "/手工.xlsx";
    const QString sheet = QStringLiteral(
        "<worksheet xmlns=\"%1\"><sheetData>"
        "<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>编号</t></is></c>"
        "<c r=\"C1\" t=\"s\"><v>0</v></c></row>"
        "<row r=\"3\"><c r=\"B3\" t=\"b\"><v>1</v></c><c r=\"C3\" s=\"1\"><v>46371.5</v></c>"
        "<c r=\"D3\" s=\"2\"><v>0.25</v></c><c r=\"E3\" t=\"str\"><f>A1</f><v>编号</v></c>"
        "<c r=\"F3\" t=\"e\"><v>#N/A</v></c><c r=\"G3\" s=\"3\"><v>7.5</v></c></row>"
        "</sheetData></worksheet>")
                              .arg(kMain);
    packParts(path,
        { { "xl/workbook.xml",
              QStringLiteral("<workbook xmlns=\"%1\" xmlns:r=\"http://schemas.openxmlformats.org/"
                             "officeDocument/2006/relationships\"><sheets><sheet name=\"案例\" "
                             "sheetId=\"1\" r:id=\"rId7\"/></sheets></workbook>")
                  .arg(kMain) },
            { "xl/_rels/workbook.xml.rels",
                "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/"
                "relationships\"><Relationship Id=\"rId7\" Target=\"/xl/worksheets/a.xml\" "
                "Type=\"worksheet\"/></Relationships>" },
            { "xl/worksheets/a.xml", sheet },
            { "xl/sharedStrings.xml",
                QStringLiteral("<sst xmlns=\"%1\"><si><r><t>故障</t></r><r><t xml:space="
                               "\"preserve\">名称 </t></r><rPh><t>gu zhang</t></rPh></si></sst>")
                    .arg(kMain) },
            { "xl/styles.xml",
                QStringLiteral("<styleSheet xmlns=\"%1\"><numFmts count=\"2\"><numFmt numFmtId="
                               "\"164\" formatCode=\"yyyy&quot;年&quot;m&quot;月&quot;d&quot;日"
                               "&quot; hh:mm\"/><numFmt numFmtId=\"165\" formatCode=\"0.0&quot;"
                               "天&quot;\"/></numFmts><cellXfs count=\"4\"><xf numFmtId=\"0\"/>"
                               "<xf numFmtId=\"164\"/><xf numFmtId=\"21\"/><xf numFmtId=\"165\"/>"
                               "</cellXfs></styleSheet>")
                    .arg(kMain) } });

    QString error;
    const auto rows = readFirstSheet(path, error);
    ASSERT_TRUE(rows.has_value()) << error.toStdString();
    const QVariant empty;
    const QList<Row> expected {
        { QStringLiteral("编号"), empty, QStringLiteral("故障名称 "), empty, empty, empty, empty },
        Row(7),
        { empty, QStringLiteral("TRUE"), QStringLiteral("2026-12-15 12:00:00"),
            QStringLiteral("06:00:00"), QStringLiteral("编号"), QStringLiteral("#N/A"), 7.5 },
    };
    EXPECT_EQ(*rows, expected);
}

TEST(XlsxReader, RefusesDamagedArchivesWithTheFileNamed)
{
    const QString folder = testfolders::freshFolder("xlsx_reader_bad");
    QFile truncated(folder + "/半截.xlsx");
    ASSERT_TRUE(truncated.open(QIODevice::WriteOnly));
    truncated.write(QByteArray("PK\x03\x04", 4) + QByteArray(100, 'x'));
    truncated.close();
    const QString noSheet = folder + "/缺表.xlsx";
    packParts(noSheet, { { "xl/workbook.xml", "<workbook/>" } });

    for (const QString &path : { truncated.fileName(), noSheet }) {
        QString error;
        EXPECT_FALSE(readFirstSheet(path, error).has_value()) << path.toStdString();
        EXPECT_TRUE(error.contains(path.section(u'/', -1))) << error.toStdString();
    }
}
