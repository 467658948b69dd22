/*
 * Covers the filter expression language, quoting through filterLiteral, parse error positions, how
 * posted and appended rows leave a filtered view, index ordering by the server collation, and
 * SortClientDataSet's cycle on repeated title clicks. The fixture fills an in-memory dataset with
 * five rows through appendFetchedRows, so none of them counts as a change. ids() walks the view
 * from first to eof, so each expected list says both which rows are visible and in what order.
 */
#include "platform/dataset/clientdataset.h"
#include "platform/dataset/fieldvalues.h"
#include "platform/dataset/filterexpression.h"
#include "platform/dataset/sortclientdataset.h"
#include "tests/platform/dataset/fetchedrows.h"

#include <gtest/gtest.h>

namespace {

class FilterSortTest : public ::testing::Test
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
        // The decimals are given as text and coerced to "je"; row 3 has a null "sl" and row 4 a
        // null "je".
        const QVector<QVariantList> rows {
            { 1, "1", "O'Brien", "10.50", 2 },
            { 2, "2", "张三", "3.00", 5 },
            { 3, "1", "abc", "0.10", QVariant() },
            { 4, "3", "ABC ", QVariant(), 1 },
            { 5, "2", "李四", "7.25", 0 },
        };
        appendFetchedRows(ds, rows);
    }
    QString ids() { return fieldTextsInViewOrder(ds, QStringLiteral("id")); }

    ClientDataSet ds { QStringLiteral("cds_ywxx") };
};

// Text comparison is exact: "jsrmc = 'ABC'" matches nothing because row 4 holds "ABC " and row 3
// "abc". "je < '5'" compares the text as a number, giving rows 2 and 3, and the null je of row 4
// matches no comparison; field names match case-insensitively, as "ZT" and "Sl" show.
TEST_F(FilterSortTest, Expressions)
{
    const struct
    {
        const char *expression;
        const char *ids;
    } cases[] = {
        { "zt='1'", "1,3" },
        { "zt = '2' and jsrmc = '张三'", "2" },
        { "jsrmc = 'O''Brien'", "1" },
        { "zt<>'1'", "2,4,5" },
        { "not (zt = '1' or zt = '2')", "4" },
        { "je > 3", "1,5" },
        { "je >= 3.00", "1,2,5" },
        { "je <= 0.1", "3" },
        { "je < '5'", "2,3" },
        { "sl * 2 + 1 = 5", "1" },
        { "je - sl > 5", "1,5" },
        { "-sl < -1", "1,2" },
        { "sl = 0 or sl is null", "3,5" },
        { "je is not null and (zt = '1')", "1,3" },
        { "jsrmc = 'abc'", "3" },
        { "jsrmc = 'ABC'", "" },
        { "[jsrmc] > 'a'", "2,3,5" },
        { "ZT = '3' AND Sl = 1", "4" },
    };
    ds.setFiltered(true);
    for (const auto &c : cases) {
        ds.setFilter(QString::fromUtf8(c.expression));
        EXPECT_EQ(ids(), QString::fromLatin1(c.ids)) << c.expression;
        // The expected count is the number of ids listed: commas plus one, or 0 for an empty list.
        EXPECT_EQ(ds.recordCount(),
            QString::fromLatin1(c.ids).isEmpty() ? 0 : QString::fromLatin1(c.ids).count(u',') + 1);
    }
    ds.setFiltered(false);
    EXPECT_EQ(ds.recordCount(), 5);
}

TEST_F(FilterSortTest, QuotedLiteralsKeepOutsideTextInside)
{
    ds.setFiltered(true);
    // filterLiteral doubles the quote, so O'Brien still matches row 1.
    ds.setFilter(QStringLiteral("jsrmc = ") + filterLiteral(QStringLiteral("O'Brien")));
    EXPECT_EQ(ids(), QStringLiteral("1"));
    // A name that tries to widen the filter stays one literal.
    ds.setFilter(QStringLiteral("jsrmc = ") + filterLiteral(QStringLiteral("x' or '1'='1")));
    EXPECT_EQ(ids(), QString());
}

