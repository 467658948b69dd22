#include "platform/dataset/clientdataset.h"
#include "tests/platform/dataset/fakeconnection.h"

#include <gtest/gtest.h>

namespace {

const QString kSelect = QStringLiteral("select bh,mc,je from cssz");

class ChangeLogTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        FieldDesc key = column(QStringLiteral("bh"), FieldType::String, 4);
        key.key = true;
        server.packets[kSelect] = packet({ key, column(QStringLiteral("mc"), FieldType::String, 20),
                                             column(QStringLiteral("je"), FieldType::Integer) },
            { { "01", "一", 1 }, { "02", "二", 2 }, { "03", "三", 3 } });
        ds.setConnection(&server);
        ds.setProviderName(QStringLiteral("DSP_tmp"));
        ds.setCommandText(kSelect);
        ds.setReconcileHandler(
            [this](ClientDataSet &, const ReconcileError &error) { reconciled.append(error); });
        ds.open();
    }
    void setName(const QString &text)
    {
        ds.edit();
        ds.fieldByName(QStringLiteral("mc"))->setAsString(text);
        ds.post();
    }
    QString names()
    {
        QStringList all;
        for (ds.first(); !ds.eof(); ds.next())
            all.append(ds.fieldByName(QStringLiteral("mc"))->asString());
        return all.join(u',');
    }
    const DataPacket &lastDelta() const { return server.applies.last().first().delta; }

    FakeConnection server;
    ClientDataSet ds { QStringLiteral("CDS_tmp") };
    QVector<ReconcileError> reconciled;
};

TEST_F(ChangeLogTest, EditInsertDeleteKeepTheirOriginals)
{
    setName(QStringLiteral("壹")); // row 01 modified
    ds.last();
    ds.deleteRecord(); // row 03 deleted
    ds.append();
    ds.fieldByName(QStringLiteral("bh"))->setAsString(QStringLiteral("04"));
    ds.fieldByName(QStringLiteral("mc"))->setAsString(QStringLiteral("四"));
    ds.post();
    EXPECT_EQ(ds.changeCount(), 3);
    EXPECT_EQ(ds.updateStatus(), RowState::Inserted);

    const DataPacket delta = ds.delta();
    ASSERT_EQ(delta.rows.size(), 3);
    EXPECT_EQ(delta.rows[0].state, RowState::Modified);
    EXPECT_EQ(delta.rows[0].values[1].toString(), QStringLiteral("壹"));
    EXPECT_EQ(delta.rows[0].original[1].toString(), QStringLiteral("一"));
    EXPECT_EQ(delta.rows[1].state, RowState::Deleted);
    EXPECT_EQ(delta.rows[1].values[0].toString(), QStringLiteral("03"));
    EXPECT_EQ(delta.rows[2].state, RowState::Inserted);
    EXPECT_TRUE(delta.fields[0].key);

    ds.first();
    ds.revertRecord();
    EXPECT_EQ(names(), QStringLiteral("一,二,四"));
    EXPECT_EQ(ds.changeCount(), 2);
    ds.cancelUpdates();
    EXPECT_EQ(names(), QStringLiteral("一,二,三"));
    EXPECT_EQ(ds.changeCount(), 0);
}

TEST_F(ChangeLogTest, EditingBackAndUnchangedPostsLogNothing)
{
    ds.edit();
    ds.fieldByName(QStringLiteral("mc"))->setAsString(QStringLiteral("一"));
    ds.post();
    EXPECT_EQ(ds.changeCount(), 0);
    ds.append();
    ds.cancel();
    EXPECT_EQ(ds.recordCount(), 3);
    ds.append();
    ds.post();
    ds.deleteRecord(); // an inserted row leaves no trace
    EXPECT_EQ(ds.changeCount(), 0);
    EXPECT_EQ(ds.applyUpdates(0), 0);
    EXPECT_TRUE(server.applies.isEmpty());
}

TEST_F(ChangeLogTest, SuccessfulApplyMergesTheLog)
{
    setName(QStringLiteral("壹"));
    ds.last();
    ds.deleteRecord();
    EXPECT_EQ(ds.applyUpdates(0), 0);
    ASSERT_EQ(server.applies.size(), 1);
    EXPECT_EQ(server.applies[0][0].provider, QStringLiteral("DSP_tmp"));
    EXPECT_EQ(server.applies[0][0].commandText, kSelect);
    EXPECT_EQ(server.applyMaxErrors[0], 0);
    EXPECT_EQ(lastDelta().rows.size(), 2);
    EXPECT_EQ(ds.changeCount(), 0);
    EXPECT_EQ(names(), QStringLiteral("壹,二"));
    EXPECT_EQ(ds.data().rows.size(), 2);
}

