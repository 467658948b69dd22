// The delimited text, HTML, XML and RTF writers.
#include "platform/sheet/htmltablewriter.h"
#include "platform/sheet/rtftablewriter.h"
#include "platform/sheet/texttablewriter.h"
#include "platform/sheet/xmltablewriter.h"
#include "platform/text/gbk.h"
#include "tests/platform/sheet/sheettestsupport.h"
#include "tests/support/testfolders.h"

#include <QFile>
#include <QRegularExpression>
#include <QXmlStreamReader>
#include <gtest/gtest.h>

using namespace sheet;
using namespace sheettest;

namespace {

QByteArray contentOf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

struct TextCase
{
    const char *name;
    TextOptions options;
    QString expected;
};

void PrintTo(const TextCase &c, std::ostream *out)
{
    *out << c.name;
}

class TextWriter : public ::testing::TestWithParam<TextCase>
{
};

} // namespace

TEST_P(TextWriter, WritesCaptionAndRowsWithCrLf)
{
    const QString path
        = testfolders::freshFolder(QStringLiteral("txt_") + GetParam().name) + "/导出.txt";
    TextTableWriter writer(path, GetParam().options);
    writeAll(writer, sampleColumns(), sampleRows());
    const QByteArray bytes = contentOf(path);
    const QString written = GetParam().options.encoding == TextOptions::Encoding::Utf8
        ? QString::fromUtf8(bytes)
        : text::fromGbk(bytes);
    EXPECT_EQ(written, GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Options, TextWriter,
    ::testing::Values(
        // As exported by default: nothing quoted, so separators and breaks inside values
        // stay as they are.
        TextCase { "plain", TextOptions(),
            QStringLiteral("编号,配件名称,金额,数量,日期,备注\r\n"
                           "000123,前轮轴承,1234.50,3,2026-12-15,含\"引号\"，逗号,和\t制表符\r\n"
                           "0042,刹车片\r\n第二行,-0.05,0.1,,\r\n"
                           "A-7,,,,,line one\nline two\r\n") },
        TextCase { "quoted",
            TextOptions { QStringLiteral(","), u'"', TextOptions::Encoding::CodePage936, true },
            QStringLiteral(
                "编号,配件名称,金额,数量,日期,备注\r\n"
                "000123,前轮轴承,1234.50,3,2026-12-15,\"含\"\"引号\"\"，逗号,和\t制表符\"\r\n"
                "0042,\"刹车片\r\n第二行\",-0.05,0.1,,\r\n"
                "A-7,,,,,\"line one\nline two\"\r\n") },
        TextCase { "tabs_utf8_nocaption",
            TextOptions { QStringLiteral("\t"), QChar(), TextOptions::Encoding::Utf8, false },
            QStringLiteral(
                "000123\t前轮轴承\t1234.50\t3\t2026-12-15\t含\"引号\"，逗号,和\t制表符\r\n"
                "0042\t刹车片\r\n第二行\t-0.05\t0.1\t\t\r\n"
                "A-7\t\t\t\t\tline one\nline two\r\n") }),
    [](const auto &info) { return std::string(info.param.name); });

TEST(TextWriter, CodePage936BytesAreWritten)
{
    const QString path = testfolders::freshFolder("txt_bytes") + "/gbk.txt";
    TextTableWriter writer(path);
    writeAll(writer, { { QStringLiteral("编号") } }, { { QStringLiteral("€中") } });
    EXPECT_EQ(contentOf(path), QByteArray("\xB1\xE0\xBA\xC5\r\n\x80\xD6\xD0\r\n"));
}

TEST(HtmlWriter, ColoursCaptionRowsAndEscapesTexts)
{
    const QString path = testfolders::freshFolder("html") + "/索赔查询.html";
    HtmlTableWriter writer(path);
    writeAll(writer, sampleColumns(), sampleRows());
    const QString html = QString::fromUtf8(contentOf(path));
    EXPECT_TRUE(html.contains(QStringLiteral("charset=utf-8")));
    EXPECT_TRUE(html.contains(QStringLiteral("<title>索赔查询</title>")));
    EXPECT_TRUE(
        html.contains(QStringLiteral("<table border=\"1\" cellspacing=\"0\" cellpadding=\"2\" "
                                     "bgcolor=\"#C0C0C0\" style=\"color:#000000\">")));
    EXPECT_TRUE(
        html.contains(QStringLiteral("<tr bgcolor=\"#008080\"><th>编号</th><th>配件名称</th>")));
    const QStringList rows = html.split(QStringLiteral("\r\n")).filter(QStringLiteral("<td"));
    ASSERT_EQ(rows.size(), 3);
    EXPECT_TRUE(rows[0].startsWith(QStringLiteral("<tr bgcolor=\"#C0C0C0\"><td>000123</td>")));
    EXPECT_TRUE(rows[0].contains(QStringLiteral("<td align=\"right\">1234.50</td>")));
    EXPECT_TRUE(rows[0].contains(QStringLiteral("含&quot;引号&quot;，逗号,和\t制表符")));
    EXPECT_TRUE(rows[1].startsWith(QStringLiteral("<tr bgcolor=\"#FFFFFF\">")));
    EXPECT_TRUE(rows[1].contains(QStringLiteral("<td>刹车片<br>第二行</td>")));
    EXPECT_TRUE(rows[2].startsWith(QStringLiteral("<tr bgcolor=\"#C0C0C0\">")));
}

TEST(XmlWriter, ReadsBackWithEveryCellAndItsType)
{
    const QString path = testfolders::freshFolder("xml") + "/导出.xml";
    XmlTableWriter writer(path);
    QList<Row> rows = sampleRows();
    rows.append({ QStringLiteral("<&>"), QStringLiteral("a\rb"), QVariant(), QVariant(), QVariant(),
        QStringLiteral("  spaced  ") });
    writeAll(writer, sampleColumns(), rows);

    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QXmlStreamReader xml(&file);
    QList<QStringList> columnAttributes;
    QList<QList<QVariant>> cells;
    QStringList types;
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (xml.name() == u"column") {
            const auto a = xml.attributes();
            columnAttributes.append({ a.value("title").toString(), a.value("kind").toString(),
                a.value("width").toString(), a.value("alignment").toString(),
                a.value("decimals").toString() });
        } else if (xml.name() == u"row") {
            cells.append(QList<QVariant>());
        } else if (xml.name() == u"cell") {
            const bool null = xml.attributes().value("null") == u"true";
            types.append(xml.attributes().value("type").toString());
            const QString text = xml.readElementText();
            cells.last().append(null ? QVariant() : QVariant(text));
        }
    }
    ASSERT_FALSE(xml.hasError()) << xml.errorString().toStdString() << " at line "
                                 << xml.lineNumber();
    ASSERT_EQ(columnAttributes.size(), 6);
    EXPECT_EQ(columnAttributes[0], (QStringList { "编号", "text", "8", "left", "" }));
    EXPECT_EQ(columnAttributes[2], (QStringList { "金额", "number", "12", "right", "2" }));
    EXPECT_EQ(columnAttributes[4], (QStringList { "日期", "date", "10", "left", "" }));
    ASSERT_EQ(cells.size(), 4);
    for (const QList<QVariant> &row : cells)
        EXPECT_EQ(row.size(), 6);
    EXPECT_EQ(cells[0][0], QVariant(QStringLiteral("000123")));
    EXPECT_EQ(cells[0][2], QVariant(QStringLiteral("1234.50")));
    EXPECT_EQ(types[2], QStringLiteral("number"));
    EXPECT_EQ(cells[0][5], QVariant(QStringLiteral("含\"引号\"，逗号,和\t制表符")));
    EXPECT_EQ(cells[1][1], QVariant(QStringLiteral("刹车片\r\n第二行")));
    EXPECT_EQ(cells[1][4], QVariant(QString())) << "an empty text is no null";
    EXPECT_FALSE(cells[1][5].isValid());
    EXPECT_EQ(cells[3][0], QVariant(QStringLiteral("<&>")));
    EXPECT_EQ(cells[3][1], QVariant(QStringLiteral("a\rb")));
    EXPECT_EQ(cells[3][5], QVariant(QStringLiteral("  spaced  ")));
}