// Positions are counted from 1; each failing setFilter throws and the filter set before stays in
// force.
TEST_F(FilterSortTest, ParseErrorsNameThePosition)
{
    const struct
    {
        const char *expression;
        const char *message;
    } cases[] = {
        { "zt = '1", "Filter expression error at position 6: unterminated text literal" },
        { "(zt = '1'", "Filter expression error at position 10: expected ')'" },
        { "zt = ", "Filter expression error at position 6: unexpected end of expression" },
        { "zt = '1' zt", "Filter expression error at position 10: unexpected 'zt'" },
        { "zt # 1", "Filter expression error at position 4: unexpected character '#'" },
        { "sl is 1", "Filter expression error at position 7: expected 'null' after 'is'" },
        { "and zt = '1'", "Filter expression error at position 1: unexpected 'and'" },
    };
    ds.setFilter(QStringLiteral("zt='1'"));
    ds.setFiltered(true);
    for (const auto &c : cases) {
        try {
            ds.setFilter(QString::fromUtf8(c.expression));
            ADD_FAILURE() << "accepted " << c.expression;
        } catch (const DataSetError &error) {
            EXPECT_EQ(error.message(), QString::fromUtf8(c.message));
        }
    }
    // The previous filter stays.
    EXPECT_EQ(ds.filter(), QStringLiteral("zt='1'"));
    EXPECT_EQ(ids(), QStringLiteral("1,3"));
}

// An unknown field is not caught by setFilter but by setFiltered, which throws and leaves
// filtering off.
TEST_F(FilterSortTest, UnknownFieldInAFilterIsNotFound)
{
    ds.setFilter(QStringLiteral("nosuch = 1"));
    try {
        ds.setFiltered(true);
        ADD_FAILURE() << "accepted";
    } catch (const DataSetError &error) {
        EXPECT_EQ(error.message(), QStringLiteral("cds_ywxx: Field 'nosuch' not found"));
    }
    EXPECT_FALSE(ds.isFiltered());
}

// A row whose edit no longer matches stays visible until post, then leaves the view and the cursor
// moves to the next visible row; once the last one leaves, the view is empty and recNo is -1.
TEST_F(FilterSortTest, APostedRowThatLeavesTheFilterLeavesTheView)
{
    ds.setFilter(QStringLiteral("zt = '2'"));
    ds.setFiltered(true);
    ASSERT_EQ(ids(), QStringLiteral("2,5"));
    ds.first();
    ds.edit();
    ds.fieldByName(QStringLiteral("zt"))->setAsString(QStringLiteral("3"));
    EXPECT_EQ(ds.recordCount(), 2); // still shown while edited
    ds.post();
    EXPECT_EQ(ds.recordCount(), 1);
    EXPECT_EQ(ds.fieldByName(QStringLiteral("id"))->asInteger(), 5); // the row after it
    ds.edit();
    ds.fieldByName(QStringLiteral("zt"))->setAsString(QStringLiteral("1"));
    ds.post();
    EXPECT_TRUE(ds.isEmpty());
    EXPECT_EQ(ds.recNo(), -1);
    ds.setFiltered(false);
    // Both rows that left the view are still there as changes once the filter is off.
    EXPECT_EQ(ds.changeCount(), 2);
    // An appended row that does not match is accepted and leaves the view too.
    ds.setFiltered(true);
    ds.append();
    ds.fieldByName(QStringLiteral("id"))->setValue(6);
    ds.fieldByName(QStringLiteral("zt"))->setAsString(QStringLiteral("1"));
    ds.post();
    EXPECT_TRUE(ds.isEmpty());
    ds.setFiltered(false);
    EXPECT_EQ(ds.recordCount(), 6);
}

// With "zt;je" rows order by zt, then je: 3 (0.10) before 1 (10.50), then 2, 5, and 4. The added
// index lists je a second time, and the expected order 1,3,5,2,4 shows je descending within zt.
TEST_F(FilterSortTest, OrderUsesTheServerCollation)
{
    ds.setIndexFieldNames(QStringLiteral("jsrmc"));
    // ASCII case and trailing blanks ignored (stable: "abc" before "ABC "), then GBK bytes:
    // 李 (C0EE) before 张 (D5C5), letters before both.
    EXPECT_EQ(ids(), QStringLiteral("3,4,1,5,2"));
    ds.setIndexFieldNames(QStringLiteral("zt;je"));
    EXPECT_EQ(ids(), QStringLiteral("3,1,2,5,4"));
    ds.addIndex(QStringLiteral("mixed"), QStringLiteral("zt;je"), QStringLiteral("je"));
    ds.setIndexName(QStringLiteral("mixed"));
    // Selecting a named index clears indexFieldNames; a failed switch to an unknown name keeps the
    // current index.
    EXPECT_EQ(ds.indexFieldNames(), QString());
    EXPECT_EQ(ids(), QStringLiteral("1,3,5,2,4"));
    EXPECT_THROW(ds.setIndexName(QStringLiteral("nosuch")), DataSetError);
    EXPECT_THROW(ds.setIndexFieldNames(QStringLiteral("nosuch")), DataSetError);
    EXPECT_EQ(ds.indexName(), QStringLiteral("mixed"));
}

