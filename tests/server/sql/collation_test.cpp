// The text collation: trailing blanks and ASCII case ignored, GBK order.
#include "sqlfixture.h"

#include "server/sql/textcollation.h"

#include <gtest/gtest.h>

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
};

INSTANTIATE_TEST_SUITE_P(Texts, CompareTest, testing::ValuesIn(kCompares));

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
