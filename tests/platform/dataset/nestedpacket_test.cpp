/*
 * Tests master-detail datasets whose detail rows travel nested inside a DataSet-typed field of
 * each master row, and how ClientDataSet packs its rows and change log into a DataPacket.
 * NestedTest opens master from a FakeConnection packet and binds lines to the nested field, so
 * lines shows the nested rows of whichever master row is current. Edits made in lines count in
 * master's changeCount, travel inside master's delta on applyUpdates, and are taken back by
 * master's cancelUpdates or revertRecord. PacketTest covers an in-memory dataset passed on as a
 * packet, an empty reply that still accepts appends, and parameters and commands sent to a
 * provider.
 */
#include "platform/dataset/clientdataset.h"
#include "tests/platform/dataset/fakeconnection.h"

#include <gtest/gtest.h>

namespace {

// Order headers with their lines nested in the dataset field "ADOD_bjcddnr".
DataPacket ordersPacket()
{
    // One layout serves both nested packets and the nested descriptor, so every master row's lines
    // share the same fields.
    const QVector<FieldDesc> lineFields { column(QStringLiteral("clh")),
        column(QStringLiteral("sl"), FieldType::Integer) };
    FieldDesc nested = column(QStringLiteral("ADOD_bjcddnr"), FieldType::DataSet);
    nested.nested = lineFields;
    const DataPacket first = packet(lineFields, { { "C1", 1 }, { "C2", 2 } });
    const DataPacket second = packet(lineFields, { { "C3", 3 } });
    // Z1 holds lines C1 and C2, Z2 holds only C3.
    return packet({ column(QStringLiteral("zyh")), nested },
        { { "Z1", QVariant::fromValue(first) }, { "Z2", QVariant::fromValue(second) } });
}

class NestedTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        server.packets[QStringLiteral("select * from bjcddml")] = ordersPacket();
        master.setConnection(&server);
        master.setProviderName(QStringLiteral("DSP_bjcddml"));
        master.setCommandText(QStringLiteral("select * from bjcddml"));
        master.open();
        // Bound after master is open, so the nested field already has rows for the detail to show.
        lines.setDataSetField(master.fieldByName(QStringLiteral("ADOD_bjcddnr")));
    }
    QString parts()
    {
        QStringList all;
        // Walks lines and leaves it at eof, so tests that read a line afterwards first move it
        // again.
        for (lines.first(); !lines.eof(); lines.next())
            all.append(lines.fieldByName(QStringLiteral("clh"))->asString());
        return all.join(u',');
    }

    FakeConnection server;
    ClientDataSet master { QStringLiteral("CDS_bjcddml") };
    ClientDataSet lines { QStringLiteral("CDS_bjcddnr") };
};

TEST_F(NestedTest, DetailFollowsTheMasterRow)
{
    EXPECT_TRUE(lines.isActive());
    EXPECT_EQ(parts(), QStringLiteral("C1,C2"));
    master.next();
    EXPECT_EQ(parts(), QStringLiteral("C3"));
    master.close();
    // Closing the master closes its detail too.
    EXPECT_FALSE(lines.isActive());
}

TEST_F(NestedTest, DetailEditsBelongToTheMastersChangeLog)
{
    // The last line of Z1 is C2 with sl 2.
    lines.last();
    lines.edit();
    lines.fieldByName(QStringLiteral("sl"))->setValue(20);
    lines.post();
    lines.append();
    lines.fieldByName(QStringLiteral("clh"))->setAsString(QStringLiteral("C9"));
    lines.post();
    // Both line changes count in the master's log, yet the header row itself stays Unchanged.
    EXPECT_EQ(lines.changeCount(), 2);
    EXPECT_EQ(master.changeCount(), 2);
    EXPECT_EQ(master.updateStatus(), RowState::Unchanged);

    // The edits survive moving away and back.
    master.next();
    master.first();
    EXPECT_EQ(parts(), QStringLiteral("C1,C2,C9"));
    // A detail has no log of its own to send; only the master applies.
    EXPECT_THROW(lines.applyUpdates(0), DataSetError);

    EXPECT_EQ(master.applyUpdates(0), 0);
    // The first apply call's first entry holds the delta the master sent.
    const DataPacket delta = server.applies[0][0].delta;
    ASSERT_EQ(delta.rows.size(), 1); // the header, for its lines
    EXPECT_EQ(delta.rows[0].state, RowState::Unchanged);
    // values[1] is the nested field, holding the lines as a DataPacket.
    const DataPacket sentLines = delta.rows[0].values[1].value<DataPacket>();
    ASSERT_EQ(sentLines.rows.size(), 2);
    EXPECT_EQ(sentLines.rows[0].state, RowState::Modified);
    // The modified line carries its original sl of 2 next to the new value.
    EXPECT_EQ(sentLines.rows[0].original[1].toLongLong(), 2);
    EXPECT_EQ(sentLines.rows[1].state, RowState::Inserted);
    // After a good apply both counts drop to zero while the edited rows stay.
    EXPECT_EQ(master.changeCount(), 0);
    EXPECT_EQ(lines.changeCount(), 0);
    EXPECT_EQ(parts(), QStringLiteral("C1,C2,C9"));
}