TEST(CollationTest, FoldsOnlyAsciiCharacters)
{
    // 丄 is GBK 81 41 and 乤 is 81 61: their second bytes look like "A" and "a".
    EXPECT_LT(dataset::compareValues(QStringLiteral("丄"), QStringLiteral("乤")), 0);
    EXPECT_EQ(dataset::compareValues(QStringLiteral("Ab丄 "), QStringLiteral("aB丄")), 0);
    EXPECT_LT(dataset::compareValues(QStringLiteral("Z"), QStringLiteral("丄")), 0);
    EXPECT_LT(dataset::compareValues(QStringLiteral("李"), QStringLiteral("张")), 0); // C0EE < D5C5
    EXPECT_LT(dataset::compareValues(QStringLiteral("_"), QStringLiteral("a")), 0); // as lower case
}

// The edited row moves to its sorted place, last, and the cursor goes with it.
TEST_F(FilterSortTest, AnEditedRowMovesToItsPlaceAndKeepsTheCursor)
{
    ds.setIndexFieldNames(QStringLiteral("id"));
    ds.first();
    ds.edit();
    ds.fieldByName(QStringLiteral("id"))->setValue(9);
    ds.post();
    EXPECT_EQ(ds.recNo(), 5);
    EXPECT_EQ(ds.fieldByName(QStringLiteral("id"))->asInteger(), 9);
}

// The first click on sl sorts ascending, nulls first, moves to the first record and removes the
// named index; the second sorts descending through an index named "isl"; the third goes back to
// ascending through indexFieldNames.
TEST_F(FilterSortTest, TitleClickCyclesAscendingDescendingAscending)
{
    ds.addIndex(QStringLiteral("CDS_zlxxIndex1"), QStringLiteral("id"), QStringLiteral("id"));
    ds.setIndexName(QStringLiteral("CDS_zlxxIndex1"));
    ds.last();
    SortClientDataSet(ds, QStringLiteral("CDS_zlxxIndex1"), QStringLiteral("sl"));
    EXPECT_EQ(ds.recNo(), 1);
    EXPECT_EQ(ds.fieldByName(QStringLiteral("id"))->asInteger(), 3); // null first
    EXPECT_FALSE(ds.hasIndex(QStringLiteral("CDS_zlxxIndex1"))); // every definition removed
    EXPECT_EQ(ids(), QStringLiteral("3,5,4,1,2"));

    ds.last();
    SortClientDataSet(ds, QStringLiteral("CDS_zlxxIndex1"), QStringLiteral("sl"));
    EXPECT_EQ(ds.indexName(), QStringLiteral("isl"));
    EXPECT_EQ(ds.recNo(), 1);
    EXPECT_EQ(ids(), QStringLiteral("2,1,4,5,3"));

    SortClientDataSet(ds, QStringLiteral("CDS_zlxxIndex1"), QStringLiteral("sl"));
    EXPECT_EQ(ds.indexFieldNames(), QStringLiteral("sl"));
    EXPECT_EQ(ds.indexName(), QString());
    EXPECT_EQ(ids(), QStringLiteral("3,5,4,1,2"));

    // Another title starts ascending; the field list compares case and all.
    SortClientDataSet(ds, {}, QStringLiteral("id"));
    EXPECT_EQ(ids(), QStringLiteral("1,2,3,4,5"));
    SortClientDataSet(ds, {}, QStringLiteral("ID"));
    EXPECT_EQ(ds.indexFieldNames(), QStringLiteral("ID"));
    EXPECT_EQ(ids(), QStringLiteral("1,2,3,4,5"));

    // On a dataset that is not open nothing is set.
    ClientDataSet closed;
    SortClientDataSet(closed, {}, QStringLiteral("id"));
    EXPECT_EQ(closed.indexFieldNames(), QString());
}

} // namespace
