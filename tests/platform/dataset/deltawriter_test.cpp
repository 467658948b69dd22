/*
 * Checks that an apply message encoded straight from a dataset's stored delta rows has exactly the
 * same bytes as one encoded after those deltas are turned into QVariant packet rows. The fixture
 * opens two datasets over EncodingConnection, which captures both encodings on each apply before
 * letting FakeConnection record the requests. The first test edits, inserts and deletes rows,
 * including rows of the nested "lines" detail, then applies both datasets in one call and compares
 * the two byte arrays. The second test checks that applying with no changes never reaches the
 * connection.
 */
#include "platform/dataset/clientdataset.h"
#include "platform/remote/packetstream.h"
#include "platform/remote/wireprotocol.h"
#include "tests/platform/dataset/fakeconnection.h"

#include <QDateTime>

#include <gtest/gtest.h>

#include <limits>

namespace {

// Encodes every apply twice: with the deltas written from the stored rows, and with the same
// deltas first turned into packet rows of QVariants.
class EncodingConnection : public FakeConnection
{
public:
    // Both encodings get the same head map (the op) and tail map (maxErrors), so any difference
    // between direct and viaVariants can only come from how the delta rows are given.
    ApplyResult apply(const QVector<ApplyRequest> &requests, int maxErrors) override
    {
        QCborMap before;
        before.insert(wire::key::op, wire::op::apply);
        QCborMap after;
        after.insert(wire::key::maxErrors, maxErrors);
        direct = wire::encodeApplyMessage(before, requests, after);
        // The copy is changed and the caller's requests are not: each delta is replaced by its
        // packet form and deltaRows is cleared, which leaves only the packet rows for the second
        // encoding.
        QVector<ApplyRequest> asPackets = requests;
        for (ApplyRequest &request : asPackets) {
            request.delta = request.deltaPacket();
            request.deltaRows.reset();
        }
        viaVariants = wire::encodeApplyMessage(before, asPackets, after);
        // The untouched requests are passed on; FakeConnection::apply records its own packet
        // copies and, with applyAnswer unset, answers with a default ApplyResult.
        return FakeConnection::apply(requests, maxErrors);
    }

    // Stays empty until an apply happens, which the first test checks before comparing.
    QByteArray direct;
    QByteArray viaVariants;
};

const QString kCases = QStringLiteral("select * from cases");
const QString kNotes = QStringLiteral("select * from notes");

// The key field is marked as key, "je" is a decimal of size 38 and scale 2, and "lines" is a
// nested dataset column whose two subfields lines() uses, so "lines" must stay the last field.
QVector<FieldDesc> caseFields()
{
    FieldDesc key = column(QStringLiteral("bh"), FieldType::String, 10);
    key.key = true;
    FieldDesc amount = column(QStringLiteral("je"), FieldType::Decimal, 38);
    amount.scale = 2;
    FieldDesc lines = column(QStringLiteral("lines"), FieldType::DataSet);
    lines.nested
        = { column(QStringLiteral("clh")), column(QStringLiteral("sl"), FieldType::Integer) };
    return { key, column(QStringLiteral("mc")), column(QStringLiteral("n"), FieldType::Integer),
        amount, column(QStringLiteral("f"), FieldType::Float),
        column(QStringLiteral("t"), FieldType::DateTime),
        column(QStringLiteral("ok"), FieldType::Boolean),
        column(QStringLiteral("pic"), FieldType::Blob), lines };
}

QVariant lines(const QVector<QVariantList> &rows)
{
    return QVariant::fromValue(packet(caseFields().last().nested, rows));
}

// The scale is fixed at 2, so decimal(1250) is 12.50 and decimal(-5) is -0.05.
QVariant decimal(Decimal::Mantissa mantissa)
{
    return QVariant::fromValue(Decimal(mantissa, 2));
}

constexpr qint64 kMin = std::numeric_limits<qint64>::min();
constexpr qint64 kMax = std::numeric_limits<qint64>::max();
// A mantissa a thousand times qint64's maximum, so it needs more than 64 bits.
const Decimal::Mantissa kBeyond64 = Decimal::Mantissa(kMax) * 1000;

// Values around every head length of the encoding, texts of each width, and every kind.
const QVector<QVariantList> kFetched {
    { "01", QStringLiteral("前制动异响"), 0, decimal(1250), 1.5,
        QDateTime::fromMSecsSinceEpoch(1700000000000), true, QByteArray("\x00\xff", 2),
        lines({ { "C1", 1 }, { "C2", 2 } }) },
    { "02", QString(), kMin, decimal(kBeyond64), -0.0, QVariant(), false, QByteArray(), lines({}) },
    { "03", QStringLiteral("低速制动时前轮有明显异响，车速越低越明显。"), kMax, decimal(-5), 1e300,
        QDateTime::fromMSecsSinceEpoch(0), QVariant(), QByteArray(300, 'x'),
        lines({ { "C3", 3 } }) },
    { "04", QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVW"), 23, decimal(-kBeyond64), QVariant(),
        QVariant(), true, QVariant(), QVariant() },
    { "05", QStringLiteral("\u00e9\U0001F600"), 24, decimal(kMin), 0.1, QVariant(), false,
        QVariant(), lines({ { QVariant(), QVariant() } }) },
    { "06", QStringLiteral("\ufeff开头"), -24, decimal(kMax), QVariant(), QVariant(), QVariant(),
        QVariant(), lines({}) },
    { "07", QString(255, u'a'), -25, QVariant(), 2.0, QVariant(), QVariant(), QVariant(),
        lines({}) },
};

class DeltaWriterTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Packets must be registered before open, because FakeConnection::open throws "no such
        // table" for a command text it has no packet for.
        server.packets[kCases] = packet(caseFields(), kFetched);
        server.packets[kNotes] = packet({ column(QStringLiteral("id"), FieldType::Integer),
                                            column(QStringLiteral("note"), FieldType::Memo) },
            { { 1, QStringLiteral("备注") }, { 2, QString() } });
        for (ClientDataSet *dataSet : { &cases, &notes }) {
            dataSet->setConnection(&server);
            dataSet->setProviderName(QStringLiteral("DSP_tmp"));
        }
        cases.setCommandText(kCases);
        notes.setCommandText(kNotes);
        cases.open();
        notes.open();
        // Binding details needs the "lines" field, which exists only once cases is open.
        details.setDataSetField(cases.fieldByName(QStringLiteral("lines")));
    }
    void set(ClientDataSet &dataSet, const QString &field, const QVariant &value)
    {
        dataSet.fieldByName(field)->setValue(value);
    }
    void editCase(int recNo, const QString &field, const QVariant &value)
    {
        cases.setRecNo(recNo);
        cases.edit();
        set(cases, field, value);
        cases.post();
    }

    EncodingConnection server;
    ClientDataSet cases { QStringLiteral("CDS_cases") };
    ClientDataSet notes { QStringLiteral("CDS_notes") };
    ClientDataSet details { QStringLiteral("CDS_lines") };
};

