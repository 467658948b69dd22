// SQL Server constructs the translator does not know are refused by name, never run with
// another meaning.
#include "sqlfixture.h"

#include "server/sql/sqldialect.h"
#include "server/sql/sqltokens.h"

#include <gtest/gtest.h>

namespace {

struct RefusedCase
{
    const char *sql;
    const char *named; // part of the error text
};

class RefusedTest : public testing::TestWithParam<RefusedCase>
{
};

TEST_P(RefusedTest, IsRefusedByName)
{
    const RefusedCase &c = GetParam();
    SqlFixture fixture;
    try {
        fixture.engine().run(QString::fromUtf8(c.sql), {});
        FAIL() << "ran: " << c.sql;
    } catch (const ServerError &e) {
        EXPECT_TRUE(e.message().contains(QString::fromUtf8(c.named), Qt::CaseInsensitive))
            << c.sql << " -> " << e.what();
    }
}

const RefusedCase kRefused[] = {
    { "select top 10 percent * from gzd", "PERCENT" },
    { "select top 1 with ties fwzh from gzd order by fwzh", "WITH TIES" },
    { "select top (select 1) * from gzd", "TOP with an expression" },
    { "select * from gzd with (nolock)", "WITH (...)" },
    { "select @@identity", "@@identity" },
    { "select * into gzd_copy from gzd", "SELECT ... INTO" },
    { "select top 5 fwzh from gzd union select fwzh from fwzk", "TOP in a UNION" },
    { "select fwzh from gzd union all select top 1 fwzh from fwzk", "TOP in a UNION" },
    { "select convert(varchar, dateadd(month, 1, getdate()), 112)", "dateadd(month" },
    { "select datediff(hour, lzrq, xlrq) from gzd", "datediff(hour" },
    { "select convert(varchar, getdate(), 103)", "style 103" },
    { "select cast(getdate() as varchar)", "without style 112 or 120" },
    { "select datepart(year, getdate())", "datepart()" },
    { "select right(sqdh, 4) from gzd", "right()" },
    { "select cast(zt as bit) from gzd", "CAST to bit" },
    { "select getdate() - getdate()", "two dates" },
    { "select * from gzd where clh like '[0-9]%'", "LIKE pattern with [ ]" },
    { "select * from #claims", "temporary table #claims" },
    { "select @x", "variable @x" },
    { "select 1; select 2", "more than one statement" },
    { "delete from cssz; drop table gzd", "more than one statement" },
    { "set nocount on", "SET statement" },
    { "truncate table cssz", "TRUNCATE statement" },
    { "exec ptcjs_mx @jsbh = '1'", "named procedure argument" },
    { "exec ptcjs_mx @a output", "output variable" },
    { "exec ptcjs_mx (select 1)", "no literal" },
    { "declare @a varchar(10) select @a", "without EXEC" },
    { "declare @a int exec p @a output select @a", "DECLARE of a int variable" },
    { "if exists (select 1 from cssz) select 1", "IF with a select statement" },
    { "select charindex('a', 'abc', 2)", "start position" },
    { "select fwzh from gzd where xslc !> 5", "!>" },
    { "select fwzh + 1 from gzd", "+ of a text and a number" },
    { "select 'km ' + xslc from gzd", "+ of a text and a number" },
    { "select current_timestamp", "CURRENT_TIMESTAMP" },
    { "select fwzh, total = sum(xslc) from gzd group by fwzh", "column alias = expression" },
    { "select [合计] = 1", "column alias = expression" },
    { "select distinct cs = count(*) from gzd", "column alias = expression" },
};

INSTANTIATE_TEST_SUITE_P(SqlServerOnly, RefusedTest, testing::ValuesIn(kRefused));

TEST(Tokenizer, KeepsLiteralsNamesAndChineseIdentifiers)
{
    const Tokens t = tokenize(QStringLiteral(
        "select [合 计],\"a\"\"b\",'it''s',N'中',金额 as 结算编号,:p1,@v,.5e3 -- tail\n/* x */<>"));
    ASSERT_EQ(t.size(), 19);
    EXPECT_EQ(t[1].kind, TokenKind::QuotedName);
    EXPECT_EQ(t[1].text, QStringLiteral("合 计"));
    EXPECT_EQ(t[3].text, QStringLiteral("a\"b"));
    EXPECT_EQ(t[5].kind, TokenKind::String);
    EXPECT_EQ(t[5].text, QStringLiteral("it's"));
    EXPECT_EQ(t[7].kind, TokenKind::String);
    EXPECT_EQ(t[7].text, QStringLiteral("中"));
    EXPECT_EQ(t[9].kind, TokenKind::Word);
    EXPECT_EQ(t[9].text, QStringLiteral("金额"));
    EXPECT_EQ(t[11].text, QStringLiteral("结算编号"));
    EXPECT_EQ(t[13].kind, TokenKind::Parameter);
    EXPECT_EQ(t[13].text, QStringLiteral("p1"));
    EXPECT_EQ(t[15].kind, TokenKind::Variable);
    EXPECT_EQ(t[17].kind, TokenKind::Number);
    EXPECT_EQ(t[17].text, QStringLiteral(".5e3"));
    EXPECT_TRUE(t[18].isSymbol("<>"));
}

TEST(Tokenizer, UndoublesTheQuotesOfALiteralWhereverTheyStand)
{
    const struct
    {
        const char *sql;
        const char *text;
    } cases[] = { { "''", "" }, { "''''", "'" }, { "'''x'", "'x" }, { "'x'''", "x'" },
        { "'a''''b'", "a''b" }, { "'编号''一'", "编号'一" } };
    for (const auto &c : cases) {
        const Tokens t = tokenize(QString::fromUtf8(c.sql) + QStringLiteral(",1"));
        ASSERT_EQ(t.size(), 3) << c.sql;
        EXPECT_EQ(t[0].kind, TokenKind::String) << c.sql;
        EXPECT_EQ(t[0].text, QString::fromUtf8(c.text)) << c.sql;
        EXPECT_TRUE(t[1].isSymbol(",")) << c.sql;
    }
}

TEST(Tokenizer, RefusesUnterminatedPieces)
{
    for (const char *sql :
        { "select 'abc", "select 'abc''", "select [abc", "select \"abc", "select 1 /* x" })
        EXPECT_THROW(tokenize(QString::fromUtf8(sql)), ServerError) << sql;
}

struct BaseTableCase
{
    const char *sql;
    const char *table;
};

class BaseTableTest : public testing::TestWithParam<BaseTableCase>
{
};

TEST_P(BaseTableTest, IsTheOnlyTableOfTheFromClause)
{
    const BaseTableCase &c = GetParam();
    SqlFixture fixture;
    EXPECT_EQ(fixture.engine().baseTableOf(QString::fromUtf8(c.sql)), QString::fromUtf8(c.table))
        << c.sql;
    // The same from the tokens of a translation, which the engine answers for the text it ran.
    try {
        const Translation translation = translateClientSql(QString::fromUtf8(c.sql), {});
        if (translation.kind == Translation::Kind::Statement) {
            EXPECT_EQ(translation.baseTable, QString::fromUtf8(c.table)) << c.sql;
        }
    } catch (const ServerError &) { }
}

const BaseTableCase kBaseTables[] = {
    { "select * from czybjc where bjzzcdm=:bjzzcdm", "czybjc" },
    { "select top 0 * from gzdzp", "gzdzp" },
    { "SELECT a.* FROM [ywxx] a WHERE a.jsrdm='600001' ORDER BY bh DESC", "ywxx" },
    { "select * from bjzzc;", "bjzzc" },
    { "select * from dbo.cssz", "cssz" },
    { "select x from gzd where sqdh in (select sqdh from gzdcl)", "gzd" },
    { "select * from gzd left join fwzk on gzd.fwzh=fwzk.fwzh", "" },
    { "select * from gzd, fwzk", "" },
    { "select * from gzd g inner join fwzk f on g.fwzh=f.fwzh", "" },
    { "select * from (select * from gzd) x", "" },
    { "select fwzh from gzd union select fwzh from fwzk", "" },
    { "update cssz set mc='1'", "" },
    { "exec ptcjs_mx '1'", "" },
    { "select 'from gzd'", "" },
    { "select 'unterminated", "" },
};

INSTANTIATE_TEST_SUITE_P(Apply, BaseTableTest, testing::ValuesIn(kBaseTables));

} // namespace
