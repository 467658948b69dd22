// The Jet database writer, read back with the mdbtools programs as an independent reader.
#include "platform/sheet/mdbtablewriter.h"
#include "platform/text/decimal.h"
#include "tests/platform/sheet/sheettestsupport.h"
#include <QStandardPaths>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtEndian>
#include <gtest/gtest.h>

using namespace sheet;
using namespace sheettest;

namespace {

const QString nullMark = QStringLiteral("<null>");

bool haveReader()
{
    return !QStandardPaths::findExecutable(QStringLiteral("mdb-export")).isEmpty();
}

QString unescape(const QString &text)
{
    QString out;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] != u'\\' || i + 1 == text.size()) {
            out += text[i];
            continue;
        }
        const QChar next = text[++i];
        out += next == u't' ? QChar(u'\t')
            : next == u'n'  ? QChar(u'\n')
            : next == u'r'  ? QChar(u'\r')
                            : next;
    }
    return out;
}

// The table as mdb-export prints it: the header line, then a list of cells per row.
QList<QStringList> exported(const QString &path, const QString &table)
{
    const auto out = runProgram(QStringLiteral("mdb-export"),
        { QStringLiteral("-Q"), QStringLiteral("-e"), QStringLiteral("-d"), QStringLiteral("\t"),
            QStringLiteral("-0"), nullMark, QStringLiteral("-T"),
            QStringLiteral("%Y-%m-%d %H:%M:%S"), path, table });
    QList<QStringList> rows;
    if (!out)
        return rows;
    for (const QString &line : QString::fromUtf8(*out).split(u'\n', Qt::SkipEmptyParts)) {
        QStringList cells;
        for (const QString &cell : line.split(u'\t'))
            cells.append(unescape(cell));
        rows.append(cells);
    }
    return rows;
}

QStringList tables(const QString &path)
{
    const auto out = runProgram(QStringLiteral("mdb-tables"), { QStringLiteral("-1"), path });
    return out ? QString::fromUtf8(*out).split(u'\n', Qt::SkipEmptyParts) : QStringList();
}

QString schema(const QString &path)
{
    const auto out = runProgram(QStringLiteral("mdb-schema"), { path });
    return out ? QString::fromUtf8(*out) : QString();
}

// mdb-export prints doubles with 16 significant digits.
QString number(double value)
{
    return QString::number(value, 'g', 16);
}

QList<Column> mixedColumns()
{
    return {
        { QStringLiteral("编号"), ColumnKind::Text, 8 },
        { QStringLiteral("金额"), ColumnKind::Number, 12 },
        { QStringLiteral("日期"), ColumnKind::Date, 19 },
        { QStringLiteral("说明"), ColumnKind::Text, 0 },
    };
}

// Row i of a table whose size a test chooses: some memo values short, some long enough to
// span pages, some empty or null.
Row mixedRow(int i)
{
    QVariant memo;
    if (i % 7 == 1)
        memo = QString(5000 + i, QChar(0x4e00 + i % 500));
    else if (i % 7 == 2)
        memo = QStringLiteral("第%1行备注").arg(i);
    else if (i % 7 == 3)
        memo = QString();
    return { QStringLiteral("索赔%1").arg(i, 6, 10, QChar(u'0')), i * 1.25 - 100.0 / 3,
        QStringLiteral("2026-%1-15 08:%2:05")
            .arg(i % 12 + 1, 2, 10, QChar(u'0'))
            .arg(i % 60, 2, 10, QChar(u'0')),
        memo };
}

QStringList expectedCells(const Row &row)
{
    return { row[0].toString(), number(row[1].toDouble()), row[2].toString(),
        // mdb-export prints an empty value as it prints a null one.
        row[3].toString().isEmpty() ? nullMark : row[3].toString() };
}

class MdbTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!haveReader())
            GTEST_SKIP() << "mdbtools is not installed";
        ASSERT_TRUE(m_folder.isValid());
    }
    QString path(const QString &name) const { return m_folder.filePath(name); }

    QTemporaryDir m_folder;
};

} // namespace

