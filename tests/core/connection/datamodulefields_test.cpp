// Texts written into the SQL the windows send.
#include "core/connection/datamodulefields.h"

#include <gtest/gtest.h>

// sqlQuotedList wraps each text in single quotes, doubles any quote inside and joins the results
// with commas. An empty list gives an empty string, and a null QString gives ''.
TEST(SqlQuotedList, QuotesEachTextAndDoublesItsQuotes)
{
    struct Case
    {
        QStringList values;
        const char *expected;
    };
    // The value '' becomes six quotes: its two quotes are doubled to four and placed inside the
    // outer pair.
    const Case cases[] = {
        { {}, "" },
        { { QStringLiteral("B001") }, "'B001'" },
        { { QString(), QStringLiteral("B001") }, "'','B001'" },
        { { QStringLiteral("it's"), QStringLiteral("''"), QStringLiteral("编号") },
            "'it''s','''''','编号'" },
    };
    for (const Case &c : cases)
        EXPECT_EQ(datamodule::sqlQuotedList(c.values), QString::fromUtf8(c.expected))
            << c.values.join(u'|').toStdString();
}