TEST(XmlWriter, ControlCharacterXmlCannotCarryFailsNamingTheCell)
{
    const QString folder = testfolders::freshFolder("xml_control");
    XmlTableWriter writer(folder + "/导出.xml");
    ASSERT_TRUE(writer.begin(sampleColumns()));
    EXPECT_TRUE(writer.addRow(sampleRows()[0]));
    EXPECT_FALSE(writer.addRow({ QStringLiteral("a\x01b") }));
    EXPECT_TRUE(writer.errorString().contains(QStringLiteral("第2行【编号】")))
        << writer.errorString().toStdString();
    EXPECT_FALSE(writer.finish());
    EXPECT_TRUE(filesIn(folder).isEmpty());
}

TEST(RtfWriter, EscapesControlWordsAndCharacters)
{
    struct Case
    {
        QString text;
        QByteArray rtf;
    };
    const Case cases[] = {
        { QStringLiteral("plain"), "plain" },
        { QStringLiteral("a\\b{c}"), "a\\\\b\\{c\\}" },
        { QStringLiteral("x\r\ny\nz\tw"), "x\\line y\\line z\\tab w" },
        { QStringLiteral("编号"), "{\\u32534?\\u21495?}" },
        { QStringLiteral("含\"引号\"x"), "{\\u21547?}\"{\\u24341?\\u21495?}\"x" },
        { QStringLiteral("\uFF01"), "{\\u-255?}" },
        { QString::fromUcs4(U"\U0001F600"), "{\\u-10179?\\u-8704?}" },
    };
    for (const Case &c : cases)
        EXPECT_EQ(rtfEscaped(c.text), c.rtf) << c.text.toStdString();
}

