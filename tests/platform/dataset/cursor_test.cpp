#include "platform/dataset/clientdataset.h"
#include "tests/platform/dataset/fakeconnection.h"
#include "tests/platform/dataset/fetchedrows.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

namespace {

// Five claims: code, station, amount.
class CursorTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ds.addField(QStringLiteral("sqdh"), FieldType::String, 10);
        ds.addField(QStringLiteral("fwzh"), FieldType::String, 10);
        ds.addField(QStringLiteral("je"), FieldType::Integer);
        ds.createDataSet();
        const QVector<QVariantList> rows { { "A1", "Station", 10 }, { "A2", "station", 20 },
            { "B1", "Other", 30 }, { "B2", "Station x", 40 }, { "C1", "Station", 50 } };
        appendFetchedRows(ds, rows);
        ds.first();
    }
    QString code() const { return ds.fieldByName(QStringLiteral("sqdh"))->asString(); }

    ClientDataSet ds { QStringLiteral("claims") };
};

TEST_F(CursorTest, BofEofAndRecNo)
{
    EXPECT_TRUE(ds.bof());
    EXPECT_FALSE(ds.eof());
    EXPECT_EQ(ds.recNo(), 1);
    ds.prior();
    EXPECT_TRUE(ds.bof());
    EXPECT_EQ(ds.recNo(), 1);
    int seen = 0;
    for (ds.first(); !ds.eof(); ds.next())
        ++seen;
    EXPECT_EQ(seen, 5);
    EXPECT_EQ(ds.recNo(), 5);
    EXPECT_EQ(code(), QStringLiteral("C1"));
    EXPECT_EQ(ds.moveBy(-2), -2);
    EXPECT_EQ(code(), QStringLiteral("B1"));
    EXPECT_EQ(ds.moveBy(10), 2);
    EXPECT_TRUE(ds.eof());
    ds.setRecNo(2);
    EXPECT_EQ(code(), QStringLiteral("A2"));
    ds.last();
    EXPECT_TRUE(ds.eof());
    EXPECT_EQ(ds.recordCount(), 5);
}

TEST_F(CursorTest, BookmarksSurviveReordering)
{
    ds.setRecNo(3);
    const auto mark = ds.bookmark();
    ds.setIndexFieldNames(QStringLiteral("je"));
    ds.addIndex(QStringLiteral("down"), QStringLiteral("je"), QStringLiteral("je"));
    ds.setIndexName(QStringLiteral("down"));
    ds.first();
    ds.gotoBookmark(mark);
    EXPECT_EQ(code(), QStringLiteral("B1"));
    ds.deleteRecord();
    EXPECT_FALSE(ds.bookmarkValid(mark));
    EXPECT_THROW(ds.gotoBookmark(mark), DataSetError);
}

TEST_F(CursorTest, LocateOnOneOrSeveralFields)
{
    const struct
    {
        const char *fields;
        QVariantList values;
        LocateOptions options;
        const char *found; // nullptr: not found
    } cases[] = {
        { "fwzh", { "station" }, {}, "A2" },
        { "fwzh", { "STATION" }, {}, nullptr },
        { "fwzh", { "STATION" }, LocateOption::CaseInsensitive, "A1" },
        { "fwzh", { "Station " }, {}, nullptr },
        { "fwzh", { "Station x" }, {}, "B2" },
        { "fwzh", { "Oth" }, {}, nullptr },
        { "fwzh", { "Oth" }, LocateOption::PartialKey, "B1" },
        { "fwzh;je", { "Station", 50 }, {}, "C1" },
        { "fwzh;je", { "Station", "50" }, {}, "C1" },
        { "fwzh;je", { "Station", 40 }, {}, nullptr },
        { "je", { 30 }, {}, "B1" },
    };
    for (const auto &c : cases) {
        ds.setRecNo(4);
        const bool found = ds.locate(QString::fromLatin1(c.fields), c.values, c.options);
        EXPECT_EQ(found, c.found != nullptr)
            << c.fields << " " << c.values.first().toString().toStdString();
        EXPECT_EQ(code(), QString::fromLatin1(c.found ? c.found : "B2")) << c.fields;
    }
    EXPECT_THROW(ds.locate(QStringLiteral("nosuch"), QVariant(1)), DataSetError);
}

