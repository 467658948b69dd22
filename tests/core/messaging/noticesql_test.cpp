#include "core/messaging/noticesql.h"

#include <gtest/gtest.h>

TEST(NoticeSql, statementsQuoteEveryValue)
{
    EXPECT_EQ(notices::newestNoticesSql(QStringLiteral("S'1")),
        QStringLiteral("select top 10 * from tzggmlbjc where zt<>'0' and bh in (select bh from "
                       "tzggnrbjc where fwzh='S''1') order by bh desc"));
    EXPECT_EQ(notices::noticesBetweenSql(
                  QStringLiteral("100856"), QStringLiteral("20261201"), QStringLiteral("20261215")),
        QStringLiteral("select * from tzggmlbjc where rq between '20261201' and '20261215' and "
                       "zt<>'0' and bh in (select bh from tzggnrbjc where fwzh='100856')"));
    EXPECT_EQ(
        notices::receiptSql(QStringLiteral("2026000003"), QStringLiteral("100856"),
            QStringLiteral("20261215083000"), QStringLiteral("600001"), QStringLiteral("O'Neil")),
        QStringLiteral("update tzggnr set hzsj='20261215083000',ckrdm='600001',ckrmc='O''Neil',"
                       "hzzt='1' where bh='2026000003' and fwzh='100856' and hzzt='0'"));
}
