#include "claims/analysisrows.h"

#include <gtest/gtest.h>

namespace {

using namespace analysisrows;

QString u(const char *text)
{
    return QString::fromUtf8(text);
}

QStringList texts(std::initializer_list<const char *> items)
{
    QStringList list;
    for (const char *item : items)
        list.append(u(item));
    return list;
}

TEST(MonthTail, RunsBeforeTheLastRowShrinkToTheirFirstRow)
{
    const struct
    {
        QStringList counts;
        QVector<int> kept;
    } cases[] = {
        { texts({ "5", "8", "10", "10", "10", "10" }), { 0, 1, 2, 5 } },
        { texts({ "5", "8", "10", "12" }), { 0, 1, 2, 3 } },
        { texts({ "7", "7", "7" }), { 0, 2 } },
        { texts({ "7", "7" }), { 0, 1 } },
        { texts({ "3", "3", "4", "4", "9" }), { 0, 1, 2, 4 } },
        { texts({ "3", "3", "3", "9" }), { 0, 3 } },
        { {}, {} },
    };
    for (const auto &c : cases)
        EXPECT_EQ(monthRowsKept(c.counts), c.kept) << c.counts.join(u(",")).toStdString();
}

TEST(ProductionMonths, GapsAreFilledAcrossYearEndsAndBadKeysSkipped)
{
    auto months = [](const QVector<MissingMonth> &missing) {
        QStringList list;
        for (const MissingMonth &m : missing)
            list.append(QString::number(m.after) + u':' + m.month);
        return list;
    };
    EXPECT_EQ(
        months(missingMonths(texts({ "202401", "202404" }))), texts({ "0:202402", "0:202403" }));
    EXPECT_EQ(months(missingMonths(texts({ "202411", "202502", "202503" }))),
        texts({ "0:202412", "0:202501" }));
    // An empty production date, a key of other length, month 00 and letters neither gain nor
    // bound a gap.
    EXPECT_EQ(months(missingMonths(texts({ "", "000000", "2024", "202401", "2024x1", "202403" }))),
        texts({ "4:202402" }));
    EXPECT_TRUE(missingMonths(texts({ "202401" })).isEmpty());
}

TEST(PostProcessed, InsertsZeroRowsOfTheFieldsTypes)
{
    DataPacket rows;
    rows.fields = { { u("生产月份"), FieldType::String }, { u("频次"), FieldType::Integer },
        { u("金额"), FieldType::Decimal, 18, 2 } };
    rows.rows = { { RowState::Unchanged,
                      { u("202412"), qint64(3), QVariant::fromValue(Decimal(1050, 2)) } },
        { RowState::Unchanged, { u("202502"), qint64(1), QVariant::fromValue(Decimal(200, 2)) } } };
    const DataPacket filled = postProcessed(ClaimDimension::ProductionMonth, rows);
    ASSERT_EQ(filled.rows.size(), 3);
    EXPECT_EQ(filled.rows[1].values[0].toString(), u("202501"));
    EXPECT_EQ(filled.rows[1].values[1].toLongLong(), 0);
    EXPECT_EQ(filled.rows[1].values[2].value<Decimal>().toString(), u("0"));
    EXPECT_EQ(filled.rows[1].state, RowState::Unchanged);
    EXPECT_EQ(filled.rows[2].values[0].toString(), u("202502"));
    // Other dimensions pass as they are.
    EXPECT_EQ(postProcessed(ClaimDimension::Series, rows).rows.size(), 2);
}

TEST(SummaryLine, CountsRowsAndClaims)
{
    EXPECT_EQ(summaryLine(ClaimDimension::Series, texts({ "4", "3" })), u("共计<2>条，<7>次"));
    // The cumulative rows: the last one holds every claim counted.
    EXPECT_EQ(
        summaryLine(ClaimDimension::Mileage, texts({ "4", "6", "9" })), u("共计<3>条，<9>次"));
    EXPECT_EQ(summaryLine(ClaimDimension::MonthsOfUse, texts({ "2", "5" })), u("共计<2>条，<5>次"));
    for (int d = 0; d < 7; ++d)
        EXPECT_TRUE(summaryLine(ClaimDimension(d), {}).isEmpty());
}

} // namespace