TEST_F(ChangeLogTest, RolledBackApplyKeepsEveryChangeAndReportsTheFailedRow)
{
    setName(QStringLiteral("壹"));
    ds.next();
    setName(QStringLiteral("贰"));
    server.applyAnswer
        = [](const QVector<ApplyRequest> &) { return failure(0, 1, "违反唯一约束"); };
    EXPECT_EQ(ds.applyUpdates(0), 1);
    ASSERT_EQ(reconciled.size(), 1);
    EXPECT_EQ(reconciled[0].message, QStringLiteral("违反唯一约束"));
    EXPECT_EQ(reconciled[0].kind, RowState::Modified);
    EXPECT_EQ(reconciled[0].values[1].toString(), QStringLiteral("贰"));
    // The cursor stands on the failed row, so the window can offer to correct it.
    EXPECT_EQ(ds.fieldByName(QStringLiteral("bh"))->asString(), QStringLiteral("02"));
    EXPECT_TRUE(ds.isRejected());
    EXPECT_EQ(ds.rejectMessage(), QStringLiteral("违反唯一约束"));
    EXPECT_EQ(ds.changeCount(), 2);
    EXPECT_EQ(ds.rejectedCount(), 1);
}

TEST_F(ChangeLogTest, CommittedApplyWithAllowedErrorsMergesTheOthers)
{
    setName(QStringLiteral("壹"));
    ds.next();
    setName(QStringLiteral("贰"));
    server.applyAnswer = [](const QVector<ApplyRequest> &) { return failure(0, 0, "locked"); };
    EXPECT_EQ(ds.applyUpdates(-1), 1);
    EXPECT_EQ(ds.changeCount(), 1);
    ds.first();
    EXPECT_EQ(ds.updateStatus(), RowState::Modified);
    EXPECT_TRUE(ds.isRejected());
    ds.next();
    EXPECT_EQ(ds.updateStatus(), RowState::Unchanged);
}

TEST_F(ChangeLogTest, ARejectedChangeNeverTravelsWithALaterApply)
{
    setName(QStringLiteral("壹"));
    server.applyAnswer = [](const QVector<ApplyRequest> &) { return failure(0, 0, "refused"); };
    EXPECT_EQ(ds.applyUpdates(0), 1);
    server.applyAnswer = nullptr;

    // Another change without retrying the first: the rejected one is reverted first.
    ds.last();
    setName(QStringLiteral("叁"));
    EXPECT_EQ(ds.applyUpdates(0), 0);
    ASSERT_EQ(lastDelta().rows.size(), 1);
    EXPECT_EQ(lastDelta().rows[0].values[0].toString(), QStringLiteral("03"));
    EXPECT_EQ(names(), QStringLiteral("一,二,叁"));
    EXPECT_EQ(ds.changeCount(), 0);
}

TEST_F(ChangeLogTest, ARejectedChangeCorrectedByTheOperatorIsRetried)
{
    setName(QStringLiteral("壹"));
    server.applyAnswer = [](const QVector<ApplyRequest> &) { return failure(0, 0, "too long"); };
    ds.applyUpdates(0);
    server.applyAnswer = nullptr;
    setName(QStringLiteral("1"));
    EXPECT_FALSE(ds.isRejected());
    EXPECT_EQ(ds.applyUpdates(0), 0);
    ASSERT_EQ(lastDelta().rows.size(), 1);
    EXPECT_EQ(lastDelta().rows[0].values[1].toString(), QStringLiteral("1"));
    EXPECT_EQ(lastDelta().rows[0].original[1].toString(), QStringLiteral("一"));
    EXPECT_EQ(names(), QStringLiteral("1,二,三"));
}

TEST_F(ChangeLogTest, ARetryWithoutCorrectionSendsTheRejectedChangeAgain)
{
    setName(QStringLiteral("壹"));
    server.applyAnswer = [](const QVector<ApplyRequest> &) { return failure(0, 0, "locked"); };
    EXPECT_EQ(ds.applyUpdates(0), 1);
    server.applyAnswer = nullptr;
    ds.retryRejected();
    EXPECT_EQ(ds.applyUpdates(0), 0);
    ASSERT_EQ(lastDelta().rows.size(), 1);
    EXPECT_EQ(lastDelta().rows[0].values[1].toString(), QStringLiteral("壹"));
    EXPECT_EQ(ds.changeCount(), 0);
}

TEST_F(ChangeLogTest, AWindowThatGivesUpRevertsTheRejectedChange)
{
    setName(QStringLiteral("壹"));
    server.applyAnswer = [](const QVector<ApplyRequest> &) { return failure(0, 0, "refused"); };
    ds.applyUpdates(0);
    ds.revertRejected();
    EXPECT_EQ(ds.changeCount(), 0);
    EXPECT_EQ(names(), QStringLiteral("一,二,三"));
}

TEST_F(ChangeLogTest, AFailedDeleteIsRevertedAtOnce)
{
    ds.setRecNo(2);
    ds.deleteRecord();
    server.applyAnswer
        = [](const QVector<ApplyRequest> &) { return failure(0, 0, "still referenced"); };
    EXPECT_EQ(ds.applyUpdates(0), 1);
    ASSERT_EQ(reconciled.size(), 1);
    EXPECT_EQ(reconciled[0].kind, RowState::Deleted);
    EXPECT_EQ(names(), QStringLiteral("一,二,三"));
    EXPECT_EQ(ds.changeCount(), 0);
}

