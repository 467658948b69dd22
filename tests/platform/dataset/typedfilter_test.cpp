// Filters read integers and texts straight from the stored bytes; a stored value of another
// kind than the literal (a null, a number against a text, a decimal against an integer) must
// give the answer it always gave.
#include "platform/dataset/clientdataset.h"
#include "platform/dataset/filterexpression.h"
#include "platform/dataset/packedrecord.h"
#include "tests/platform/dataset/fetchedrows.h"

#include <QDateTime>
#include <gtest/gtest.h>
#include <limits>
#include <optional>

namespace {

TEST(PackedCellTest, EveryKindIsSeenInPlace)
{
    const QByteArray picture(70000, 'p'); // wide offsets
    const QVector<QVariant> values { QVariant(), QStringLiteral("配套厂"),
        QVariant(qint64(-9007199254740993)), QVariant(2.5), QVariant::fromValue(Decimal(-1205, 2)),
        QVariant(true), picture };
    for (const PackedRecord &record : { PackedRecord(values.mid(0, 6)), PackedRecord(values) }) {
        using Kind = PackedRecord::Kind;
        EXPECT_EQ(record.cell(0).kind, Kind::Null);
        const PackedRecord::Cell text = record.cell(1);
        ASSERT_EQ(text.kind, Kind::Text);
        EXPECT_EQ(QByteArray(text.data, text.length), QStringLiteral("配套厂").toUtf8());
        ASSERT_EQ(record.cell(2).kind, Kind::Integer);
        EXPECT_EQ(record.cell(2).integer(), qint64(-9007199254740993));
        ASSERT_EQ(record.cell(3).kind, Kind::Float);
        EXPECT_EQ(record.cell(3).real(), 2.5);
        ASSERT_EQ(record.cell(4).kind, Kind::Decimal);
        EXPECT_EQ(record.cell(4).integer(), -1205);
        EXPECT_EQ(record.cell(4).scale(), 2);
        EXPECT_EQ(record.cell(5).kind, Kind::Boolean);
        EXPECT_EQ(record.cell(-1).kind, Kind::Null);
        EXPECT_EQ(record.cell(record.size()).kind, Kind::Null);
    }
    EXPECT_EQ(PackedRecord(values).cell(6).length, picture.size());
    EXPECT_EQ(PackedRecord().cell(0).kind, PackedRecord::Kind::Null);
}

TEST(PackedCellTest, IntegersOfSomeColumnsAreTakenInOneStep)
{
    const QByteArray picture(70000, 'p'); // wide offsets
    const QVector<QVariant> values { QVariant(qint64(7)), QVariant(),
        QVariant(std::numeric_limits<qint64>::min()), QStringLiteral("5"),
        QVariant::fromValue(Decimal(5, 0)), QVariant(qint64(-1)), picture };
    const int columns[] = { 5, 0, 1, 2, 3, 4, 9, -1, 0 };
    for (const PackedRecord &record : { PackedRecord(values.mid(0, 6)), PackedRecord(values) }) {
        qint64 out[std::size(columns)] = {};
        EXPECT_EQ(record.integers(columns, int(std::size(columns)), out), 0b100001011u);
        EXPECT_EQ(out[0], -1);
        EXPECT_EQ(out[1], 7);
        EXPECT_EQ(out[3], std::numeric_limits<qint64>::min());
        EXPECT_EQ(out[8], 7);
    }
    qint64 out = 0;
    EXPECT_EQ(PackedRecord().integers(columns, 1, &out), 0u);
}

// The integers of a record go through a sum compiled from the expression; the same numbers
// stored as decimals reach only the general evaluation. Both must give one answer, nulls and
// the ends of the integer range included.
TEST(FilterSumTest, SumsOverStoredIntegersAgreeWithTheGeneralEvaluation)
{
    const char *const expressions[] = {
        "a-b+c<0", "(a-b+c)<b", "(a>b and b<>0)", "((a-b+c+a-b)<=0.6*b) and ((a-b+c+a-b)>0)",
        "(b-a)>=0.5*b and b<>0", "b-a+c-a+b>0", "5>a", "0.5<=a", "a=-9223372036854775807-1", "-a<b",
        "2.5*a-b*3=0", "a*0.1+b*0.01>=c*0.001",
        "a-a=0", // a column that cancels out still needs its integer
        "0*(a+b)=0", "a-b-c>9223372036854775807", "not (a<b) or c*(2-3)>=1",
        "(a+b)*0.000000000000000000000000000000000001>0", // a scale beyond the limit
        "a*b>c", // a product of fields is no sum
    };
    const qint64 most = std::numeric_limits<qint64>::max();
    const qint64 least = std::numeric_limits<qint64>::min();
    const std::optional<qint64> numbers[]
        = { std::nullopt, 0, 1, -1, 2, 7, 60, most, most - 1, least, least + 1 };
    QStringList names { QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c") };
    const auto columnOf = [&](const QString &name) { return int(names.indexOf(name)); };
    for (const char *text : expressions) {
        const auto expression = FilterExpression::parse(QString::fromLatin1(text));
        expression->bind(columnOf);
        int differing = 0;
        for (const auto &a : numbers)
            for (const auto &b : numbers)
                for (const auto &c : numbers) {
                    QVector<QVariant> integers;
                    QVector<QVariant> decimals;
                    for (const auto &number : { a, b, c }) {
                        integers.append(number ? QVariant(*number) : QVariant());
                        decimals.append(
                            number ? QVariant::fromValue(Decimal(*number, 0)) : QVariant());
                    }
                    differing += expression->matches(PackedRecord(integers))
                        != expression->matches(PackedRecord(decimals));
                }
        EXPECT_EQ(differing, 0) << text;
    }
}

class TypedFilterTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ds.addField(QStringLiteral("id"), FieldType::Integer);
        ds.addField(QStringLiteral("zt"), FieldType::String, 1);
        ds.addField(QStringLiteral("jsrmc"), FieldType::String, 20);
        Field *je = ds.addField(QStringLiteral("je"), FieldType::Decimal, 10);
        je->setScale(2);
        ds.addField(QStringLiteral("sl"), FieldType::Integer);
        ds.createDataSet();
        const QVector<QVariantList> rows {
            { 1, "1", "O'Brien", "10.50", 2 },
            { 2, "2", "张三", "3.00", 5 },
            { 3, "1", QVariant(), "0.10", QVariant() },
            { 4, "3", "ABC ", QVariant(), 1 },
            { 5, "2", "李四", "7.25", 0 },
        };
        appendFetchedRows(ds, rows);
    }
    QString ids() { return fieldTextsInViewOrder(ds, QStringLiteral("id")); }

