// The export service's format list: which writer a file name's extension selects.
#include "core/services/exportformats.h"
#include "platform/dialogs/filefilter.h"

#include <gtest/gtest.h>

TEST(ExportFormats, TheExtensionIsTakenFromTheLastDotOfTheNameNotOfItsFolder)
{
    const struct
    {
        const char *fileName;
        const char *extension;
    } cases[] = {
        { "索赔查询.xls", ".xls" },
        { "a.tar.PDF", ".PDF" },
        { "folder.v1/name", "" },
        { "folder.v1/name.doc", ".doc" },
        { "name.", "." },
        { "", "" },
    };
    for (const auto &c : cases)
        EXPECT_EQ(exportExtension(QString::fromUtf8(c.fileName)), QString::fromUtf8(c.extension))
            << c.fileName;
}

TEST(ExportFormats, ExtensionsMatchExactlyWithTheirLetterCase)
{
    using sheet::Format;
    const struct
    {
        const char *extension;
        std::optional<ExportTarget> target;
        Format format;
    } cases[] = {
        { ".xls", ExportTarget::Writer, Format::Xls },
        { ".xlsx", ExportTarget::Writer, Format::Xlsx },
        { ".txt", ExportTarget::Writer, Format::Text },
        { ".xml", ExportTarget::Writer, Format::Xml },
        { ".html", ExportTarget::Writer, Format::Html },
        { ".DBF", ExportTarget::Writer, Format::Dbf },
        { ".PDF", ExportTarget::Writer, Format::Pdf },
        { ".doc", ExportTarget::Writer, Format::Rtf },
        { ".mdb", ExportTarget::Writer, Format::Mdb },
        { ".x", ExportTarget::Dialog, Format::Xls },
        { ".pdf", std::nullopt, Format::Xls },
        { ".dbf", std::nullopt, Format::Xls },
        { ".XLS", std::nullopt, Format::Xls },
        { ".htm", std::nullopt, Format::Xls },
        { ".xsl", std::nullopt, Format::Xls },
        { "", std::nullopt, Format::Xls },
    };
    for (const auto &c : cases) {
        const std::optional<ExportChoice> choice = exportChoiceFor(QString::fromUtf8(c.extension));
        ASSERT_EQ(choice.has_value(), c.target.has_value()) << c.extension;
        if (!choice)
            continue;
        EXPECT_EQ(choice->target, *c.target) << c.extension;
        if (choice->target == ExportTarget::Writer) {
            EXPECT_EQ(choice->format, c.format) << c.extension;
        }
    }
}

TEST(ExportFormats, TheListHasElevenEntriesAndTheDialogAppendsTheSelectedOnesExtension)
{
    const QList<FileFilterEntry> entries = parseFileFilter(exportFormatFilter);
    ASSERT_EQ(entries.size(), 11);
    EXPECT_EQ(
        entries[excelWorkbookEntry - 1].description, QStringLiteral("老版方式Excel文档(*.xls)"));
    const struct
    {
        const char *typed;
        int entry;
        const char *chosen;
    } cases[] = {
        { "零件", 1, "零件.xls" },
        { "零件", 2, "零件.xlsx" },
        { "零件", 3, "零件.xls" },
        { "零件", 4, "零件.txt" },
        { "零件", 5, "零件.html" },
        { "零件", 6, "零件.xml" },
        { "零件", 7, "零件.PDF" },
        { "零件", 8, "零件.DBF" },
        { "零件", 9, "零件.doc" },
        { "零件", 10, "零件.mdb" },
        { "零件", 11, "零件.x" },
        { "零件.pdf", 7, "零件.pdf" }, // a typed extension stays, whatever its case
        { "零件.txt", 3, "零件.txt" },
    };
    for (const auto &c : cases)
        EXPECT_EQ(
            withDefaultExtension(QString::fromUtf8(c.typed), entries, c.entry, QStringLiteral("*")),
            QString::fromUtf8(c.chosen))
            << c.typed << " entry " << c.entry;
}
