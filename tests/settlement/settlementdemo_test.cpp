#include "tests/support/testserver.h"

#include <gtest/gtest.h>

namespace {

TEST(SettlementDemoData, BothSuppliersHaveSettlementsInEveryStateThisMonth)
{
    TestServer server(true);
    const QString month = QDate::currentDate().toString(QStringLiteral("yyyyMM")) + u'%';
    const DataPacket states = server.query(
        QStringLiteral("select bjzzcdm, group_concat(distinct zt) from (select bjzzcdm, zt from "
                       "bjcjs where jsrq like ? order by zt) group by bjzzcdm order by bjzzcdm"),
        { month });
    ASSERT_EQ(states.rows.size(), 2);
    EXPECT_EQ(states.rows[0].values[1].toString(), QStringLiteral("1,2,3,4"));
    EXPECT_EQ(states.rows[1].values[1].toString(), QStringLiteral("2,3,4"));
    for (const char *table : { "bjcjsfp", "fytz_ptc", "fzgdzrhf", "jsd_qtfy", "sbd" })
        EXPECT_GT(server.query(QStringLiteral("select count(*) from ") + QLatin1String(table))
                      .rows[0]
                      .values[0]
                      .toInt(),
            0)
            << table;
    // Every invoiced settlement of the seed has its invoices.
    EXPECT_EQ(
        server
            .query(QStringLiteral(
                "select count(*) from bjcjs s where s.jsbh like '__-__-_856' and s.jsbh not like "
                "'__-__-0%' and s.zt >= '3' "
                "and not exists (select 1 from bjcjsfp f where f.jsbh = s.jsbh)"))
            .rows[0]
            .values[0]
            .toInt(),
        0);
}

} // namespace
