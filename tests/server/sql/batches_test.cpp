// Stored procedures, the output-variable batch and the conditional upsert.
#include "sqlfixture.h"

#include <gtest/gtest.h>

namespace {

TEST(Procedures, ReceiveTheirLiteralArgumentsAndGiveRows)
{
    SqlFixture fixture;
    QVariantList received;
    fixture.procedures().add(
        QStringLiteral("ptcjs_mx"), [&](SqlEngine &engine, const QVariantList &arguments) {
            received = arguments;
            ProcedureResult result;
            result.rows
                = engine.nativeQuery(QStringLiteral("select clh, clfbjc from gzd where jsbh2 = ?"),
                    { arguments.value(0) });
            return result;
        });
    const auto outcome = fixture.engine().run(
        QStringLiteral("EXEC PTCJS_MX '26-11-0856', 'it''s', 12, -3, 1.50, null, :who"),
        { { QStringLiteral("who"), QStringLiteral("孙浩") } });
    ASSERT_EQ(received.size(), 7);
    EXPECT_EQ(received[0].toString(), QStringLiteral("26-11-0856"));
    EXPECT_EQ(received[1].toString(), QStringLiteral("it's"));
    EXPECT_EQ(received[2].toLongLong(), 12);
    EXPECT_EQ(received[3].toLongLong(), -3);
    EXPECT_EQ(received[4].value<Decimal>(), Decimal(150, 2));
    EXPECT_TRUE(received[5].isNull());
    EXPECT_EQ(received[6].toString(), QStringLiteral("孙浩"));
    ASSERT_TRUE(outcome.hasRows);
    ASSERT_EQ(outcome.rows.rows.size(), 1);
    EXPECT_EQ(outcome.rows.rows[0].values[1].value<Decimal>(), Decimal(18500, 2));
}

TEST(Procedures, UnknownOneIsNamedInTheError)
{
    SqlFixture fixture;
    try {
        fixture.engine().run(QStringLiteral("exec sp_nothing 'a'"), {});
        FAIL() << "no error";
    } catch (const ServerError &e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("sp_nothing"))) << e.what();
    }
}

TEST(RouteBatch, SelectsTheOutputValuesOfTheProcedure)
{
    SqlFixture fixture;
    QVariantList received;
    fixture.procedures().add(
        QStringLiteral("proc_express_routeQuery"), [&](SqlEngine &, const QVariantList &arguments) {
            received = arguments;
            ProcedureResult result;
            result.outputs = { QStringLiteral("0"), QStringLiteral("已签收") };
            return result;
        });
    // With line breaks or with semicolons between the three statements.
    for (const char *gap : { "\n", "; " }) {
        const auto outcome = fixture.engine().run(
            QStringLiteral("declare @errorCode varchar(100), @message varchar(500)%1"
                           "exec proc_express_routeQuery '37001', '', 'SF1234567890', @errorCode "
                           "output, @message output%1"
                           "select @errorCode as errorCode, @message as message")
                .arg(QLatin1String(gap)),
            {});
        ASSERT_EQ(received.size(), 5);
        EXPECT_EQ(received[2].toString(), QStringLiteral("SF1234567890"));
        ASSERT_TRUE(outcome.hasRows);
        ASSERT_EQ(outcome.rows.fields.size(), 2);
        EXPECT_EQ(outcome.rows.fields[0].name, QStringLiteral("errorCode"));
        EXPECT_EQ(outcome.rows.fields[1].name, QStringLiteral("message"));
        ASSERT_EQ(outcome.rows.rows.size(), 1);
        EXPECT_EQ(outcome.rows.rows[0].values[0].toString(), QStringLiteral("0"));
        EXPECT_EQ(outcome.rows.rows[0].values[1].toString(), QStringLiteral("已签收"));
    }
}

TEST(ConditionalUpsert, InsertsFirstThenUpdates)
{
    SqlFixture fixture;
    auto remind = [&](const char *day) {
        return fixture.engine().run(
            QStringLiteral("if exists (select 1 from bjcsptx where bjzzcdm='100856') "
                           "update bjcsptx set txrq='%1' where bjzzcdm='100856' "
                           "else insert into bjcsptx (bjzzcdm, txrq) values ('100856', '%1')")
                .arg(QLatin1String(day)),
            {});
    };
    EXPECT_EQ(remind("20261115").rowsAffected, 1);
    EXPECT_EQ(remind("20261215").rowsAffected, 1);
    const auto rows = fixture.engine().nativeQuery(QStringLiteral("select txrq from bjcsptx")).rows;
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0].values[0].toString(), QStringLiteral("20261215"));
    EXPECT_FALSE(fixture.engine().inTransaction());
}

TEST(ConditionalUpsert, TakesBlocksAndNegation)
{
    SqlFixture fixture;
    const QString sql = QStringLiteral(
        "if not exists (select * from bjcsptx where bjzzcdm='100856') begin insert into bjcsptx "
        "(bjzzcdm, txrq) values ('100856', case when 1=1 then '20261101' else '' end) end else "
        "begin update bjcsptx set txrq='20261201' where bjzzcdm='100856'; end;");
    fixture.engine().run(sql, {});
    fixture.engine().run(sql, {});
    EXPECT_EQ(fixture.scalar(QStringLiteral("select txrq from bjcsptx")).toString(),
        QStringLiteral("20261201"));
}

TEST(ConditionalUpsert, FailingBranchLeavesNothingBehind)
{
    SqlFixture fixture;
    // The else branch names a column that does not exist: nothing may be half done.
    EXPECT_THROW(fixture.engine().run(
                     QStringLiteral("if not exists (select 1 from bjcsptx where bjzzcdm='1') "
                                    "insert into bjcsptx (bjzzcdm, nosuch) values ('1', '2')"),
                     {}),
        ServerError);
    EXPECT_FALSE(fixture.engine().inTransaction());
    EXPECT_TRUE(
        fixture.engine().nativeQuery(QStringLiteral("select * from bjcsptx")).rows.isEmpty());
}

TEST(Transactions, RollbackUndoesAndIsHarmlessWithoutOne)
{
    SqlFixture fixture;
    SqlEngine &engine = fixture.engine();
    engine.rollback();
    engine.begin();
    EXPECT_TRUE(engine.inTransaction());
    engine.run(QStringLiteral("delete from cssz"), {});
    engine.rollback();
    EXPECT_FALSE(engine.inTransaction());
    EXPECT_EQ(fixture.scalar(QStringLiteral("select count(*) from cssz")).toLongLong(), 3);
}

} // namespace
