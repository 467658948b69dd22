// The PDF writer, read back with poppler's command-line tools.
#include "platform/sheet/pdftablewriter.h"
#include "platform/text/decimal.h"
#include "tests/platform/sheet/sheettestsupport.h"
#include "tests/support/testfolders.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

using namespace sheet;
using namespace sheettest;

namespace {

QStringList pagesOf(const QString &path)
{
    const std::optional<QByteArray> text = runProgram(QStringLiteral("pdftotext"),
        { QStringLiteral("-enc"), QStringLiteral("UTF-8"), path, QStringLiteral("-") });
    if (!text)
        return {};
    QStringList pages = QString::fromUtf8(*text).split(u'\f');
    if (!pages.isEmpty() && pages.last().trimmed().isEmpty())
        pages.removeLast();
    return pages;
}

} // namespace

TEST(PdfWriter, LongTableBreaksAcrossPagesUnderTheCaption)
{
    if (!runProgram(QStringLiteral("pdftotext"), { QStringLiteral("-v") }).has_value())
        GTEST_SKIP() << "pdftotext is not installed";
    const QString path = testfolders::freshFolder("pdf") + "/导出.PDF";
    QList<Row> rows = sampleRows();
    for (int i = 1; i <= 120; ++i)
        rows.append({ QStringLiteral("%1").arg(i, 6, 10, QLatin1Char('0')),
            QStringLiteral("配件%1").arg(i), QVariant::fromValue(Decimal(i * 125, 2)), double(i),
            QStringLiteral("2026-12-01"), QString() });
    PdfTableWriter writer(path);
    writeAll(writer, sampleColumns(), rows);

    const QStringList pages = pagesOf(path);
    ASSERT_GE(pages.size(), 2);
    for (const QString &page : pages) {
        EXPECT_TRUE(page.contains(QStringLiteral("编号")));
        EXPECT_TRUE(page.contains(QStringLiteral("配件名称")));
    }
    const QString all = pages.join(QString());
    for (const char *expected : { "000123", "前轮轴承", "1234.50", "刹车片", "第二行", "-0.05",
             "0.1", "000120", "配件120", "1.25", "150.00" })
        EXPECT_TRUE(all.contains(QString::fromUtf8(expected))) << expected;
    EXPECT_TRUE(pages.last().contains(QStringLiteral("000120")));

    const std::optional<QByteArray> fonts = runProgram(QStringLiteral("pdffonts"), { path });
    ASSERT_TRUE(fonts.has_value());
    const QList<QByteArray> lines = fonts->split('\n');
    bool embedded = false;
    for (const QByteArray &line : lines) {
        if (line.contains("WenQuanYi"))
            embedded = line.split(' ').contains("yes");
    }
    EXPECT_TRUE(embedded) << fonts->toStdString();
}

TEST(PdfWriter, EmptyTableIsOnePageWithTheCaption)
{
    if (!runProgram(QStringLiteral("pdftotext"), { QStringLiteral("-v") }).has_value())
        GTEST_SKIP() << "pdftotext is not installed";
    const QString path = testfolders::freshFolder("pdf_empty") + "/空.PDF";
    PdfTableWriter writer(path);
    writeAll(writer, sampleColumns(), {});
    const QStringList pages = pagesOf(path);
    ASSERT_EQ(pages.size(), 1);
    EXPECT_TRUE(pages[0].contains(QStringLiteral("备注")));
}

TEST(PdfWriter, WideTableGoesOnInBandsOfColumns)
{
    if (!runProgram(QStringLiteral("pdftotext"), { QStringLiteral("-v") }).has_value())
        GTEST_SKIP() << "pdftotext is not installed";
    const QString folder = testfolders::freshFolder("pdf_wide");
    const QString path = folder + "/宽表.PDF";
    QList<Column> columns;
    for (int c = 1; c <= 30; ++c)
        columns.append(
            { QStringLiteral("列%1").arg(c, 2, 10, QLatin1Char('0')), ColumnKind::Text, 20 });
    QList<Row> rows;
    for (int r = 1; r <= 5; ++r) {
        Row row;
        for (int c = 1; c <= 30; ++c)
            row.append(QStringLiteral("r%1c%2").arg(r).arg(c));
        rows.append(row);
    }
    PdfTableWriter writer(path);
    writeAll(writer, columns, rows);
    EXPECT_EQ(filesIn(folder), QStringList { QStringLiteral("宽表.PDF") })
        << "no scratch file left";

    const QStringList pages = pagesOf(path);
    ASSERT_GE(pages.size(), 3);
    EXPECT_TRUE(pages.first().contains(QStringLiteral("列01")));
    EXPECT_TRUE(pages.first().contains(QStringLiteral("r5c1")));
    EXPECT_FALSE(pages.first().contains(QStringLiteral("列30")));
    EXPECT_TRUE(pages.last().contains(QStringLiteral("列30")));
    EXPECT_TRUE(pages.last().contains(QStringLiteral("r5c30")));
    for (int r = 1; r <= 5; ++r) {
        for (int c = 1; c <= 30; ++c) {
            const QString cell = QStringLiteral("r%1c%2").arg(r).arg(c);
            // "r1c1" is also the start of "r1c10"; a cell counts once with its own end.
            const QRegularExpression own(
                QRegularExpression::escape(cell) + QStringLiteral("(?!\\d)"));
            int pagesWithCell = 0;
            for (const QString &page : pages)
                pagesWithCell += page.contains(own) ? 1 : 0;
            EXPECT_EQ(pagesWithCell, 1) << cell.toStdString();
        }
    }
}

TEST(PdfWriter, AbandonedWideTableLeavesNoScratchFile)
{
    const QString folder = testfolders::freshFolder("pdf_wide_abandoned");
    QList<Column> columns;
    for (int c = 1; c <= 30; ++c)
        columns.append({ QStringLiteral("列%1").arg(c), ColumnKind::Text, 20 });
    {
        PdfTableWriter writer(folder + "/宽表.PDF");
        ASSERT_TRUE(writer.begin(columns));
        ASSERT_TRUE(writer.addRow({ QStringLiteral("a") }));
        EXPECT_EQ(filesIn(folder).size(), 2) << "the document and the later bands' rows";
    }
    EXPECT_TRUE(filesIn(folder).isEmpty());
}
