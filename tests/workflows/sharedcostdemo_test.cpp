/*
 * Checks that the demo data loaded by TestServer(true) gives both suppliers work orders and
 * transfers in every state. It also checks for the refusals, photos, lines, freight and routes the
 * screens need to show, using aggregate queries whose results are compared as joined strings.
 */
#include "tests/support/testserver.h"

#include <gtest/gtest.h>

namespace {

// Runs a query and joins each row's first two columns as "a:b", rows separated by spaces, so a
// whole result compares as one string.
QString column(TestServer &server, const char *sql)
{
    QStringList values;
    for (const auto &row : server.query(QString::fromUtf8(sql)).rows)
        values << row.values.value(0).toString() + u':' + row.values.value(1).toString();
    return values.join(u' ');
}

TEST(SharedCostDemoData, BothSuppliersHaveWorkOrdersAndTransfersInEveryState)
{
    TestServer server(true);
    // For each supplier, the distinct states of fzgd work orders reached through fzgdzrhf must
    // cover 1 to 5.
    EXPECT_EQ(column(server,
                  "select dwdm, group_concat(distinct zt) from (select distinct r.dwdm, g.zt "
                  "from fzgdzrhf r join fzgd g on g.fwzh = r.fwzh and g.fzdh = r.fzdh where "
                  "r.dwdm in ('100856', '100931') order by r.dwdm, g.zt) x group by dwdm"),
        QStringLiteral("100856:1,2,3,4,5 100931:1,2,3,4,5"));
    // Transfer states per supplier must cover 0 to 6. The next query concatenates the count of
    // refused approvals, the count of refused reviews and whether any url1 is set, so "111" means
    // exactly one of each refusal and at least one photo.
    EXPECT_EQ(column(server,
                  "select bjzzcdm, group_concat(distinct zt) from (select bjzzcdm, zt from "
                  "tsscxqdb order by bjzzcdm, zt) group by bjzzcdm"),
        QStringLiteral("100856:0,1,2,3,4,5,6 100931:0,1,2,3,4,5,6"));
    // A refused approval and a refused review each, photos, lines, freight and routes.
    EXPECT_EQ(column(server,
                  "select bjzzcdm, sum(zt = '2' and spbz = '0') || sum(zt = '5' and shbz = '0') "
                  "|| (sum(url1 <> '') > 0) from tsscxqdb group by bjzzcdm"),
        QStringLiteral("100856:111 100931:111"));
    // Every transfer must have at least one line row.
    EXPECT_EQ(server
                  .query(QStringLiteral("select count(*) from tsscxqdb t where not exists "
                                        "(select 1 from tsscxqdb_cl c where c.fwzh = t.fwzh "
                                        "and c.zyh = t.zyh)"))
                  .rows[0]
                  .values[0]
                  .toInt(),
        0);
    // At least one freight row must exist.
    EXPECT_GT(
        server.query(QStringLiteral("select count(*) from tsscxqdb_yf")).rows[0].values[0].toInt(),
        0);
    // At least one transfer's waybill must have route events.
    EXPECT_GT(server
                  .query(QStringLiteral("select count(*) from tsscxqdb t join express_route r "
                                        "on r.ydh = t.kdh"))
                  .rows[0]
                  .values[0]
                  .toInt(),
        0);
}

} // namespace
