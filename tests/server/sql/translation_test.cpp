// The client's statements, as the windows send them, run on the fixture database.
#include "sqlfixture.h"

#include <gtest/gtest.h>

namespace {

// The first column of every row, joined by '|'.
QString firstColumn(const SqlEngine::Outcome &outcome)
{
    QStringList values;
    for (const PacketRow &row : outcome.rows.rows) {
        const QVariant &v = row.values.value(0);
        values.append(v.isNull()                                 ? QStringLiteral("NULL")
                : v.metaType() == QMetaType::fromType<Decimal>() ? v.value<Decimal>().toString()
                                                                 : v.toString());
    }
    return values.join(u'|');
}

struct StatementCase
{
    const char *name;
    const char *sql;
    const char *expected;
};

const char *const kClaimSelectHead
    = "select  "
      "gzd.fwzh,fwzk.fwzjc,yhmc,yb,dz,yhdh,lxr,fwzk.szsf,sqdh,gzd.cx,gzd.xh,dph,srrq,lzrq,jdrq, "
      "scrq,xlrq,xslc,fdjh,bsxh,gzd.ssjdm,ssj.ssjmc,gzd.gzlbdm,gzlb.gzlbmc,clyt,gzd.splb,czydm, "
      "czymc,gzd.zt,cph,wtsh,gzd.clh,bzk.clmc,djbz,gzd.gsfbjc as gsf,gss,gzd.clfbjc as "
      "clf,gzd.flfbjc, "
      "gzd.cls,gzd.glfbjc as glf,gzd.fwfbjc as fwf,bcf,fwzje,gzd.spjebjc as "
      "spje,gzd.yfbjc,cljg,gzms,"
      "shrq,shbz,sm,shrmc,jjrmc, "
      "sjrq,gzbz,jjbz,jjsm,jsbz,gzd.jsbh2,gzd.bjzzcdm,gzd.xslc0,gzd.xlrq0,"
      "gzd.gzbwdm,gzd.gzbwmc,gzd.gzyydm1,gzd.gzyymc1,gzd.fxyy,gzd.xt,gzd.zxt,gzd.cp,gzd.cwgs,gzd."
      "jybz  "
      "from gzd left JOIN fwzk ON gzd.fwzh=fwzk.fwzh left JOIN gzlb ON gzd.gzlbdm=gzlb.gzlbdm and "
      "gzd.gzfzh=gzlb.fzh left JOIN bzk ON gzd.clh=bzk.clh   left JOIN ssj ON gzd.ssjdm=ssj.ssjdm "
      "and "
      "gzd.cx=ssj.cx and isnull(fwzk.dmklb,'')=isnull(ssj.dmklb,'')  left JOIN xhk ON "
      "gzd.xh=xhk.xh  "
      "left JOIN bjcjs ON gzd.jsbh2=bjcjs.jsbh  where ";

class StatementTest : public testing::TestWithParam<StatementCase>
{
protected:
    SqlFixture fixture;
};

TEST_P(StatementTest, GivesItsResult)
{
    const StatementCase &c = GetParam();
    EXPECT_EQ(firstColumn(fixture.engine().run(QString::fromUtf8(c.sql), {})),
        QString::fromUtf8(c.expected))
        << c.sql;
}

const StatementCase kStatements[] = {
    { "parameter", "select mc from cssz where bh='P1'", "Tv#123456" },
    { "makes", "select distinct cp from fwzk where isnull(cp,'')<>'' order by cp",
        "天越|天越商用" },
    { "attributions", "select distinct jc as cwgs from cwgs order by cwgs", "出口|国内" },
    { "top", "select top 2 sqdh from gzd order by sqdh desc", "202612000003|202611000002" },
    { "top in parentheses", "select top (1) sqdh from gzd order by sqdh", "202611000001" },
    { "top in a subquery",
        "select count(*) from gzd where sqdh in (select top 1 sqdh from gzd order by sqdh)", "1" },
    { "distinct top", "select distinct top 1 clh from gzd order by clh", "3501130-K08" },
    { "largest operator code", "select max(czydm) as bh from czybjc", "600002" },
    { "faulty part joined on the code category",
        "select ssj.ssjmc from gzd left join fwzk on gzd.fwzh=fwzk.fwzh left join ssj on "
        "gzd.ssjdm=ssj.ssjdm and gzd.cx=ssj.cx and isnull(fwzk.dmklb,'')=isnull(ssj.dmklb,'') "
        "order by sqdh",
        "前制动器|前制动器（商用）|NULL" },
    { "months of use",
        "select (case  when cast(DATEDIFF(day,lzrq,xlrq)/31 as int)>50 then 0 else "
        "cast(DATEDIFF(day,lzrq,xlrq)/31 as int) end) from gzd order by sqdh",
        "21|0|29" },
    { "production month", "select left(sqdh,6) from gzd order by sqdh", "202611|202611|202612" },
    { "substring", "select substring(sqdh,5,2) from gzd where sqdh='202612000003'", "12" },
    { "per-part statistics",
        "select gzd.clh as 材料号, bzk.clmc as 材料名称, count(*) as 累计次数 from gzd join bzk on "
        "gzd.clh=bzk.clh left join bjcjs on gzd.jsbh2=bjcjs.jsbh where gzd.bjzzcdm='100856' and "
        "shbz<>'×' and jjbz<>'×' group by gzd.clh, bzk.clmc order by count(*) desc",
        "3501130-K08" },
    { "text plus text", "select fwzh + '-' + fwzjc from fwzk where fwzh='37001'",
        "37001-济南鸿通" },
    { "text column plus text column", "select fwzh+fwzjc from fwzk where fwzh='37002'",
        "37002青岛海顺" },
    { "text function plus literal",
        "select isnull(yhmc,'') + '先生' from gzd where sqdh='202611000002'", "李强先生" },
    { "number plus number", "select xslc + 1 from gzd where sqdh='202611000001'", "12001" },
    { "qualified number plus number", "select gzd.xslc+gzd.xslc from gzd where sqdh='202611000002'",
        "1600" },
    { "today in style 112", "select convert(varchar(8), getdate(), 112)", "20261215" },
    { "now in style 120", "select convert(varchar, getdate(), 120)", "2026-12-15 10:30:20" },
    { "date of style 120", "select convert(varchar(10), getdate(), 120)", "2026-12-15" },
    { "thirty days ago", "select convert(varchar(8), getdate()-30, 112)", "20261115" },
    { "plus days", "select convert(varchar(8), getdate() + 17, 112)", "20270101" },
    { "dateadd day", "select convert(varchar, dateadd(day, -23, getdate()), 112)", "20261122" },
    { "dateadd minute", "select convert(varchar, dateadd(mi, 45, getdate()), 120)",
        "2026-12-15 11:15:20" },
    { "text converted to text",
        "select convert(varchar, lzrq, 112) from gzd where sqdh='202611000001'", "20250101" },
    { "minutes since the last wrong password",
        "select datediff(minute, mcmmcwsj, getdate()) from czybjc where czydm='600001'", "6" },
    { "days of the change period",
        "select datediff(day, convert(varchar(8), getdate()-30, 112), mmxgrq)+1 from czybjc "
        "where czydm='600001'",
        "6" },
    { "never changed", "select datediff(day, getdate(), mmxgrq) from czybjc where czydm='600002'",
        "NULL" },
    { "len ignores trailing blanks", "select len('ab  ')", "2" },
    { "charindex", "select charindex('制动', bjzzcjc) from bjzzc", "3" },
    { "trims and upper", "select upper(ltrim(rtrim('  tv  '))) + '|'", "TV|" },
    { "cast to int", "select cast('42' as int) + 1", "43" },
    { "cast to decimal rounds",
        "select cast(clfbjc*0.015 as decimal(18,2)) from gzd where "
        "sqdh='202611000001'",
        "2.78" },
    { "convert to decimal", "select convert(decimal(18,1), 2.25)", "2.3" },
    { "null image", "select cast(null as image) as pic", "NULL" },
    { "decimal column as text",
        "select '合计' + cast(gzd.spjebjc as varchar(10)) from gzd where sqdh='202611000001'",
        "合计248.50" },
    { "decimal column converted to text",
        "select convert(varchar, g.gsfbjc) + '元' from gzd g where sqdh='202611000001'",
        "45.00元" },
    // Place markers of the translator's own text templates inside literals stay literal.
    { "percent digits in literals",
        "select cast('%1x' as varchar(2)) + convert(varchar(4), '%2%1', 120) + "
        "cast(cast(len('%1') as decimal(18,2)) as varchar)",
        "%1%2%12.00" }, // a decimal(18,2) keeps its scale as text
    { "literal text untouched", "select 'top 5 isnull(x) [a] + getdate() -- no'",
        "top 5 isnull(x) [a] + getdate() -- no" },
    { "unicode literal", "select N'华锐' + N'制动'", "华锐制动" },
    { "comments dropped", "select /* top 3 */ mc -- isnull\n from cssz where bh='12'", "FW" },
    { "bracketed names", "select [mc] from [cssz] where [bh]='31'", "2" },
    { "case in concatenation",
        "select case when zt='4' then '已' else '未' end + '结算' from gzd order by sqdh",
        "已结算|未结算|未结算" },
    { "exists",
        "select count(*) from fwzk where exists (select 1 from gzd where gzd.fwzh=fwzk.fwzh "
        "and gzd.zt >= '2')",
        "2" },
    { "text comparison of states", "select count(*) from gzd where gzd.zt >= '2'", "2" },
    // An IN list of literals compares under the collation of what is looked for.
    { "in a list of texts", "select count(*) from cssz where bh in ('p1  ', 'it''s', 'x')", "1" },
    { "in a list of one text", "select count(*) from cssz where rtrim(bh) in ('p1 ')", "1" },
    { "literal in a list of texts", "select 'ab' in ('AB  ', 'x')", "1" },
    { "in a list of numbers", "select count(*) from gzd where xslc in (12000, 800, -1)", "2" },
    { "in a list with an expression",
        "select count(*) from fwzk where fwzh in ('3700' + '1', '37002 ')", "2" },
};

INSTANTIATE_TEST_SUITE_P(
    ClientDialect, StatementTest, testing::ValuesIn(kStatements), [](const auto &info) {
        std::string name;
        for (const char *p = info.param.name; *p; ++p)
            name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
        return name;
    });

TEST(ClaimSelect, ListsTheSuppliersClaimsWithoutRejectedOnes)
{
    SqlFixture fixture;
    const auto outcome = fixture.engine().run(QString::fromUtf8(kClaimSelectHead)
            + QStringLiteral(
                "gzd.bjzzcdm='100856' and shbz<>'×' and jjbz<>'×' order by gzd.fwzh, sqdh"),
        {});
    ASSERT_TRUE(outcome.hasRows);
    EXPECT_EQ(firstColumn(outcome), QStringLiteral("37001|37002"));
    const DataPacket &p = outcome.rows;
    ASSERT_EQ(p.fields.size(), 71);
    const int gsf = p.fieldIndex(QStringLiteral("gsf"));
    ASSERT_GE(gsf, 0);
    EXPECT_EQ(p.fields[gsf].type, FieldType::Decimal);
    EXPECT_EQ(p.rows[0].values[gsf].value<Decimal>(), Decimal(4500, 2));
    EXPECT_EQ(p.rows[0].values[p.fieldIndex(QStringLiteral("gzlbmc"))].toString(),
        QStringLiteral("异常磨损"));
}

TEST(ClaimSelect, DrillDownOfOnePartNamesEveryColumnOnce)
{
    SqlFixture fixture;
    const auto outcome = fixture.engine().run(
        QStringLiteral(
            "select gzd.fwzh,fwzk.fwzjc,yhmc,yb,dz,yhdh,lxr,fwzk.szsf,sqdh,gzd.cx,xh,dph,srrq,lzrq,"
            "jdrq, scrq,xlrq,xslc,fdjh,bsxh,gzd.ssjdm,ssj.ssjmc,gzd.gzlbdm,gzlb.gzlbmc,clyt,"
            "gzd.splb,czydm, czymc,gzd.zt as zt,cph,wtsh,gzd.clh,bzk.clmc,djbz,gzd.gsf,gss,"
            "gzd.clfbjc as clf, gzd.cls,gzd.glf,gzd.fwf,bcf,fwzje,gzd.spjebjc as spje,cljg,gzms,"
            "shrq,shbz,sm,shrmc,jjrmc,sjrq,gzbz,jjbz,jjsm,jsbz,gzd.jsbh2,gzd.bjzzcdm from gzd left "
            "JOIN fwzk ON gzd.fwzh=fwzk.fwzh left JOIN gzlb ON gzd.gzlbdm=gzlb.gzlbdm and "
            "gzd.gzfzh=gzlb.fzh  left JOIN bzk ON gzd.clh=bzk.clh   left JOIN ssj ON "
            "gzd.ssjdm=ssj.ssjdm and gzd.cx=ssj.cx and isnull(fwzk.dmklb,'')=isnull(ssj.dmklb,'')"
            "   left JOIN bjcjs ON gzd.jsbh2=bjcjs.jsbh  where gzd.zt>='2' and "
            "gzd.bjzzcdm='100856' and gzd.clh='3501130-K08' and shbz<>'×' and jjbz<>'×' order by "
            "gzd.fwzh, sqdh"),
        {});
    EXPECT_EQ(firstColumn(outcome), QStringLiteral("37001|37002"));
    EXPECT_EQ(outcome.rows.fields.size(), 57);
}

TEST(TopZero, GivesTheLayoutWithoutRows)
{
    SqlFixture fixture;
    const auto outcome = fixture.engine().run(QStringLiteral("select top 0 * from gzdzp"), {});
    EXPECT_TRUE(outcome.hasRows);
    EXPECT_TRUE(outcome.rows.rows.isEmpty());
    ASSERT_EQ(outcome.rows.fields.size(), 6);
    EXPECT_EQ(outcome.rows.fields[2].name, QStringLiteral("pic1"));
    EXPECT_EQ(outcome.rows.fields[2].type, FieldType::Blob);
}

TEST(PasswordPolicy, WrongPasswordStampsTheServerTime)
{
    SqlFixture fixture;
    const QString update = QStringLiteral(
        "update czybjc set mmcwcs=isnull(mmcwcs,0)+1, scmmcwsj=isnull(scmmcwsj, "
        "convert(varchar, getdate(), 120)), mcmmcwsj=convert(varchar, getdate(), 120) "
        "where bjzzcdm='100856' and czydm='600002'");
    EXPECT_EQ(fixture.engine().run(update, {}).rowsAffected, 1);
    const auto row = fixture.engine()
                         .run(QStringLiteral("select mmcwcs, scmmcwsj, mcmmcwsj from czybjc "
                                             "where czydm='600002'"),
                             {})
                         .rows.rows.value(0)
                         .values;
    EXPECT_EQ(row.value(0).toLongLong(), 1);
    EXPECT_EQ(row.value(1).toString(), QStringLiteral("2026-12-15 10:30:20"));
    EXPECT_EQ(row.value(2).toString(), QStringLiteral("2026-12-15 10:30:20"));
}

TEST(ServerTime, IsReadOncePerStatementThatAsksAndByNoOtherStatement)
{
    SqlFixture fixture;
    int reads = 0;
    QDateTime time(QDate(2026, 12, 15), QTime(10, 30, 20));
    fixture.engine().setClock([&] {
        ++reads;
        const QDateTime now = time;
        time = time.addSecs(60);
        return now;
    });
    fixture.engine().nativeExecute(QStringLiteral("select 1"));
    fixture.engine().run(QStringLiteral("select count(*) from gzd"), {});
    EXPECT_EQ(reads, 0);
    // Every call within one statement answers the same time; the next statement reads anew.
    const QVariantList twice = fixture.engine()
                                   .run(QStringLiteral("select convert(varchar, getdate(), 120), "
                                                       "convert(varchar, getdate(), 120)"),
                                       {})
                                   .rows.rows.value(0)
                                   .values;
    EXPECT_EQ(reads, 1);
    EXPECT_EQ(twice.value(0).toString(), QStringLiteral("2026-12-15 10:30:20"));
    EXPECT_EQ(twice.value(1).toString(), QStringLiteral("2026-12-15 10:30:20"));
    EXPECT_EQ(fixture.scalar(QStringLiteral("select convert(varchar, getdate(), 120)")).toString(),
        QStringLiteral("2026-12-15 10:31:20"));
    EXPECT_EQ(reads, 2);
}

TEST(NamedParameters, AreBoundByName)
{
    SqlFixture fixture;
    const Params params { { QStringLiteral("fwzh"), QStringLiteral("37002") },
        { QStringLiteral(":SQDH"), QStringLiteral("202611000002") } };
    EXPECT_EQ(
        fixture
            .scalar(QStringLiteral("select yhmc from gzd where fwzh=:fwzh and sqdh=:sqdh"), params)
            .toString(),
        QStringLiteral("李强"));
    EXPECT_THROW(fixture.engine().run(QStringLiteral("select 1 from gzd where fwzh=:missing"), {}),
        ServerError);
}

} // namespace
