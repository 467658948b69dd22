#include "platform/dataset/clientdataset.h"
#include "platform/remote/packetstream.h"
#include "tests/platform/dataset/fakeconnection.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

// Texts as they may arrive, valid or not.
const std::vector<QByteArray> kTexts = {
    QByteArray("A1"),
    QByteArray(),
    QByteArray("a\0b", 3),
    QByteArray("\xf0\x9f\x9a\x97 \xe5\x8d\x8e"),
    QByteArray("\xef\xbb\xbf"
               "bom"),
    QByteArray("bad \xff end"),
    QByteArray("\xc0\xaf"),
    QByteArray("\xed\xa0\x80"),
};

// Answers an open with the bytes of a reply, read as a socket connection reads them: raw rows
// for a dataset, or (plain) through a packet's rows as before.
class WireConnection : public FakeConnection
{
public:
    QVector<QByteArray> messages;
    bool plain = false;

    void openInto(
        const QString &, const QString &, const Params &, PacketReceiver &receiver) override
    {
        if (plain) {
            PacketCollector collector;
            wire::ReplyReader reader(collector);
            for (const QByteArray &message : std::as_const(messages))
                reader.read(message);
            receiver.fields(collector.packet.fields);
            for (PacketRow &row : collector.packet.rows)
                receiver.row(row);
            return;
        }
        wire::ReplyReader reader(receiver);
        for (const QByteArray &message : std::as_const(messages))
            reader.read(message);
    }
};

FieldDesc decimalColumn(const QString &name, int scale)
{
    FieldDesc desc = column(name, FieldType::Decimal);
    desc.scale = scale;
    return desc;
}

const QVector<FieldDesc> kFields = { column(QStringLiteral("mc")),
    column(QStringLiteral("n"), FieldType::Integer), column(QStringLiteral("je"), FieldType::Float),
    column(QStringLiteral("sl"), FieldType::String),
    column(QStringLiteral("rq"), FieldType::DateTime), column(QStringLiteral("bz")),
    decimalColumn(QStringLiteral("je2"), 2), decimalColumn(QStringLiteral("je0"), 0),
    column(QStringLiteral("jt")), column(QStringLiteral("jf"), FieldType::Float) };

// Decimals as they may arrive: at the column's scale or another (rounded half away from zero
// when digits go), past 64 bits once rescaled, and negative.
const std::vector<Decimal> kDecimals = { Decimal(1250, 2), Decimal(5, 1), Decimal(-125, 3),
    Decimal(INT64_MAX, 0), Decimal(INT64_MIN, 2), Decimal(0, 4) };

// Rows of texts, integers in an integer and a float column, an integer in a text column, a
// date as text, and a null; the first message carries the packet, the later ones more rows.
QVector<QByteArray> reply(int rows, int perMessage)
{
    QVector<QByteArray> messages;
    for (int first = 0; first < rows; first += perMessage) {
        const int count = qMin(perMessage, rows - first);
        QByteArray items;
        {
            wire::RowWriter writer(items);
            for (int r = first; r < first + count; ++r) {
                const QByteArray &text = kTexts[size_t(r) % kTexts.size()];
                const Decimal &decimal = kDecimals[size_t(r) % kDecimals.size()];
                writer.beginRow(10);
                writer.text(text.constData(), text.size());
                writer.integer(r);
                writer.integer(r * 2);
                writer.integer(r * 3);
                writer.text("2026-09-18T14:05:00", 19);
                writer.null();
                writer.decimal(decimal);
                writer.decimal(decimal);
                writer.decimal(decimal);
                writer.decimal(decimal);
            }
        }
        messages.append(
            wire::encodeMessageWithRowItems({}, first == 0 ? &kFields : nullptr, count, items));
    }
    return messages;
}

QVector<QVector<QVariant>> loaded(const QVector<QByteArray> &messages, bool plain)
{
    WireConnection connection;
    connection.messages = messages;
    connection.plain = plain;
    ClientDataSet ds(QStringLiteral("claims"));
    ds.setConnection(&connection);
    ds.setCommandText(QStringLiteral("select * from gzd"));
    ds.open();
    QVector<QVector<QVariant>> out;
    for (int row = 0; row < ds.recordCount(); ++row) {
        QVector<QVariant> values;
        for (int field = 0; field < ds.fieldCount(); ++field) {
            // A decimal's scale too, which the equality of values does not see.
            const QVariant value = ds.valueAt(row, field);
            values.append(value.metaType() == QMetaType::fromType<Decimal>()
                    ? QVariant(value.value<Decimal>().toString())
                    : value);
        }
        out.append(values);
    }
    return out;
}

} // namespace

