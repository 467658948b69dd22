// Clients may read and change rows, never the schema or the connection.
#include "sqlfixture.h"

#include <gtest/gtest.h>

namespace {

class RefusedForClientsTest : public testing::TestWithParam<const char *>
{
};

TEST_P(RefusedForClientsTest, IsRefusedAndChangesNothing)
{
    SqlFixture fixture;
    const char *sql = GetParam();
    try {
        fixture.engine().run(QString::fromUtf8(sql), {});
        FAIL() << "ran: " << sql;
    } catch (const ServerError &e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("not allowed from a client"))) << e.what();
    }
    EXPECT_EQ(fixture.engine()
                  .nativeQuery(QStringLiteral("select count(*) from sqlite_master where name in "
                                              "('cssz', 'tzggmlbjc', 'x', 'cssz_mc')"))
                  .rows[0]
                  .values[0]
                  .toLongLong(),
        2);
}

INSTANTIATE_TEST_SUITE_P(Statements, RefusedForClientsTest,
    testing::Values("pragma table_info(gzd)", "pragma journal_mode = delete",
        "select * from pragma_table_info('gzd')", "attach database 'other.db' as other",
        "detach database other", "create table x (a int)", "create index cssz_mc on cssz (mc)",
        "create view x as select 1", "drop table cssz", "drop view tzggmlbjc",
        "alter table cssz add column x int", "create temp table x (a int)", "reindex", "analyze",
        "vacuum", "vacuum into 'copy.db'", "commit", "rollback", "savepoint a", "release a"));

TEST(NativeStatements, HaveNoClientLimits)
{
    SqlFixture fixture;
    EXPECT_FALSE(
        fixture.engine().nativeQuery(QStringLiteral("pragma table_info(gzd)")).rows.isEmpty());
    fixture.engine().nativeExecute(QStringLiteral("create table x (a int)"));
    // And the refusal of a client statement does not stick to the next native one.
    EXPECT_THROW(fixture.engine().run(QStringLiteral("drop table x"), {}), ServerError);
    fixture.engine().nativeExecute(QStringLiteral("drop table x"));
}

TEST(NativeStatements, OneAtATimeWithEveryValueBound)
{
    SqlFixture fixture;
    EXPECT_THROW(
        fixture.engine().nativeExecute(QStringLiteral("delete from cssz; delete from gzd")),
        ServerError);
    EXPECT_THROW(fixture.engine().nativeQuery(QStringLiteral("select ?, ?"), { 1 }), ServerError);
    EXPECT_EQ(
        fixture.engine().nativeQuery(QStringLiteral("select count(*) from cssz")).rows[0].values[0],
        QVariant(qint64(3)));
}

TEST(ClientStatements, ChangeRowsAndCountThem)
{
    SqlFixture fixture;
    EXPECT_EQ(
        fixture.engine()
            .run(QStringLiteral("update gzd set gzbz='1' where bjzzcdm='100856' and zt<'4'"), {})
            .rowsAffected,
        2);
    EXPECT_EQ(
        fixture.engine().run(QStringLiteral("delete from gzd where 1=0"), {}).rowsAffected, 0);
}

} // namespace
