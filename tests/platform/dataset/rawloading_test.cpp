#include "platform/dataset/clientdataset.h"
#include "platform/remote/packetstream.h"
#include "tests/platform/dataset/fakeconnection.h"

#include <gtest/gtest.h>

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

const QVector<FieldDesc> kFields = { column(QStringLiteral("mc")),
    column(QStringLiteral("n"), FieldType::Integer), column(QStringLiteral("je"), FieldType::Float),
    column(QStringLiteral("sl"), FieldType::String),
    column(QStringLiteral("rq"), FieldType::DateTime), column(QStringLiteral("bz")) };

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
                writer.beginRow(6);
                writer.text(text.constData(), text.size());
                writer.integer(r);
                writer.integer(r * 2);
                writer.integer(r * 3);
                writer.text("2026-09-18T14:05:00", 19);
                writer.null();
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
        for (int field = 0; field < ds.fieldCount(); ++field)
            values.append(ds.valueAt(row, field));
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
