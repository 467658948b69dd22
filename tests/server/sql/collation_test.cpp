// The text collation: trailing blanks and ASCII case ignored, GBK order.
#include "sqlfixture.h"

#include "server/sql/textcollation.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QString>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <iconv.h>
#include <string>
#include <vector>

namespace {

int compare(const char *a, const char *b)
{
    const int r = compareTexts(a, int(strlen(a)), b, int(strlen(b)));
    return r < 0 ? -1 : r > 0 ? 1 : 0;
}

struct CompareCase
{
    const char *a;
    const char *b;
    int expected;
};

class CompareTest : public testing::TestWithParam<CompareCase>
{
};

TEST_P(CompareTest, OrdersAsTheClientExpects)
{
    const CompareCase &c = GetParam();
    EXPECT_EQ(compare(c.a, c.b), c.expected) << c.a << " / " << c.b;
    EXPECT_EQ(compare(c.b, c.a), -c.expected) << c.b << " / " << c.a;
}

const CompareCase kCompares[] = {
    { "abc", "abc   ", 0 }, { "ABC", "abc", 0 }, { "P1 ", "p1", 0 },
    { " a", "a", -1 }, // leading blanks count
    { "a\t", "a", 1 }, // only blanks are trailing padding
    { "a", "B", -1 }, { "", "   ", 0 }, { "阿", "李", -1 }, // pinyin a < l
    { "王", "张", -1 }, // w < z
    { "啊", "不", -1 }, { "中国", "中国人", -1 }, { "中国 ", "中国", 0 },
    { "制动A", "制动a", 0 }, // ASCII after Chinese text still ignores case
    { "丄", "乤", -1 }, // GBK 81 41 and 81 61: second bytes are no letters
    { "z", "阿", -1 }, // ASCII before Chinese
    { "阿", "😀", -1 }, // outside GBK: after every GBK character
    { "ABC", "abd", -1 }, { "Zebra", "apple", 1 }, { "A ", "a\xC2\xA0", -1 }, // no-break space
    { "张三  ", "张三", 0 }, { "张三 ", "张 三", 1 }, { "中文ABC", "中文abc  ", 0 },
    { "中A", "中b", -1 }, { "中国", "中华", -1 }, // pinyin guo < hua
    { "一", "丁", 1 }, { "啊", "齄", -1 },
    { "\xC2\xB7", "\xE2\x80\x94", -1 }, // symbols: GBK A1A4 before A1AA
    { "€", "啊", -1 }, { "€A", "€a", -1 }, // the euro is one byte: the walk takes two
    { "ÿ", "ÿ", 0 }, { "ÿ", "阿", 1 }, // U+00FF is not in GBK
    { "😀", "😁", -1 }, { "😀 ", "😀", 0 }, { "a😀", "A😀", 0 },
    { "\xE4\xB8", "\xE4\xB8\x80", 1 }, // a cut character sorts after the whole one
    { "\x80", "\xFF", -1 }, { "\xC0\x80", "\xC1\x81", -1 }, // ill-formed, by bytes
    { "\xED\xA0\x80", "\xEF\xBF\xBF", -1 }, // surrogate against U+FFFF
};

INSTANTIATE_TEST_SUITE_P(Texts, CompareTest, testing::ValuesIn(kCompares));

// A text's sort key made by the system's converter, one text at a time: its CP936 bytes, and
// what does not convert behind a 0xFF mark as UTF-8 (its lead byte and the continuation bytes
// after it). The collation must order every text as these keys do.
std::string converterKey(const std::string &text)
{
    iconv_t cd = iconv_open("CP936", "UTF-8");
    EXPECT_NE(cd, reinterpret_cast<iconv_t>(-1));
    std::string out(text.size() * 2 + 8, '\0');
    char *in = const_cast<char *>(text.data());
    size_t inLeft = text.size();
    char *dst = out.data();
    size_t outLeft = out.size();
    while (inLeft > 0 && iconv(cd, &in, &inLeft, &dst, &outLeft) == size_t(-1)
        && (errno == EILSEQ || errno == EINVAL)) {
        size_t sequence = 1;
        while (sequence < inLeft && (static_cast<unsigned char>(in[sequence]) & 0xC0) == 0x80)
            ++sequence;
        *dst++ = char(0xFF);
        std::memcpy(dst, in, sequence);
        dst += sequence;
        outLeft -= sequence + 1;
        in += sequence;
        inLeft -= sequence;
    }
    iconv_close(cd);
    out.resize(size_t(dst - out.data()));
    return out;
}

int sign(int r)
{
    return r < 0 ? -1 : r > 0 ? 1 : 0;
}

// Every character of the Basic Multilingual Plane past ASCII, and ill-formed UTF-8.
std::vector<std::string> everyCharacter()
{
    std::vector<std::string> texts;
    for (char32_t c = 0x80; c < 0x10000; ++c) {
        if (c >= 0xD800 && c <= 0xDFFF)
            continue;
        texts.push_back(QString::fromUcs4(&c, 1).toStdString());
    }
    for (const char *bad : { "\x80", "\xBF\x80", "\xC0\x80", "\xC1\xBF", "\xE0\x80\x80",
             "\xE0\x9F\xBF", "\xED\xA0\x80", "\xED\xBF\xBF", "\xF0\x8F\xBF\xBF", "\xF4\x90\x80\x80",
             "\xF5\x80\x80\x80", "\xF8\x88\x80\x80\x80", "\xFE", "\xFF", "\xE4\xB8", "\xE4",
             "\xE4\xB8"
             "A",
             "\xF0\x9F\x98\x80\x80", "\xC3" })
        texts.emplace_back(bad);
    return texts;
}

TEST(Collation, OrdersEveryCharacterAsTheCodePageConverter)
{
    std::vector<std::pair<std::string, std::string>> keyed; // key, text
    for (const std::string &text : everyCharacter())
        keyed.emplace_back(converterKey(text), text);
    std::sort(keyed.begin(), keyed.end());
    auto compare = [](const std::string &a, const std::string &b) {
        return sign(compareTexts(a.data(), int(a.size()), b.data(), int(b.size())));
    };
    int mismatches = 0;
    for (size_t i = 0; i + 1 < keyed.size() && mismatches < 10; ++i) {
        const auto &[keyA, a] = keyed[i];
        const auto &[keyB, b] = keyed[i + 1];
        const int expected = keyA == keyB ? 0 : -1;
        if (compare(a, b) != expected || compare(b, a) != -expected) {
            ++mismatches;
            ADD_FAILURE() << QByteArray::fromStdString(a).toHex().constData() << " / "
                          << QByteArray::fromStdString(b).toHex().constData();
        }
    }
}

TEST(TextColumns, CompareGroupAndSortWithTheCollation)
{
    SqlFixture fixture;
    SqlEngine &engine = fixture.engine();
    EXPECT_EQ(
        fixture.scalar(QStringLiteral("select count(*) from cssz where bh = 'p1   '")).toLongLong(),
        1);
    EXPECT_EQ(
        fixture.scalar(QStringLiteral("select count(*) from cssz where bh = ' P1'")).toLongLong(),
        0);
    engine.executeScript(QStringLiteral(
        "insert into czybjc (czydm, czymc) values ('700001', '张三'), ('700002', '李四'), "
        "('700003', '王五'), ('700004', '阿明'), ('700005', 'Bob'), ('700006', 'bob  ');"));
    const auto sorted = engine.run(QStringLiteral("select czymc from czybjc where czydm like '7%' "
                                                  "order by czymc, czydm"),
        {});
    QStringList names;
    for (const PacketRow &row : sorted.rows.rows)
        names.append(row.values[0].toString());
    EXPECT_EQ(names, QStringList({ "Bob", "bob  ", "阿明", "李四", "王五", "张三" }));
    EXPECT_EQ(fixture
                  .scalar(QStringLiteral(
                      "select count(distinct czymc) from czybjc where czydm like '7%'"))
                  .toLongLong(),
        5);
    // The key ignores trailing blanks too, as SQL Server's char keys do.
    EXPECT_THROW(engine.run(QStringLiteral("insert into cssz (bh, mc) values ('p1 ', 'x')"), {}),
        ServerError);
}

TEST(TextColumns, CodeAndDateTextsDefaultToEmptyText)
{
    SqlFixture fixture;
    fixture.engine().run(QStringLiteral("insert into gzd (fwzh, sqdh) values ('1', '2')"), {});
    // A claim without a review mark is no rejected claim: '' <> '×' holds, NULL <> '×' would not.
    EXPECT_EQ(fixture
                  .scalar(QStringLiteral("select count(*) from gzd where fwzh='1' and "
                                         "shbz<>'×' and jjbz<>'×' and splb='' and lzrq=''"))
                  .toLongLong(),
        1);
}

} // namespace
