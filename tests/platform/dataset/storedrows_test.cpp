#include "platform/dataset/clientdataset.h"
#include "tests/platform/dataset/fakeconnection.h"

#include <gtest/gtest.h>

namespace {

// Datasets of an empty table, opened so that rows can be appended and applied.
class StoredRowsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        FieldDesc key = column(QStringLiteral("bh"), FieldType::Integer);
        key.key = true;
        server.packets[QStringLiteral("h")]
            = packet({ key, column(QStringLiteral("mc"), FieldType::String, 20),
                         column(QStringLiteral("zt"), FieldType::String, 1) },
                {});
        server.packets[QStringLiteral("l")]
            = packet({ column(QStringLiteral("bh"), FieldType::Integer),
                         column(QStringLiteral("sl"), FieldType::Integer) },
                {});
        for (auto [ds, text] : { std::pair { &header, "h" }, std::pair { &lines, "l" } }) {
            ds->setConnection(&server);
            ds->setProviderName(QStringLiteral("DSP_tmp"));
            ds->setCommandText(QString::fromLatin1(text));
            ds->open();
        }
    }

    static void add(ClientDataSet &ds, const char *field, const QVariant &value,
        const char *other = nullptr, const QVariant &otherValue = {})
    {
        ds.append();
        ds.fieldByName(QString::fromLatin1(field))->setValue(value);
        if (other)
            ds.fieldByName(QString::fromLatin1(other))->setValue(otherValue);
        ds.post();
    }

    const ApplyRequest &lastRequest(int request = 0) const
    {
        return server.applies.last().at(request);
    }

    FakeConnection server;
    ClientDataSet header { QStringLiteral("header") };
    ClientDataSet lines { QStringLiteral("lines") };
};

TEST_F(StoredRowsTest, AnInsertedRowTakesWhatTheServerStoredAndIsChangedByIt)
{
    add(header, "mc", QStringLiteral("甲"));
    add(header, "mc", QStringLiteral("乙"), "zt", QStringLiteral("1"));
    server.applyAnswer = [](const QVector<ApplyRequest> &) {
        ApplyResult result;
        // zt took its default where it was empty; bh was numbered per row.
        result.stored.append({ 0, { { 2, QStringLiteral("0") } },
            { { 0, { { 0, qint64(7) } } }, { 1, { { 0, qint64(8) } } } } });
        return result;
    };
    ASSERT_EQ(header.applyUpdates(0), 0);
    server.applyAnswer = nullptr;
    header.first();
    EXPECT_EQ(header.fieldByName(QStringLiteral("bh"))->asInteger(), 7);
    EXPECT_EQ(header.fieldByName(QStringLiteral("zt"))->value(), QVariant(QStringLiteral("0")));
    header.next();
    EXPECT_EQ(header.fieldByName(QStringLiteral("bh"))->asInteger(), 8);
    EXPECT_EQ(
        header.fieldByName(QStringLiteral("zt"))->asString(), QStringLiteral("1")); // its own value
    EXPECT_EQ(header.changeCount(), 0);

    header.first();
    header.edit();
    header.fieldByName(QStringLiteral("zt"))->setValue(QStringLiteral("2"));
    header.post();
    ASSERT_EQ(header.applyUpdates(0), 0);
    const PacketRow &sent = lastRequest().delta.rows.at(0);
    EXPECT_EQ(sent.original.value(0), QVariant(qint64(7)));
    EXPECT_EQ(sent.original.value(2), QVariant(QStringLiteral("0")));
}

TEST_F(StoredRowsTest, EveryRowTakesADefaultInItsFieldsKindOrAsTheServerGaveIt)
{
    add(header, "bh", qint64(1));
    add(header, "bh", qint64(2));
    const QString tooLong = QStringLiteral("一个比名称字段所容纳的更长的默认名称");
    server.applyAnswer = [&](const QVector<ApplyRequest> &) {
        ApplyResult result;
        result.stored.append({ 0, { { 1, tooLong }, { 2, qint64(5) } }, {} });
        return result;
    };
    ASSERT_EQ(header.applyUpdates(0), 0);
    server.applyAnswer = nullptr;
    for (header.first(); !header.eof(); header.next()) {
        EXPECT_EQ(header.fieldByName(QStringLiteral("mc"))->value(), QVariant(tooLong));
        EXPECT_EQ(header.fieldByName(QStringLiteral("zt"))->value(), QVariant(QStringLiteral("5")));
    }
    EXPECT_EQ(header.recordCount(), 2);
}

// A row's calculated fields follow what the server stored in its data fields.
TEST_F(StoredRowsTest, CalculatedFieldsFollowWhatTheServerStored)
{
    ClientDataSet cases(QStringLiteral("cases"));
    cases.addField(QStringLiteral("bh"), FieldType::Integer);
    cases.addField(QStringLiteral("mc"), FieldType::String, 20);
    cases.addField(QStringLiteral("zt"), FieldType::String, 1);
    Field *state
        = cases.addField(QStringLiteral("ztmc"), FieldType::String, 10, FieldKind::Calculated);
    cases.setCalcHandler([state](ClientDataSet &ds) {
        const QString zt = ds.fieldByName(QStringLiteral("zt"))->asString();
        state->setValue(zt == u"1" ? QStringLiteral("已确认") : QStringLiteral("未确认:") + zt);
    });
    cases.setConnection(&server);
    cases.setProviderName(QStringLiteral("DSP_tmp"));
    cases.setCommandText(QStringLiteral("h"));
    cases.open();
    add(cases, "bh", qint64(1));
    add(cases, "bh", qint64(2), "zt", QStringLiteral("1"));
    server.applyAnswer = [](const QVector<ApplyRequest> &) {
        ApplyResult result;
        result.stored.append({ 0, { { 2, QStringLiteral("0") } }, {} });
        return result;
    };
    ASSERT_EQ(cases.applyUpdates(0), 0);
    cases.first();
    EXPECT_EQ(cases.fieldByName(QStringLiteral("ztmc"))->asString(), QStringLiteral("未确认:0"));
    EXPECT_TRUE(cases.fieldByName(QStringLiteral("mc"))->value().isNull());
    cases.next();
    EXPECT_EQ(cases.fieldByName(QStringLiteral("ztmc"))->asString(), QStringLiteral("已确认"));
}

TEST_F(StoredRowsTest, ASaveRepeatedAfterARefusalSendsEveryChange)
{
    add(header, "mc", QStringLiteral("甲"));
    add(lines, "bh", 1, "sl", 1);
    add(lines, "bh", 2, "sl", 2);
    // The first line is refused twice; the server rolls each attempt back.
    for (int attempt = 0; attempt < 3; ++attempt) {
        server.applyAnswer = [attempt](const QVector<ApplyRequest> &) {
            return attempt < 2 ? failure(1, 0, QStringLiteral("refused")) : ApplyResult {};
        };
        EXPECT_EQ(applyRetrying({ &header, &lines }, 0), attempt < 2 ? 1 : 0);
        ASSERT_EQ(server.applies.size(), attempt + 1);
        EXPECT_EQ(lastRequest(0).delta.rows.size(), 1) << attempt;
        EXPECT_EQ(lastRequest(1).delta.rows.size(), 2) << attempt;
    }
    EXPECT_EQ(header.changeCount() + lines.changeCount(), 0);
    EXPECT_EQ(lines.recordCount(), 2);
}

} // namespace