TEST(RtfWriter, UnrtfReadsTheTable)
{
    const QString path = testfolders::freshFolder("rtf") + "/导出.doc";
    RtfTableWriter writer(path);
    writeAll(writer, sampleColumns(), sampleRows());
    const QByteArray rtf = contentOf(path);
    EXPECT_TRUE(rtf.startsWith("{\\rtf1\\ansi\\ansicpg936"));
    EXPECT_TRUE(rtf.contains("{\\fonttbl{\\f0\\fnil\\fcharset134 \\'cb\\'ce\\'cc\\'e5;}}"))
        << "宋体";
    EXPECT_EQ(rtf.count("\\fs20 "), 6 * 4) << "every cell in 10 point";

    const std::optional<QByteArray> html
        = runProgram(QStringLiteral("unrtf"), { QStringLiteral("--html"), path });
    if (!html)
        GTEST_SKIP() << "unrtf is not installed";
    // unrtf gives the table as HTML with numeric character references. It misplaces the
    // opening tags of cells that start with a \u character, so rows are read by their
    // closing tags only: a row ends with </tr>, a cell with </td>.
    const QRegularExpression tag(QStringLiteral("<(?!br>)[^>]*>"));
    const QRegularExpression reference(QStringLiteral("&#(\\d+);"));
    QString body = QString::fromUtf8(*html);
    body = body.mid(body.indexOf(QStringLiteral("<table")));
    body.truncate(body.lastIndexOf(QStringLiteral("</tr>")));
    QList<QStringList> table;
    for (const QString &row : body.split(QStringLiteral("</tr>"))) {
        QStringList cells = row.split(QStringLiteral("</td>"));
        cells.removeLast();
        QStringList texts;
        for (QString text : cells) {
            text.remove(tag);
            text.replace(QStringLiteral("<br>\n"), QStringLiteral("\n"));
            text.replace(QStringLiteral("&quot;"), QStringLiteral("\""));
            while (text.startsWith(u'\n'))
                text.remove(0, 1);
            QString decoded;
            qsizetype at = 0;
            for (const auto &m : reference.globalMatch(text)) {
                decoded += text.mid(at, m.capturedStart() - at);
                decoded += QChar(m.captured(1).toInt());
                at = m.capturedEnd();
            }
            texts.append(decoded + text.mid(at));
        }
        table.append(texts);
    }
    ASSERT_EQ(table.size(), 4);
    EXPECT_EQ(table[0], (QStringList { "编号", "配件名称", "金额", "数量", "日期", "备注" }));
    EXPECT_EQ(
        table[1].mid(0, 5), (QStringList { "000123", "前轮轴承", "1234.50", "3", "2026-12-15" }));
    EXPECT_TRUE(table[1][5].startsWith(QStringLiteral("含\"引号\"，逗号,和")))
        << table[1][5].toStdString();
    EXPECT_EQ(table[2][1], QStringLiteral("刹车片\n第二行"));
    EXPECT_EQ(table[3][5], QStringLiteral("line one\nline two"));
}