TEST(MdbNames, AreCleanedCutAndKeptUnique)
{
    struct Case
    {
        QStringList titles;
        QStringList names;
    };
    const QString long70(70, u'名');
    const Case cases[] = {
        { { "索赔单号", "金额" }, { "索赔单号", "金额" } },
        { { "a.b!c`d[e]f", " 前后 " }, { "a_b_c_d_e_f", "前后" } },
        { { "Code", "CODE", "code" }, { "Code", "CODE_2", "code_3" } },
        { { "", " ", "金额" }, { "Field1", "Field2", "金额" } },
        { { long70, long70 }, { QString(64, u'名'), QString(62, u'名') + "_2" } },
    };
    for (const Case &c : cases)
        EXPECT_EQ(mdbColumnNames(c.titles), c.names) << c.titles.join(u'|').toStdString();
}

TEST(MdbRows, KeepAnEmptyTextApartFromANullOne)
{
    // The reader cannot tell them apart, so the row's null mask is checked here: a bit per
    // column, set for a value that is present.
    using namespace sheet::mdb;
    const Layout layout
        = layoutOf({ { "a", Type::Text, 20 }, { "b", Type::Double, 0 }, { "c", Type::Text, 20 } });
    const QByteArray row
        = encodeRow(layout, { QByteArray(), std::nullopt, utf16(QStringLiteral("配件")) });
    EXPECT_EQ(row.back(), char(0b101));
    // Column count, the fixed double, the variable text, its end, two offsets, their count.
    EXPECT_EQ(row.size(), 2 + 8 + 4 + 2 + 4 + 2 + 1);
}

TEST(MdbUsageMaps, AreInlineWhileTheBitsFitElseBitmapPages)
{
    using namespace sheet::mdb;
    struct Case
    {
        QList<std::uint32_t> pages;
        char type;
        int bitmapPages;
    };
    const Case cases[] = {
        { {}, 0, 0 }, { { 5, 6, 12 }, 0, 0 }, { { 5, 5 + 59 * 8 - 1 }, 0, 0 },
        { { 5, 5 + 59 * 8 }, 1, 1 }, { { 5, 40000, 70000 }, 1, 3 },
        { { 5, 70000 }, 1, 2 }, // the bitmap page between them has no page and is left out
    };
    for (const Case &c : cases) {
        QList<QByteArray> bitmaps;
        const QByteArray map = usageMap(c.pages, 100, &bitmaps);
        ASSERT_EQ(map[0], c.type);
        ASSERT_EQ(bitmaps.size(), c.bitmapPages);
        // Every page named, and only those: the bits read back through either kind.
        QList<std::uint32_t> named;
        if (c.type == 0) {
            const std::uint32_t start = qFromLittleEndian<std::uint32_t>(map.constData() + 1);
            for (int bit = 0; bit < (map.size() - 5) * 8; ++bit)
                if (map[5 + bit / 8] & (1 << (bit % 8)))
                    named.append(start + bit);
        } else {
            for (int k = 0; k < (map.size() - 1) / 4; ++k) {
                const auto page = qFromLittleEndian<std::uint32_t>(map.constData() + 1 + 4 * k);
                if (page == 0)
                    continue;
                const QByteArray &bitmap = bitmaps[page - 100];
                ASSERT_EQ(bitmap.size(), pageSize);
                EXPECT_EQ(bitmap[0], 0x05);
                for (int bit = 0; bit < (pageSize - 4) * 8; ++bit)
                    if (bitmap[4 + bit / 8] & (1 << (bit % 8)))
                        named.append(std::uint32_t(k * (pageSize - 4) * 8 + bit));
            }
        }
        EXPECT_EQ(named, c.pages);
    }
}

