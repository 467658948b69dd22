#include "platform/remote/packetstream.h"
#include "platform/remote/wireprotocol.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

// Texts as they may arrive, valid or not.
const std::vector<QByteArray> kTexts = {
    QByteArray("A1"), QByteArray(), QByteArray("a\0b", 3),
    QByteArray("\xe5\x8d\x8e"), // three bytes
    QByteArray("\xf0\x9f\x9a\x97 car"), // four bytes
    QByteArray("\xef\xbb\xbf"
               "bom"),
    QByteArray("bad \xff end"), QByteArray("cut \xe5\x8d"),
    QByteArray("\xc0\xaf"), // overlong
    QByteArray("\xed\xa0\x80"), // a surrogate
    QByteArray("\xf4\x90\x80\x80"), // past U+10FFFF
};

// One message of a reply: a text and an integer per row, the texts written as they are.
QByteArray message(const std::vector<QByteArray> &texts)
{
    QByteArray items;
    {
        wire::RowWriter writer(items);
        qint64 n = 0;
        for (const QByteArray &text : texts) {
            writer.beginRow(3);
            writer.text(text.constData(), text.size());
            writer.integer(n++);
            writer.null();
        }
    }
    const QVector<FieldDesc> fields = { FieldDesc { QStringLiteral("mc") },
        FieldDesc { QStringLiteral("n"), FieldType::Integer }, FieldDesc { QStringLiteral("bz") } };
    return wire::encodeMessageWithRowItems({}, &fields, qsizetype(texts.size()), items);
}

class RawCollector : public wire::RawRowReceiver
{
public:
    void fields(const QVector<FieldDesc> &) override { }
    void row(PacketRow &) override { ++plainRows; }
    void rawRow(RowState state, const wire::RawCell *cells, qsizetype count) override
    {
        EXPECT_EQ(state, RowState::Unchanged);
        rows.emplace_back(cells, cells + count);
        // The bytes live in the message only during the call.
        if (cells[0].kind == wire::RawCell::Kind::Text)
            texts.append(QByteArray(cells[0].text, cells[0].length));
        else
            texts.append(QByteArray());
    }

    std::vector<std::vector<wire::RawCell>> rows;
    QVector<QByteArray> texts;
    int plainRows = 0;
};

} // namespace

TEST(RawRows, TextsArriveAsTheBytesTheQStringPathStores)
{
    PacketCollector plain;
    wire::ReplyReader(plain).read(message(kTexts));
    RawCollector raw;
    wire::ReplyReader(raw).read(message(kTexts));
    ASSERT_EQ(raw.plainRows, 0);
    ASSERT_EQ(raw.rows.size(), kTexts.size());
    for (size_t i = 0; i < kTexts.size(); ++i) {
        SCOPED_TRACE(kTexts[i].toHex().toStdString());
        const auto &cells = raw.rows[i];
        const QByteArray stored = plain.packet.rows[qsizetype(i)].values[0].toString().toUtf8();
        if (cells[0].kind == wire::RawCell::Kind::Text) {
            EXPECT_EQ(raw.texts[qsizetype(i)], stored);
            EXPECT_EQ(raw.texts[qsizetype(i)], kTexts[i]);
        } else {
            ASSERT_EQ(cells[0].kind, wire::RawCell::Kind::Other);
            EXPECT_EQ(cells[0].other.toString().toUtf8(), stored);
        }
        EXPECT_EQ(cells[1].kind, wire::RawCell::Kind::Integer);
        EXPECT_EQ(cells[1].integer, qint64(i));
        EXPECT_EQ(cells[2].kind, wire::RawCell::Kind::Null);
    }
    // Valid texts pass through; the invalid ones are decoded as before.
    EXPECT_EQ(raw.rows[2][0].kind, wire::RawCell::Kind::Text);
    EXPECT_EQ(raw.rows[4][0].kind, wire::RawCell::Kind::Text);
    EXPECT_EQ(raw.rows[6][0].kind, wire::RawCell::Kind::Other);
}