TEST_F(DeltaWriterTest, StoredRowsGiveTheBytesOfTheVariantPath)
{
    // Modified rows: one column each, of every kind, to and from null.
    const struct
    {
        int recNo;
        const char *field;
        QVariant value;
    } edits[] = {
        { 1, "mc", QStringLiteral("abc") },
        { 2, "n", 24 },
        { 3, "mc", QString() },
        { 3, "je", QVariant() },
        { 4, "f", 255.0 },
        { 4, "t", QDateTime::fromMSecsSinceEpoch(-1) },
        { 5, "ok", true },
        { 5, "pic", QByteArray("图", 3) },
        { 6, "mc", QStringLiteral("中文") },
    };
    // Every fetched row from 1 to 6 gets at least one column edit; row 7 is changed below only
    // through its detail rows.
    for (const auto &edit : edits)
        editCase(edit.recNo, QString::fromLatin1(edit.field), edit.value);
    // A nested change of an otherwise unchanged row, and one of a modified row.
    cases.setRecNo(7);
    // Row 7 has no edit of its own, so its only change is this appended detail row.
    details.append();
    set(details, QStringLiteral("clh"), QStringLiteral("新"));
    set(details, QStringLiteral("sl"), 65536);
    details.post();
    // Row 1 was already modified above, so deleting its first detail row adds a nested change to a
    // modified row.
    cases.setRecNo(1);
    details.first();
    details.deleteRecord();
    // Inserted rows around the integer and text heads, and nulls.
    const QVariantList inserted[] = {
        { "08", QStringLiteral("踏板发软"), 255, decimal(0), 0.5 },
        { "09", QString(), 256, QVariant(), QVariant() },
        { "10", QString(24, u'z'), qint64(65535), decimal(kBeyond64), -1.0 },
        { "11", QString(70000, u'长'), qint64(1) << 32, decimal(-1), QVariant() },
    };
    // Only the first five fields are set, by position; the rest of each inserted row stays null.
    for (const QVariantList &values : inserted) {
        cases.append();
        for (int i = 0; i < values.size(); ++i)
            cases.field(i)->setValue(values[i]);
        cases.post();
    }
    // Row 2 was edited above, so the delta carries a row that was modified and then deleted.
    cases.setRecNo(2);
    cases.deleteRecord();
    notes.first();
    notes.edit();
    set(notes, QStringLiteral("note"), QStringLiteral("改"));
    notes.post();
    // The appended note sets only id, to the smallest qint64, and leaves note null.
    notes.append();
    set(notes, QStringLiteral("id"), kMin);
    notes.post();

    // With maxErrors 0 and the default success answer, the returned count is 0.
    EXPECT_EQ(applyUpdates({ &cases, &notes }, 0), 0);
    ASSERT_FALSE(server.direct.isEmpty());
    // Comparing hex strings makes a mismatch print readable bytes.
    EXPECT_EQ(server.direct.toHex(), server.viaVariants.toHex());
    ASSERT_EQ(server.applies.size(), 1);
    const QVector<ApplyRequest> &sent = server.applies.first();
    ASSERT_EQ(sent.size(), 2);
    // Rows 1 to 7 each appear once whatever happened to them, plus the four inserted rows: 7 + 4 =
    // 11.
    EXPECT_EQ(sent[0].delta.rows.size(), 7 + 4); // every fetched row changed, four inserted
    EXPECT_EQ(sent[1].delta.rows.size(), 2);
}

// An unchanged dataset makes applyUpdates return 0 without calling the connection's apply.
TEST_F(DeltaWriterTest, AnUnchangedDatasetSendsNothing)
{
    EXPECT_EQ(cases.applyUpdates(0), 0);
    EXPECT_TRUE(server.applies.isEmpty());
}

} // namespace