TEST_F(MdbTest, EveryRowReadsBackWhateverTheTableSize)
{
    // No rows, one row, and enough rows for many data pages, long values on pages of their
    // own and a page usage map that needs bitmap pages.
    for (const int count : { 0, 1, 2500 }) {
        const QString file = path(QStringLiteral("索赔清单%1.mdb").arg(count));
        MdbTableWriter writer(file);
        QList<Row> rows;
        for (int i = 0; i < count; ++i)
            rows.append(mixedRow(i));
        writeAll(writer, mixedColumns(), rows);
        if (count > 1) { // more pages than an inline usage map can name
            EXPECT_GT(QFileInfo(file).size(), 500 * 4096);
        }
        const QString table = QStringLiteral("索赔清单%1").arg(count);
        EXPECT_EQ(tables(file), QStringList { table });
        const QList<QStringList> back = exported(file, table);
        ASSERT_EQ(back.size(), count + 1) << count;
        EXPECT_EQ(back[0], (QStringList { "编号", "金额", "日期", "说明" }));
        for (int i = 0; i < count; ++i)
            ASSERT_EQ(back[i + 1], expectedCells(rows[i])) << "row " << i;
    }
}

TEST_F(MdbTest, SchemaNamesTheTypes)
{
    const QString file = path(QStringLiteral("types.mdb"));
    MdbTableWriter writer(file);
    writeAll(writer,
        { { "短文本", ColumnKind::Text, 255 }, { "长文本", ColumnKind::Text, 256 },
            { "数值", ColumnKind::Number }, { "日期", ColumnKind::Date } },
        {});
    const QString text = schema(file);
    for (const char *line : { "[短文本]\t\t\tText (255)", "[长文本]\t\t\tMemo/Hyperlink",
             "[数值]\t\t\tDouble", "[日期]\t\t\tDateTime" })
        EXPECT_TRUE(text.contains(QString::fromUtf8(line))) << line << "\n" << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("CREATE TABLE [types]")));
}

TEST_F(MdbTest, SampleTableReadsBackExactly)
{
    const QString file = path(QStringLiteral("sample.mdb"));
    MdbTableWriter writer(file);
    writeAll(writer, sampleColumns(), sampleRows());
    const QList<QStringList> back = exported(file, QStringLiteral("sample"));
    const QList<QStringList> expected = {
        { "编号", "配件名称", "金额", "数量", "日期", "备注" },
        { "000123", "前轮轴承", "1234.5", "3", "2026-12-15 00:00:00",
            "含\"引号\"，逗号,和\t制表符" },
        { "0042", "刹车片\r\n第二行", "-0.05", "0.1", nullMark, nullMark },
        { "A-7", nullMark, nullMark, nullMark, nullMark, "line one\nline two" },
    };
    EXPECT_EQ(back, expected);
    EXPECT_EQ(filesIn(m_folder.path()), QStringList { "sample.mdb" });
}

TEST_F(MdbTest, WideRowsTurnTheLastTextFieldsIntoMemos)
{
    // Twenty text fields of 255 characters cannot share a row of one page.
    QList<Column> columns;
    Row row;
    for (int i = 0; i < 20; ++i) {
        columns.append({ QStringLiteral("列%1").arg(i), ColumnKind::Text, 200 });
        row.append(QString(255, QChar(0x4e00 + i)));
    }
    const QString file = path(QStringLiteral("wide.mdb"));
    MdbTableWriter writer(file);
    writeAll(writer, columns, { row, row });
    const QString text = schema(file);
    EXPECT_TRUE(text.contains(QStringLiteral("[列0]\t\t\tText (255)")));
    EXPECT_TRUE(text.contains(QStringLiteral("[列19]\t\t\tMemo/Hyperlink")));
    const QList<QStringList> back = exported(file, QStringLiteral("wide"));
    ASSERT_EQ(back.size(), 3);
    QStringList cells;
    for (const QVariant &cell : row)
        cells.append(cell.toString());
    EXPECT_EQ(back[1], cells);
    EXPECT_EQ(back[2], cells);
}

