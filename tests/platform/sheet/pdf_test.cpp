// The PDF writer, read back with poppler's command-line tools.
#include "platform/sheet/pdftablewriter.h"
#include "platform/text/decimal.h"
#include "tests/platform/sheet/sheettestsupport.h"
#include "tests/support/testfolders.h"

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