TEST_F(ChangeLogTest, ServerFailureChangesNothing)
{
    setName(QStringLiteral("壹"));
    server.applyAnswer = [](const QVector<ApplyRequest> &) -> ApplyResult {
        throw NetworkError("read time-out on socket");
    };
    EXPECT_THROW(ds.applyUpdates(0), NetworkError);
    EXPECT_EQ(ds.changeCount(), 1);
    EXPECT_FALSE(ds.isRejected());
}

TEST_F(ChangeLogTest, RefreshRefusesPendingChangesAndKeepsThePosition)
{
    ds.setRecNo(2);
    Field *name = ds.fieldByName(QStringLiteral("mc"));
    ds.refresh();
    EXPECT_EQ(ds.recNo(), 2);
    EXPECT_EQ(server.opens.size(), 2);
    EXPECT_EQ(ds.fieldByName(QStringLiteral("mc")), name); // the field a window holds stays
    setName(QStringLiteral("贰"));
    try {
        ds.refresh();
        ADD_FAILURE() << "refreshed";
    } catch (const DataSetError &error) {
        EXPECT_EQ(
            error.message(), QStringLiteral("CDS_tmp: Must apply updates before refreshing data"));
    }
}

TEST_F(ChangeLogTest, ReadOnlyDataSetRefusesEveryChange)
{
    ds.setReadOnly(true);
    EXPECT_THROW(ds.edit(), DataSetError);
    EXPECT_THROW(ds.append(), DataSetError);
    EXPECT_THROW(ds.deleteRecord(), DataSetError);
    EXPECT_EQ(ds.state(), DataSetState::Browse);
    ds.setReadOnly(false);
    setName(QStringLiteral("壹"));
    EXPECT_EQ(ds.changeCount(), 1);
}

TEST_F(ChangeLogTest, PostErrorHandlerDecides)
{
    ds.close();
    ds.addField(QStringLiteral("bh"), FieldType::String, 4)->setRequired(true);
    ds.open();
    QStringList heard;
    PostErrorAction action = PostErrorAction::Abort;
    ds.setPostErrorHandler([&](ClientDataSet &, const DataSetError &error) {
        heard.append(error.message());
        return action;
    });
    ds.append();
    ds.post();
    EXPECT_EQ(ds.state(), DataSetState::Insert);
    EXPECT_EQ(heard, QStringList { QStringLiteral("Field 'bh' must have a value") });
    action = PostErrorAction::Fail;
    EXPECT_THROW(ds.post(), DataSetError);
    ds.fieldByName(QStringLiteral("bh"))->setAsString(QStringLiteral("09"));
    ds.post();
    EXPECT_EQ(ds.state(), DataSetState::Browse);
}

TEST(MultiApplyTest, HeaderAndLinesTravelInOneTransaction)
{
    FakeConnection server;
    server.packets[QStringLiteral("h")] = packet({ column(QStringLiteral("zyh")) }, { { "Z1" } });
    server.packets[QStringLiteral("l")] = packet(
        { column(QStringLiteral("zyh")), column(QStringLiteral("sl"), FieldType::Integer) },
        { { "Z1", 1 }, { "Z1", 2 } });
    ClientDataSet header(QStringLiteral("header"));
    ClientDataSet lines(QStringLiteral("lines"));
    QStringList heard;
    for (auto [ds, text] : { std::pair { &header, "h" }, std::pair { &lines, "l" } }) {
        ds->setConnection(&server);
        ds->setProviderName(QString::fromLatin1(text));
        ds->setCommandText(QString::fromLatin1(text));
        ds->setReconcileHandler([&heard](ClientDataSet &d, const ReconcileError &e) {
            heard.append(d.name() + u':' + e.message);
        });
        ds->open();
    }
    header.edit();
    header.fieldByName(QStringLiteral("zyh"))->setAsString(QStringLiteral("Z2"));
    header.post();
    lines.last();
    lines.edit();
    lines.fieldByName(QStringLiteral("sl"))->setValue(5);
    lines.post();

    server.applyAnswer = [](const QVector<ApplyRequest> &) { return failure(1, 0, "sl too big"); };
    EXPECT_EQ(applyUpdates({ &header, &lines }, 0), 1);
    ASSERT_EQ(server.applies.size(), 1);
    ASSERT_EQ(server.applies[0].size(), 2);
    EXPECT_EQ(server.applies[0][0].provider, QStringLiteral("h"));
    EXPECT_EQ(server.applies[0][1].delta.rows.size(), 1);
    EXPECT_EQ(heard, QStringList { QStringLiteral("lines:sl too big") });
    // Rolled back: the header's change is still pending as well.
    EXPECT_EQ(header.changeCount(), 1);
    EXPECT_EQ(lines.changeCount(), 1);

    server.applyAnswer = nullptr;
    lines.edit();
    lines.fieldByName(QStringLiteral("sl"))->setValue(4);
    lines.post();
    EXPECT_EQ(applyUpdates({ &header, &lines }, 0), 0);
    EXPECT_EQ(header.changeCount() + lines.changeCount(), 0);
}

} // namespace
