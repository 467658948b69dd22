// What every writer shares: the file appears only when the table is complete.
#include "platform/sheet/writerfactory.h"
#include "tests/platform/sheet/sheettestsupport.h"
#include "tests/support/testfolders.h"

#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

using namespace sheet;
using namespace sheettest;

namespace {

struct FormatCase
{
    const char *name;
    Format format;
    const char *fileName;
    // How the caption "配件名称" shows in the file's bytes; empty for compressed formats.
    QByteArray caption;
};

void PrintTo(const FormatCase &c, std::ostream *out)
{
    *out << c.name;
}

const FormatCase formats[] = {
    { "xls", Format::Xls, "表.xls", QByteArray("\x4D\x91\xF6\x4E\x0D\x54\xF0\x79", 8) },
    { "xlsx", Format::Xlsx, "表.xlsx", {} },
    { "txt", Format::Text, "表.txt", "\xC5\xE4\xBC\xFE\xC3\xFB\xB3\xC6" },
    { "html", Format::Html, "表.html", "<th>配件名称</th>" },
    { "xml", Format::Xml, "表.xml", "title=\"配件名称\"" },
    { "pdf", Format::Pdf, "表.PDF", {} },
    { "dbf", Format::Dbf, "表.DBF", "\xC5\xE4\xBC\xFE\xC3\xFB\xB3\xC6" },
    { "rtf", Format::Rtf, "表.doc", "{\\u-28339?\\u20214?\\u21517?\\u31216?}" },
    { "mdb", Format::Mdb, "表.mdb", QByteArray("\x4D\x91\xF6\x4E\x0D\x54\xF0\x79", 8) },
};

class EveryWriter : public ::testing::TestWithParam<FormatCase>
{
protected:
    void SetUp() override
    {
        m_folder = testfolders::freshFolder(QStringLiteral("writer_") + GetParam().name);
        m_target = m_folder + "/" + QString::fromUtf8(GetParam().fileName);
    }

    void writeOld()
    {
        QFile old(m_target);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("old");
    }

    QByteArray targetContent() const
    {
        QFile file(m_target);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    QString m_folder;
    QString m_target;
};

} // namespace

TEST_P(EveryWriter, CompleteTableReplacesTheTargetAndLeavesNothingElse)
{
    writeOld();
    const QFile::Permissions newFile = QFileInfo(m_target).permissions();
    auto writer = makeWriter(GetParam().format, m_target);
    writeAll(*writer, sampleColumns(), sampleRows());
    EXPECT_EQ(filesIn(m_folder), QStringList { QString::fromUtf8(GetParam().fileName) });
    EXPECT_GT(targetContent().size(), 3);
    EXPECT_EQ(QFileInfo(m_target).permissions(), newFile) << "as any new file, not private";
}

TEST_P(EveryWriter, EmptyTableStillHasItsCaption)
{
    auto writer = makeWriter(GetParam().format, m_target);
    writeAll(*writer, sampleColumns(), {});
    const QByteArray content = targetContent();
    EXPECT_FALSE(content.isEmpty());
    if (!GetParam().caption.isEmpty()) {
        EXPECT_TRUE(content.contains(GetParam().caption));
    }
}

TEST_P(EveryWriter, AbandonedTableLeavesTheFolderAsItWas)
{
    writeOld();
    {
        auto writer = makeWriter(GetParam().format, m_target);
        ASSERT_TRUE(writer->begin(sampleColumns()));
        ASSERT_TRUE(writer->addRow(sampleRows()[0]));
    }
    EXPECT_EQ(filesIn(m_folder), QStringList { QString::fromUtf8(GetParam().fileName) });
    EXPECT_EQ(targetContent(), QByteArray("old"));
}

TEST_P(EveryWriter, MissingFolderIsReportedAndWritesNothing)
{
    const QString target = m_folder + "/missing/" + QString::fromUtf8(GetParam().fileName);
    auto writer = makeWriter(GetParam().format, target);
    EXPECT_FALSE(writer->begin(sampleColumns()));
    EXPECT_TRUE(writer->errorString().contains(QStringLiteral("missing")))
        << writer->errorString().toStdString();
    EXPECT_FALSE(writer->addRow(sampleRows()[0]));
    EXPECT_FALSE(writer->finish());
    EXPECT_TRUE(filesIn(m_folder).isEmpty());
}

TEST_P(EveryWriter, RowsShorterOrLongerThanTheColumnsAreFitted)
{
    auto writer = makeWriter(GetParam().format, m_target);
    ASSERT_TRUE(writer->begin(sampleColumns()));
    EXPECT_TRUE(writer->addRow({ QStringLiteral("only one") }));
    Row tooLong = sampleRows()[0];
    tooLong.append(QStringLiteral("extra"));
    EXPECT_TRUE(writer->addRow(tooLong));
    EXPECT_TRUE(writer->finish()) << writer->errorString().toStdString();
}

TEST_P(EveryWriter, CallsOutOfOrderFail)
{
    auto writer = makeWriter(GetParam().format, m_target);
    EXPECT_FALSE(writer->addRow(sampleRows()[0]));
    EXPECT_FALSE(writer->errorString().isEmpty());
    EXPECT_FALSE(writer->finish());
    EXPECT_TRUE(filesIn(m_folder).isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Formats, EveryWriter, ::testing::ValuesIn(formats),
    [](const auto &info) { return std::string(info.param.name); });