    ClientDataSet ds { QStringLiteral("cds_ywxx") };
};

TEST_F(TypedFilterTest, StoredKindsOtherThanTheLiteralsGoTheGeneralWay)
{
    const struct
    {
        const char *expression;
        const char *ids;
    } cases[] = {
        { "sl = '5'", "2" }, // an integer against a text literal reads the text as a number
        { "sl <> '5'", "1,4,5" }, // the null is no match either way
        { "sl <> 1", "1,2,5" },
        { "not (sl = 1)", "1,2,3,5" }, // a comparison with a null is false, its negation true
        { "5 > sl", "1,4,5" }, // the literal first: the order turns round
        { "2 <= sl", "1,2" },
        { "zt = 2", "2,5" }, // a text against an integer literal is read as a number
        { "zt > 1", "2,4,5" },
        { "je = 3", "2" }, // a decimal against an integer compares exactly
        { "je > 3 and sl < 3", "1,5" },
        { "jsrmc = 'ABC '", "4" }, // blanks count
        { "jsrmc <> 'abc'", "1,2,4,5" }, // the null text is no match
        { "'张三' = jsrmc", "2" },
        { "jsrmc is null or sl >= 5", "2,3" },
        { "sl < id", "4,5" }, // two fields
        { "zt = '2' and sl > 2", "2" },
        { "zt = '1' or not sl <> 5", "1,2,3" },
    };
    ds.setFiltered(true);
    for (const auto &c : cases) {
        ds.setFilter(QString::fromUtf8(c.expression));
        EXPECT_EQ(ids(), QString::fromLatin1(c.ids)) << c.expression;
    }
}

TEST_F(TypedFilterTest, ArithmeticOnIntegersIsExactAndNullsOrOverflowGoTheGeneralWay)
{
    const struct
    {
        const char *expression;
        const char *ids;
    } cases[] = {
        { "id-sl<0", "1,2" }, // the null row is no match
        { "sl<=0.6*id", "4,5" }, // a decimal literal keeps its digits
        { "(sl*2-id)=3", "1" }, { "-sl>-2", "4,5" }, { "sl<>id-1", "1,2,4,5" },
        { "je-sl>1", "1,5" }, // a stored decimal goes the general way
        { "id*9223372036854775807*9223372036854775807*100>0", "1,2,3,4,5" }, // past the range
    };
    ds.setFiltered(true);
    for (const auto &c : cases) {
        ds.setFilter(QString::fromUtf8(c.expression));
        EXPECT_EQ(ids(), QString::fromLatin1(c.ids)) << c.expression;
    }
}

TEST_F(TypedFilterTest, DeletedRowsStayOutOfAFilteredView)
{
    ds.setFilter(QStringLiteral("zt = '2'"));
    ds.setFiltered(true);
    ASSERT_EQ(ids(), QStringLiteral("2,5"));
    ds.first();
    ds.deleteRecord();
    ds.setFiltered(false);
    ds.setFiltered(true);
    EXPECT_EQ(ids(), QStringLiteral("5"));
}

} // namespace
