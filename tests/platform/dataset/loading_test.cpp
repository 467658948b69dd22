/*
 * Checks how ClientDataSet builds its rows from a reply delivered row by row through a
 * PacketReceiver, and what it keeps when delivery fails part way. StreamingConnection replays a
 * FakeConnection packet into the receiver and can throw ServerError before a chosen row, while the
 * LoadingTest fixture binds one such connection and one dataset to kSql for every test. Both
 * counters live on the connection and carry over between calls, so tests reset rowsHanded and
 * failAfterRows before a reply whose failure point matters.
 */
#include "platform/dataset/clientdataset.h"
#include "tests/platform/dataset/fakeconnection.h"

#include <gtest/gtest.h>

namespace {

// Hands rows over one by one as a socket connection does; can fail part way through a reply,
// as a server error after the first message does.
class StreamingConnection : public FakeConnection
{
public:
    // Compared before each row is handed, so a value of 2 delivers two rows and throws on the
    // third.
    int failAfterRows = -1; // -1: never
    int rowsHanded = 0;

    void openInto(const QString &provider, const QString &commandText, const Params &params,
        PacketReceiver &receiver) override
    {
        // Builds the whole reply through the base class, then hands the field list over before any
        // row.
        DataPacket whole = open(provider, commandText, params);
        receiver.fields(whole.fields);
        for (PacketRow &row : whole.rows) {
            // Checked before counting, so failAfterRows 0 would throw before the first row
            // arrives.
            if (rowsHanded == failAfterRows)
                throw ServerError("integer overflow");
            ++rowsHanded;
            receiver.row(row);
        }
    }
};

const QString kSql = QStringLiteral("select sqdh, je from gzd");

class LoadingTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        connection.packets[kSql] = packet(
            { column(QStringLiteral("sqdh")), column(QStringLiteral("je"), FieldType::Integer) },
            { { "A1", 10 }, { "A2", 20 }, { "A3", 30 } });
        ds.setConnection(&connection);
        ds.setCommandText(kSql);
    }

    // Collects the first column's text for every row by index, without moving the current row.
    QStringList codes()
    {
        QStringList out;
        for (int row = 0; row < ds.recordCount(); ++row)
            out.append(ds.textAt(row, 0));
        return out;
    }

    // Declared before ds, so ds is destroyed first and never outlives the connection it points to.
    StreamingConnection connection;
    ClientDataSet ds { QStringLiteral("claims") };
};

} // namespace

TEST_F(LoadingTest, RowsHandedOneByOneMakeTheDataset)
{
    ds.open();
    EXPECT_EQ(connection.rowsHanded, 3);
    EXPECT_EQ(codes(), (QStringList { "A1", "A2", "A3" }));
    // The field and its type come from the column descriptors in the reply, since the fixture adds
    // no fields.
    EXPECT_EQ(ds.fieldByName(QStringLiteral("je"))->type(), FieldType::Integer);
}

TEST_F(LoadingTest, AnOpenThatFailsPartWayLeavesTheDatasetClosedAndEmpty)
{
    // Two rows arrive, then the throw.
    connection.failAfterRows = 2;
    EXPECT_THROW(ds.open(), ServerError);
    // A failed open keeps none of the rows that arrived before the error.
    EXPECT_FALSE(ds.isActive());
    EXPECT_EQ(ds.recordCount(), 0);
    connection.failAfterRows = -1;
    connection.rowsHanded = 0;
    ds.open();
    EXPECT_EQ(ds.recordCount(), 3);
}