TEST(RawLoading, RowsStoreWhatTheQVariantPathStores)
{
    for (int rows : { int(kTexts.size()), 1500 }) {
        SCOPED_TRACE(rows);
        const QVector<QByteArray> messages = reply(rows, 1000);
        const QVector<QVector<QVariant>> raw = loaded(messages, false);
        ASSERT_EQ(raw.size(), rows);
        EXPECT_EQ(raw, loaded(messages, true));
        EXPECT_EQ(raw[3][0].toString().toUtf8(), kTexts[3]);
        EXPECT_EQ(raw[rows - 1][1].toLongLong(), rows - 1);
        EXPECT_EQ(raw[1][2].toDouble(), 2.0);
        EXPECT_EQ(raw[1][3].toString(), QStringLiteral("3"));
        EXPECT_EQ(raw[0][4].toDateTime().time().hour(), 14);
        EXPECT_TRUE(raw[0][5].isNull());
        EXPECT_EQ(raw[0][6].toString(), QStringLiteral("12.50"));
        EXPECT_EQ(raw[1][6].toString(), QStringLiteral("0.50"));
        EXPECT_EQ(raw[1][7].toString(), QStringLiteral("1"));
        EXPECT_EQ(raw[2][7].toString(), QStringLiteral("0"));
        EXPECT_EQ(raw[3][6].toString(), QStringLiteral("9223372036854775807.00"));
        EXPECT_EQ(raw[1][8].toString(), QStringLiteral("0.5"));
        EXPECT_EQ(raw[2][9].toDouble(), -0.125);
    }
}

// A filter on a text compares the stored bytes with the text's UTF-8: each text, an invalid
// one included, finds its rows only when they hold what the QString path stores.
TEST(RawLoading, FiltersFindTheTextsByTheirStoredBytes)
{
    WireConnection connection;
    connection.messages = reply(int(kTexts.size()), 1000);
    ClientDataSet ds(QStringLiteral("claims"));
    ds.setConnection(&connection);
    ds.setCommandText(QStringLiteral("select * from gzd"));
    ds.open();
    ds.setFiltered(true);
    for (size_t i = 0; i < kTexts.size(); ++i) {
        if (kTexts[i].contains('\0'))
            continue;
        SCOPED_TRACE(kTexts[i].toHex().toStdString());
        ds.setFilter(QStringLiteral("mc = '%1'").arg(QString::fromUtf8(kTexts[i])));
        EXPECT_EQ(ds.recordCount(), 1);
    }
}

// Rows packed on other threads keep their order and bookmarks; a row that comes deleted is
// stored but not shown, in a small reply as in a large one.
TEST(RawLoading, RowsKeepTheirOrderAndADeletedRowIsNotShown)
{
    for (int rows : { 10, 1500 }) {
        SCOPED_TRACE(rows);
        QByteArray items;
        {
            wire::RowWriter writer(items);
            for (int r = 0; r < rows; ++r) {
                writer.beginRow(r == 3 ? RowState::Deleted : RowState::Unchanged, 1);
                writer.integer(r);
            }
        }
        const QVector<FieldDesc> fields { column(QStringLiteral("n"), FieldType::Integer) };
        WireConnection connection;
        connection.messages = { wire::encodeMessageWithRowItems({}, &fields, rows, items) };
        ClientDataSet ds(QStringLiteral("claims"));
        ds.setConnection(&connection);
        ds.setCommandText(QStringLiteral("select n from gzd"));
        ds.open();
        ASSERT_EQ(ds.recordCount(), rows - 1);
        QVector<qint64> shown;
        for (ds.first(); !ds.eof(); ds.next())
            shown.append(ds.fieldByName(QStringLiteral("n"))->value().toLongLong());
        EXPECT_EQ(shown.mid(2, 2), (QVector<qint64> { 2, 4 }));
        EXPECT_EQ(shown.last(), rows - 1);
        ds.last();
        const ClientDataSet::Bookmark last = ds.bookmark();
        ds.first();
        EXPECT_EQ(last - ds.bookmark(), rows - 1); // the deleted row has its bookmark too
    }
}