TEST(RawRows, ModifiedRowsAndOtherValuesTakeTheQVariantPath)
{
    DataPacket packet;
    packet.fields = { FieldDesc { QStringLiteral("je"), FieldType::Float } };
    packet.rows = { PacketRow { RowState::Unchanged, { 1.5 } },
        PacketRow { RowState::Modified, { 2.5 }, { 3.5 } } };
    RawCollector raw;
    wire::ReplyReader(raw).read(wire::encodeMessageWithPacket({}, packet));
    ASSERT_EQ(raw.rows.size(), 1u);
    EXPECT_EQ(raw.rows[0][0].kind, wire::RawCell::Kind::Other);
    EXPECT_EQ(raw.rows[0][0].other, QVariant(1.5));
    EXPECT_EQ(raw.plainRows, 1);
}

TEST(RawRows, DecimalsOfA64BitMantissaArriveAsTheirParts)
{
    const Decimal wide(Decimal::Mantissa(INT64_MAX) * 100, 2);
    DataPacket packet;
    packet.fields = { FieldDesc { QStringLiteral("je"), FieldType::Decimal, 0, 2 } };
    for (const Decimal &value : { Decimal(1250, 2), Decimal(-7, 0), Decimal(INT64_MIN, 38), wide })
        packet.rows.append(PacketRow { RowState::Unchanged, { QVariant::fromValue(value) } });
    PacketCollector plain;
    wire::ReplyReader(plain).read(wire::encodeMessageWithPacket({}, packet));
    RawCollector raw;
    wire::ReplyReader(raw).read(wire::encodeMessageWithPacket({}, packet));
    ASSERT_EQ(raw.rows.size(), 4u);
    for (size_t i = 0; i < 3; ++i) {
        const wire::RawCell &cell = raw.rows[i][0];
        ASSERT_EQ(cell.kind, wire::RawCell::Kind::Decimal) << i;
        const Decimal stored = plain.packet.rows[qsizetype(i)].values[0].value<Decimal>();
        EXPECT_EQ(cell.integer, qint64(stored.mantissa()));
        EXPECT_EQ(cell.scale, stored.scale());
    }
    // A mantissa past 64 bits takes the QVariant path.
    EXPECT_EQ(raw.rows[3][0].kind, wire::RawCell::Kind::Other);
    EXPECT_EQ(raw.rows[3][0].other.value<Decimal>().toString(), wide.toString());
}

TEST(RawRows, AFaultyDecimalIsRefusedAsOnTheQVariantPath)
{
    const QVector<FieldDesc> fields = { FieldDesc { QStringLiteral("je"), FieldType::Decimal } };
    // Rows of one value: a decimal fraction of exponent 1, of -39, of a text exponent, and of
    // one part only.
    const QByteArray faulty[] = { QByteArray("\x82\x00\x81\xc4\x82\x01\x05", 7),
        QByteArray("\x82\x00\x81\xc4\x82\x38\x26\x05", 8),
        QByteArray("\x82\x00\x81\xc4\x82\x61\x41\x05", 8),
        QByteArray("\x82\x00\x81\xc4\x81\x05", 6) };
    for (const QByteArray &items : faulty) {
        SCOPED_TRACE(items.toHex().toStdString());
        const QByteArray message = wire::encodeMessageWithRowItems({}, &fields, 1, items);
        auto refusal = [&](PacketReceiver &receiver) {
            try {
                wire::ReplyReader(receiver).read(message);
            } catch (const wire::FrameError &error) {
                return error.reason();
            }
            return QString();
        };
        PacketCollector plain;
        RawCollector raw;
        const QString expected = refusal(plain);
        EXPECT_FALSE(expected.isEmpty());
        EXPECT_EQ(refusal(raw), expected);
    }
}