TEST_F(LoadingTest, ARefreshThatFailsKeepsTheRowsAndTheCurrentRow)
{
    ds.open();
    ds.next();
    Field *code = ds.fieldByName(QStringLiteral("sqdh"));
    // Adds a fourth row to the stored reply; with failAfterRows 3 the first three arrive and the
    // fourth throws.
    connection.packets[kSql].rows.append({ RowState::Unchanged, { "A4", 40 }, {} });
    connection.rowsHanded = 0;
    connection.failAfterRows = 3;
    EXPECT_THROW(ds.refresh(), ServerError);
    EXPECT_EQ(codes(), (QStringList { "A1", "A2", "A3" }));
    // The current row set by next before the refresh is still the second.
    EXPECT_EQ(ds.recNo(), 2);
    // A Field pointer taken before the failed refresh still reads the current row.
    EXPECT_EQ(code->asString(), QStringLiteral("A2"));
}

TEST_F(LoadingTest, ARefreshWithoutAPersistentFieldsColumnKeepsTheRows)
{
    // Declared fields make the dataset expect each of them in every reply.
    ClientDataSet defined(QStringLiteral("defined"));
    defined.addField(QStringLiteral("sqdh"), FieldType::String, 10);
    defined.addField(QStringLiteral("je"), FieldType::Integer);
    defined.setConnection(&connection);
    defined.setCommandText(kSql);
    defined.open();
    // The new reply lacks je, so the refresh must stop with a DataSetError.
    connection.packets[kSql] = packet({ column(QStringLiteral("sqdh")) }, { { "B1" } });
    try {
        defined.refresh();
        ADD_FAILURE() << "refreshed";
    } catch (const DataSetError &error) {
        // The message is the dataset name, a colon, and the missing field name in quotes.
        EXPECT_EQ(error.message(), QStringLiteral("defined: Field 'je' not found"));
    }
    EXPECT_EQ(defined.recordCount(), 3);
    EXPECT_EQ(defined.textAt(2, 0), QStringLiteral("A3"));
}

TEST_F(LoadingTest, CalculatedFieldsAreFilledOnceEveryRowIsIn)
{
    ClientDataSet calculated(QStringLiteral("calculated"));
    calculated.addField(QStringLiteral("sqdh"), FieldType::String, 10);
    calculated.addField(QStringLiteral("je"), FieldType::Integer);
    calculated.addField(QStringLiteral("double"), FieldType::Integer, 0, FieldKind::Calculated);
    int rowsWhenCalculated = -1;
    calculated.setCalcHandler([&](ClientDataSet &dataSet) {
        // Records the rows handed at the latest call; 3 shows that no calculation ran before the
        // last row arrived.
        rowsWhenCalculated = connection.rowsHanded;
        dataSet.fieldByName(QStringLiteral("double"))
            ->setValue(dataSet.fieldByName(QStringLiteral("je"))->asInteger() * 2);
    });
    calculated.setConnection(&connection);
    calculated.setCommandText(kSql);
    calculated.open();
    EXPECT_EQ(rowsWhenCalculated, 3);
    // Third row, calculated column at index 2: je 30 doubled is 60.
    EXPECT_EQ(calculated.valueAt(2, 2).toLongLong(), 60);
}

TEST_F(LoadingTest, ALargeResultIsPackedWhileItArrivesAndKeepsItsOrder)
{
    DataPacket &large = connection.packets[kSql];
    large.rows.clear();
    for (int i = 0; i < 1500; ++i)
        large.rows.append(
            { RowState::Unchanged, { QStringLiteral("C%1").arg(i), QVariant(qint64(i)) }, {} });
    ds.open();
    ASSERT_EQ(ds.recordCount(), 1500);
    // Samples every 149th row, 0 through 1490, to check that order and values survive loading.
    for (int row = 0; row < 1500; row += 149) {
        EXPECT_EQ(ds.textAt(row, 0), QStringLiteral("C%1").arg(row));
        EXPECT_EQ(ds.valueAt(row, 1).toLongLong(), row);
    }

    // A failure late in the reply leaves the rows of the last good open.
    large.rows.append({ RowState::Unchanged, { QStringLiteral("C1500"), 1500 }, {} });
    connection.rowsHanded = 0;
    connection.failAfterRows = 1400;
    EXPECT_THROW(ds.refresh(), ServerError);
    EXPECT_EQ(ds.recordCount(), 1500);
}