TEST_F(NestedTest, ANewHeaderCarriesItsNewLines)
{
    master.append();
    master.fieldByName(QStringLiteral("zyh"))->setAsString(QStringLiteral("Z3"));
    // A newly appended header starts with no lines.
    EXPECT_TRUE(lines.isEmpty());
    lines.append();
    lines.fieldByName(QStringLiteral("clh"))->setAsString(QStringLiteral("C7"));
    lines.fieldByName(QStringLiteral("sl"))->setValue(7);
    master.post(); // posts the line into the header first
    EXPECT_EQ(lines.state(), DataSetState::Browse);
    // Two changes: the inserted header and its inserted line.
    EXPECT_EQ(master.changeCount(), 2);
    EXPECT_EQ(master.applyUpdates(0), 0);
    const DataPacket delta = server.applies[0][0].delta;
    ASSERT_EQ(delta.rows.size(), 1);
    EXPECT_EQ(delta.rows[0].state, RowState::Inserted);
    const DataPacket sentLines = delta.rows[0].values[1].value<DataPacket>();
    ASSERT_EQ(sentLines.rows.size(), 1);
    EXPECT_EQ(sentLines.rows[0].state, RowState::Inserted);
    EXPECT_EQ(sentLines.rows[0].values[0].toString(), QStringLiteral("C7"));
}

TEST_F(NestedTest, ADeletedHeaderTakesItsLineEditsWithIt)
{
    lines.first();
    lines.edit();
    lines.fieldByName(QStringLiteral("sl"))->setValue(9);
    lines.post();
    master.first();
    // Deleting the header discards its line edit: one change remains, and the deleted row's nested
    // packet is empty.
    master.deleteRecord();
    EXPECT_EQ(master.changeCount(), 1);
    const DataPacket delta = master.delta();
    ASSERT_EQ(delta.rows.size(), 1);
    EXPECT_EQ(delta.rows[0].state, RowState::Deleted);
    EXPECT_TRUE(delta.rows[0].values[1].value<DataPacket>().rows.isEmpty());
}

TEST_F(NestedTest, CancellingTheMastersUpdatesRevertsTheLines)
{
    lines.first();
    lines.deleteRecord();
    master.edit();
    master.fieldByName(QStringLiteral("zyh"))->setAsString(QStringLiteral("Z1-1"));
    master.post();
    EXPECT_EQ(master.changeCount(), 2);
    // Cancels both the header edit and the line deletion in one step.
    master.cancelUpdates();
    EXPECT_EQ(master.changeCount(), 0);
    EXPECT_EQ(parts(), QStringLiteral("C1,C2"));
}

TEST_F(NestedTest, RevertingOneMasterRowRevertsItsLinesAndLeavesTheOthers)
{
    // Line edits alone leave the header unchanged; reverting the header still takes them back.
    lines.first();
    lines.edit();
    lines.fieldByName(QStringLiteral("sl"))->setValue(50);
    lines.post();
    master.next();
    lines.first();
    lines.edit();
    lines.fieldByName(QStringLiteral("sl"))->setValue(30);
    lines.post();
    master.first();
    EXPECT_EQ(master.updateStatus(), RowState::Unchanged);
    // Reverts only Z1, with its line going back from 50 to 1; Z2's line edit to 30 stays, so one
    // change is left.
    master.revertRecord();
    EXPECT_EQ(master.changeCount(), 1);
    EXPECT_EQ(lines.fieldByName(QStringLiteral("sl"))->asInteger(), 1);
    master.next();
    EXPECT_EQ(lines.fieldByName(QStringLiteral("sl"))->asInteger(), 30);

    // The packet of a detail is its master row's lines with their log, as a method takes it.
    const DataPacket argument = lines.data();
    ASSERT_EQ(argument.rows.size(), 1);
    EXPECT_EQ(argument.rows[0].state, RowState::Modified);
    EXPECT_EQ(argument.rows[0].original[1].toLongLong(), 3);
}

TEST_F(NestedTest, PacketRoundTripKeepsRowsLogAndNestedLines)
{
    master.edit();
    master.fieldByName(QStringLiteral("zyh"))->setAsString(QStringLiteral("Z1a"));
    master.post();
    lines.first();
    lines.deleteRecord();
    master.last();
    master.deleteRecord();

    // Three logged changes: Z1 edited, its first line deleted, Z2 deleted, leaving one visible
    // header.
    const DataPacket saved = master.data();
    ClientDataSet copy(QStringLiteral("copy"));
    copy.setData(saved);
    EXPECT_EQ(copy.recordCount(), 1);
    EXPECT_EQ(copy.changeCount(), 3);
    EXPECT_EQ(copy.updateStatus(), RowState::Modified);
    // Default-constructed, then bound to the copy's nested field like lines is to master.
    ClientDataSet copyLines;
    copyLines.setDataSetField(copy.fieldByName(QStringLiteral("ADOD_bjcddnr")));
    EXPECT_EQ(copyLines.recordCount(), 1);
    copy.cancelUpdates();
    // Cancelling in the copy brings back Z2, the old zyh Z1 and the deleted line, so the packet
    // kept the original values.
    EXPECT_EQ(copy.recordCount(), 2);
    EXPECT_EQ(copy.fieldByName(QStringLiteral("zyh"))->asString(), QStringLiteral("Z1"));
    EXPECT_EQ(copyLines.recordCount(), 2);
}