TEST_F(CursorTest, DisabledControlsHearNothingUntilEnabled)
{
    QSignalSpy moved(&ds, &ClientDataSet::currentChanged);
    QSignalSpy reset(&ds, &ClientDataSet::dataSetChanged);
    QSignalSpy changed(&ds, &ClientDataSet::rowChanged);
    ds.disableControls();
    ds.disableControls();
    for (ds.first(); !ds.eof(); ds.next()) {
        ds.edit();
        ds.fieldByName(QStringLiteral("je"))->setValue(1);
        ds.post();
    }
    ds.enableControls();
    EXPECT_EQ(moved.count() + reset.count() + changed.count(), 0);
    ds.enableControls();
    EXPECT_EQ(reset.count(), 1);
    EXPECT_EQ(moved.count(), 1);
    EXPECT_EQ(changed.count(), 0);
    ds.first();
    EXPECT_EQ(moved.count(), 2);
}

TEST_F(CursorTest, MovingPostsAPendingEdit)
{
    ds.edit();
    ds.fieldByName(QStringLiteral("je"))->setValue(11);
    ds.next();
    EXPECT_EQ(ds.state(), DataSetState::Browse);
    ds.prior();
    EXPECT_EQ(ds.fieldByName(QStringLiteral("je"))->asInteger(), 11);
    EXPECT_EQ(ds.updateStatus(), RowState::Modified);
}

TEST_F(CursorTest, InsertGoesBeforeTheCurrentRowAndCancelReturnsToIt)
{
    ds.setRecNo(3);
    ds.insert();
    EXPECT_EQ(ds.recNo(), 3);
    EXPECT_EQ(ds.recordCount(), 6);
    ds.cancel();
    EXPECT_EQ(ds.recordCount(), 5);
    EXPECT_EQ(code(), QStringLiteral("B1"));
    ds.append();
    EXPECT_EQ(ds.recNo(), 6);
    ds.cancel();
    EXPECT_EQ(code(), QStringLiteral("C1"));
    ds.setRecNo(2);
    ds.insert();
    ds.fieldByName(QStringLiteral("sqdh"))->setAsString(QStringLiteral("A1a"));
    ds.post();
    EXPECT_EQ(ds.recNo(), 2);
    ds.next();
    EXPECT_EQ(code(), QStringLiteral("A2"));
}

TEST_F(CursorTest, ReadOnlyAndCalculatedFieldsRefuseValues)
{
    ds.fieldByName(QStringLiteral("je"))->setReadOnly(true);
    ds.edit();
    try {
        ds.fieldByName(QStringLiteral("je"))->setValue(1);
        ADD_FAILURE() << "accepted";
    } catch (const DataSetError &error) {
        EXPECT_EQ(error.message(), QStringLiteral("Field 'je' cannot be modified"));
    }
    EXPECT_EQ(ds.fieldByName(QStringLiteral("je"))->asInteger(), 10);
}

TEST_F(CursorTest, AggregateFollowsTheRows)
{
    ds.addSumAggregate(QStringLiteral("hj"), QStringLiteral("je"));
    EXPECT_EQ(ds.aggregateValue(QStringLiteral("hj")).toLongLong(), 150);
    ds.edit();
    ds.fieldByName(QStringLiteral("je"))->setValue(100);
    ds.post();
    EXPECT_EQ(ds.aggregateValue(QStringLiteral("hj")).toLongLong(), 240);
    ds.deleteRecord();
    EXPECT_EQ(ds.aggregateValue(QStringLiteral("hj")).toLongLong(), 140);
    ds.setFilter(QStringLiteral("je > 30"));
    ds.setFiltered(true);
    EXPECT_EQ(ds.aggregateValue(QStringLiteral("hj")).toLongLong(), 90);
    EXPECT_THROW(ds.aggregateValue(QStringLiteral("nosuch")), DataSetError);
}

TEST(AggregateTest, DecimalSumsAreExact)
{
    ClientDataSet ds;
    Field *amount = ds.addField(QStringLiteral("合计"), FieldType::Decimal, 12);
    amount->setScale(2);
    ds.addSumAggregate(QStringLiteral("hj"), QStringLiteral("合计"));
    ds.createDataSet();
    EXPECT_TRUE(ds.aggregateValue(QStringLiteral("hj")).isNull());
    for (const char *text : { "0.10", "0.20", "1234567890.05" }) {
        ds.append();
        amount->setAsString(QString::fromLatin1(text));
        ds.post();
    }
    EXPECT_EQ(ds.aggregateValue(QStringLiteral("hj")).value<Decimal>().toString(),
        QStringLiteral("1234567890.35"));
}

} // namespace