TEST_F(MdbTest, ValuesAFieldCannotTakeFailTheTable)
{
    struct Case
    {
        Column column;
        QVariant cell;
        QString message;
    };
    const Case cases[] = {
        { { "金额", ColumnKind::Number }, QStringLiteral("12元"), "第2行【金额】不是数值：12元" },
        { { "日期", ColumnKind::Date }, QStringLiteral("15.12.2026"),
            "第2行【日期】不是日期：15.12.2026" },
        { { "名称", ColumnKind::Text, 20 }, QString(256, u'长'),
            "第2行【名称】的文本超过255个字符" },
    };
    for (const Case &c : cases) {
        const QString file = path(QStringLiteral("bad.mdb"));
        MdbTableWriter writer(file);
        ASSERT_TRUE(writer.begin({ c.column }));
        ASSERT_TRUE(writer.addRow({ QVariant() }));
        EXPECT_FALSE(writer.addRow({ c.cell }));
        EXPECT_FALSE(writer.finish());
        EXPECT_TRUE(writer.errorString().contains(c.message)) << writer.errorString().toStdString();
        EXPECT_TRUE(filesIn(m_folder.path()).isEmpty());
    }
}

TEST_F(MdbTest, DateTextsBecomeDateTimes)
{
    struct Case
    {
        const char *text;
        const char *read;
    };
    const Case cases[] = {
        { "2026-12-15", "2026-12-15 00:00:00" },
        { "2026-12-15 23:59:59", "2026-12-15 23:59:59" },
        { "2026-12-15 08:30", "2026-12-15 08:30:00" },
        { "2026/02/28 12:00:01", "2026-02-28 12:00:01" },
        { "2026/02/28", "2026-02-28 00:00:00" },
        { "2026-12-15T07:05:09", "2026-12-15 07:05:09" },
        { "1900-01-01", "1900-01-01 00:00:00" },
        { "1899-12-30 12:00:00", "1899-12-30 12:00:00" },
        { " 2026-12-15 ", "2026-12-15 00:00:00" },
        { "", "<null>" },
    };
    const QString file = path(QStringLiteral("dates.mdb"));
    MdbTableWriter writer(file);
    QList<Row> rows;
    for (const Case &c : cases)
        rows.append({ QString::fromUtf8(c.text) });
    writeAll(writer, { { "日期", ColumnKind::Date } }, rows);
    const QList<QStringList> back = exported(file, QStringLiteral("dates"));
    ASSERT_EQ(back.size(), std::size(cases) + 1);
    for (size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(back[i + 1], QStringList { QString::fromUtf8(cases[i].read) }) << cases[i].text;
}

TEST_F(MdbTest, DefinitionSpanningPagesReadsBack)
{
    // 255 columns with names of 64 characters need a table definition of several pages.
    QList<Column> columns;
    Row row;
    QStringList header;
    QStringList cells;
    for (int i = 0; i < 255; ++i) {
        const QString title = QStringLiteral("%1").arg(i, 3, 10, QChar(u'0')) + QString(61, u'列');
        const bool text = i % 2 == 0;
        columns.append({ title, text ? ColumnKind::Text : ColumnKind::Number, 10 });
        row.append(text ? QVariant(QStringLiteral("值%1").arg(i)) : QVariant(i + 0.5));
        header.append(title);
        cells.append(row.back().toString());
    }
    const QString file = path(QStringLiteral("columns.mdb"));
    MdbTableWriter writer(file);
    writeAll(writer, columns, { row });
    const QString text = schema(file);
    EXPECT_TRUE(text.contains(header.first() + QStringLiteral("]\t\t\tText (255)")));
    EXPECT_TRUE(text.contains(header.back() + QStringLiteral("]\t\t\tMemo/Hyperlink")));
    EXPECT_EQ(exported(file, QStringLiteral("columns")), (QList<QStringList> { header, cells }));

    MdbTableWriter tooMany(path(QStringLiteral("more.mdb")));
    EXPECT_FALSE(tooMany.begin(columns + QList<Column> { { QStringLiteral("多") } }));
    EXPECT_EQ(filesIn(m_folder.path()), QStringList { "columns.mdb" });
}