TEST(PacketTest, InMemoryDataSetTravelsAsAnArgumentAndCopiesIntoAnother)
{
    ClientDataSet recipients(QStringLiteral("cds_jsr"));
    recipients.addField(QStringLiteral("czydm"), FieldType::String, 10);
    // A Decimal of size 12 whose scale is set to 2 afterwards.
    Field *money = recipients.addField(QStringLiteral("je"), FieldType::Decimal, 12);
    money->setScale(2);
    recipients.createDataSet();
    recipients.append();
    recipients.fieldByName(QStringLiteral("czydm"))->setAsString(QStringLiteral("0001"));
    money->setAsString(QStringLiteral("0.1"));
    recipients.post();

    const DataPacket argument = recipients.data();
    ASSERT_EQ(argument.rows.size(), 1);
    // A row appended into an empty in-memory dataset goes out as Inserted.
    EXPECT_EQ(argument.rows[0].state, RowState::Inserted);
    EXPECT_EQ(argument.rows[0].values[1].value<Decimal>(), Decimal(10, 2));
    // The scale travels in the field descriptor, so the receiving dataset shows 0.1 as "0.10".
    EXPECT_EQ(argument.fields[1].scale, 2);

    ClientDataSet other(QStringLiteral("other"));
    other.setData(argument);
    EXPECT_EQ(other.fieldByName(QStringLiteral("je"))->asString(), QStringLiteral("0.10"));
    // mergeChangeLog accepts the logged rows as they stand and empties the log.
    other.mergeChangeLog();
    EXPECT_EQ(other.changeCount(), 0);
    // emptyDataSet drops both the rows and the log.
    recipients.emptyDataSet();
    EXPECT_EQ(recipients.recordCount(), 0);
    EXPECT_EQ(recipients.changeCount(), 0);
}

TEST(PacketTest, EmptyLayoutAcceptsAppends)
{
    FakeConnection server;
    // A layout with no rows still defines the fields the dataset opens with.
    server.packets[QStringLiteral("select top 0 * from zxkddnr")]
        = packet({ column(QStringLiteral("clh"), FieldType::String, 20) }, {});
    ClientDataSet ds(QStringLiteral("cds_zxkdd"));
    ds.setConnection(&server);
    ds.setCommandText(QStringLiteral("select top 0 * from zxkddnr"));
    ds.open();
    EXPECT_TRUE(ds.isEmpty());
    // On an empty dataset bof and eof are both true.
    EXPECT_TRUE(ds.bof() && ds.eof());
    ds.edit(); // on an empty dataset: a new row
    EXPECT_EQ(ds.state(), DataSetState::Insert);
    ds.fieldByName(QStringLiteral("clh"))->setAsString(QStringLiteral("C1"));
    ds.post();
    EXPECT_EQ(ds.recordCount(), 1);
}

TEST(PacketTest, ParametersAndExecuteGoToTheProvider)
{
    FakeConnection server;
    server.rowsAffected = 3;
    server.packets[QStringLiteral("select * from fwzk where fwzh=:fwzh")]
        = packet({ column(QStringLiteral("fwzh")) }, { { "S01" } });
    ClientDataSet ds(QStringLiteral("CDS_fwz"));
    ds.setConnection(&server);
    ds.setProviderName(QStringLiteral("DSP_fwz"));
    ds.setCommandText(QStringLiteral("select * from fwzk where fwzh=:fwzh"));
    ds.setParam(QStringLiteral("fwzh"), QStringLiteral("S01"));
    // Parameter names match without regard to case: the second call replaces the first, and a
    // single parameter with S02 is sent.
    ds.setParam(QStringLiteral("FWZH"), QStringLiteral("S02"));
    ds.open();
    ASSERT_EQ(server.opens.size(), 1);
    EXPECT_EQ(server.opens[0].provider, QStringLiteral("DSP_fwz"));
    ASSERT_EQ(server.opens[0].params.size(), 1);
    EXPECT_EQ(server.opens[0].params[0].value.toString(), QStringLiteral("S02"));
    ds.setCommandText(QStringLiteral("update fwzk set a=1"));
    // execute runs the command text and returns the rows-affected count from the connection.
    EXPECT_EQ(ds.execute(), 3);
    // A connection assigned at run time.
    FakeConnection other;
    other.packets = server.packets;
    ds.close();
    // Swapping the connection is done while closed; the next open goes to the new one.
    ds.setConnection(&other);
    ds.setCommandText(QStringLiteral("select * from fwzk where fwzh=:fwzh"));
    ds.open();
    EXPECT_EQ(other.opens.size(), 1);
    ClientDataSet none(QStringLiteral("none"));
    // With no connection set, open throws DataSetError.
    EXPECT_THROW(none.open(), DataSetError);
}

} // namespace
