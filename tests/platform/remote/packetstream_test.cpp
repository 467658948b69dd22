#include "platform/remote/packetstream.h"

#include "platform/remote/packetcodec.h"
#include "tests/platform/remote/samplepacket.h"

#include <QDateTime>
#include <gtest/gtest.h>

#include <limits>

namespace {

QByteArray streamed(const DataPacket &packet)
{
    QCborMap entries;
    entries.insert(wire::key::id, 5);
    return wire::encodeMessageWithPacket(entries, packet);
}

} // namespace

TEST(PacketStream, WritesTheSameBytesAsTheTreeCodec)
{
    const DataPacket packet = sampleWithEveryKindOfValue();
    QCborMap tree;
    tree.insert(wire::key::id, 5);
    tree.insert(wire::key::packet, wire::encodePacket(packet));
    EXPECT_EQ(streamed(packet).toHex(), tree.toCborValue().toCbor().toHex());
}

TEST(PacketStream, AnApplyMessageHasTheBytesOfItsTree)
{
    // Two requests, one with parameters and a null command text, around the other entries.
    const ApplyRequest requests[] = {
        { QStringLiteral("DSP_gzal"), QStringLiteral("select * from gzal where 1=0"), {},
            sampleWithEveryKindOfValue() },
        { QStringLiteral("DSP_tmp"), QString(),
            { Param { QStringLiteral("bh"), QStringLiteral("B0000001") },
                Param { QStringLiteral("n"), QVariant(qint64(3)) } },
            DataPacket {} },
    };
    QCborMap before;
    before.insert(wire::key::op, wire::op::apply);
    QCborMap after;
    after.insert(wire::key::maxErrors, -1);
    after.insert(wire::key::id, 7);
    QCborArray encoded;
    for (const ApplyRequest &request : requests)
        encoded.append(wire::encodeApplyRequest(request));
    QCborMap tree = before;
    tree.insert(wire::key::requests, encoded);
    tree.insert(wire::key::maxErrors, -1);
    tree.insert(wire::key::id, 7);
    EXPECT_EQ(wire::encodeApplyMessage(before, { requests[0], requests[1] }, after).toHex(),
        tree.toCborValue().toCbor().toHex());
}

TEST(PacketStream, EveryLengthOfHeadMatchesTheTreeCodec)
{
    // Heads of one, two, three, five and nine bytes, for integers, texts and byte strings.
    const QVariant values[] = {
        QVariant(qint64(0)),
        QVariant(qint64(23)),
        QVariant(qint64(24)),
        QVariant(qint64(255)),
        QVariant(qint64(256)),
        QVariant(qint64(65535)),
        QVariant(qint64(65536)),
        QVariant(qint64(4294967295LL)),
        QVariant(qint64(4294967296LL)),
        QVariant(qint64(-1)),
        QVariant(qint64(-25)),
        QVariant(qint64(-257)),
        QVariant(std::numeric_limits<qint64>::min()),
        QVariant(std::numeric_limits<qint64>::max()),
        QVariant(QString(23, QLatin1Char('a'))),
        QVariant(QString(24, QLatin1Char('b'))),
        QVariant(QString(300, QChar(0x4e2d))),
        QVariant(QString(70000, QLatin1Char('c'))),
        QVariant(QString()),
        QVariant(QByteArray(256, 'x')),
        QVariant(-0.0),
        QVariant::fromValue(Decimal(std::numeric_limits<std::int64_t>::min(), 2)),
    };
    for (const QVariant &value : values) {
        SCOPED_TRACE(value.toString().left(30).toStdString());
        DataPacket packet;
        packet.fields = { FieldDesc { QStringLiteral("v"), FieldType::String } };
        packet.rows = { PacketRow { RowState::Unchanged, { value } } };
        QCborMap tree;
        tree.insert(wire::key::id, 5);
        tree.insert(wire::key::packet, wire::encodePacket(packet));
        const QByteArray bytes = streamed(packet);
        EXPECT_EQ(bytes, tree.toCborValue().toCbor());
        const wire::MessageWithPacket back = wire::readMessageWithPacket(bytes);
        EXPECT_EQ(back.packet->rows[0].values[0], value);
    }
}

TEST(PacketStream, ReadsBackEveryValueAndTheOtherEntries)
{
    const DataPacket packet = sampleWithEveryKindOfValue();
    const wire::MessageWithPacket message = wire::readMessageWithPacket(streamed(packet));
    EXPECT_EQ(message.entries.value(wire::key::id).toInteger(), 5);
    ASSERT_TRUE(message.packet.has_value());
    const DataPacket &back = *message.packet;
    ASSERT_EQ(back.rows.size(), 3);
    // The streaming reader and the tree reader agree on every value.
    const DataPacket viaTree = wire::decodePacket(wire::encodePacket(packet));
    for (int r = 0; r < 3; ++r) {
        EXPECT_EQ(back.rows[r].state, packet.rows[r].state);
        ASSERT_EQ(back.rows[r].values.size(), packet.fields.size());
        for (int f = 0; f < packet.fields.size() - 1; ++f) {
            SCOPED_TRACE(r * 100 + f);
            EXPECT_EQ(back.rows[r].values[f].metaType(), viaTree.rows[r].values[f].metaType());
            EXPECT_EQ(back.rows[r].values[f], viaTree.rows[r].values[f]);
        }
    }
    EXPECT_EQ(back.rows[0].values[3].value<Decimal>(), Decimal(-1205, 2));
    EXPECT_EQ(back.rows[1].original[0].toString(), QStringLiteral("华锐 'A'"));
    const DataPacket lines = back.rows[0].values[7].value<DataPacket>();
    ASSERT_EQ(lines.rows.size(), 1);
    EXPECT_EQ(lines.rows[0].values[0].toString(), QStringLiteral("P-1"));
}

TEST(PacketStream, MessagesOfTheWrongShapeAreRefused)
{
    const QByteArray good = streamed(sampleWithEveryKindOfValue());
    QCborMap wrongRow;
    QCborMap packetMap;
    packetMap.insert(QStringLiteral("f"),
        wire::encodeFields({ FieldDesc { QStringLiteral("a"), FieldType::String } }));
    packetMap.insert(QStringLiteral("r"), QCborArray { QCborArray { 0, QCborArray { 1, 2 } } });
    wrongRow.insert(wire::key::packet, packetMap);
    const QByteArray oneField = QCborValue(
        wire::encodeFields({ FieldDesc { QStringLiteral("a"),
            FieldType::String } })).toCbor();
    const QByteArray packetHead = QByteArray("\xa1\x66packet\xa2\x61"
                                             "f")
        + oneField + "\x61r";
    const struct
    {
        const char *name;
        QByteArray cbor;
    } cases[] = {
        { "truncated", good.left(good.size() / 2) },
        { "not a map", QCborValue(QStringLiteral("x")).toCbor() },
        { "row of the wrong width", wrongRow.toCborValue().toCbor() },
        { "bytes after the message", good + QByteArray(1, '\0') },
        { "indefinite length", QByteArray("\xbf\xff") },
        // Four thousand million rows announced in a few bytes: refused before any is reserved.
        { "huge row count", packetHead + QByteArray("\x9a\xff\xff\xff\xff") },
        { "nested too deeply",
            packetHead + QByteArray("\x81\x82\x00\x81") + QByteArray(40, '\x81') + "\x80" },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_THROW(wire::readMessageWithPacket(c.cbor), wire::FrameError);
    }
}

namespace {

QByteArray replyMessage(const DataPacket &batch, bool first, bool more)
{
    QCborMap entries;
    entries.insert(wire::key::id, 9);
    if (more)
        entries.insert(wire::key::more, true);
    return first ? wire::encodeMessageWithPacket(entries, batch)
                 : wire::encodeMessageWithRows(entries, batch);
}

DataPacket codes(std::initializer_list<const char *> values)
{
    DataPacket batch;
    batch.fields = { FieldDesc { QStringLiteral("dm"), FieldType::String, 10 } };
    for (const char *value : values)
        batch.rows.append(PacketRow { RowState::Unchanged, { QString::fromUtf8(value) }, {} });
    return batch;
}

} // namespace

TEST(ReplyReader, RowsOfLaterMessagesJoinThePacketOfTheFirst)
{
    PacketCollector collector;
    wire::ReplyReader reader(collector);
    const QCborMap first = reader.read(replyMessage(codes({ "A1", "B2" }), true, true));
    EXPECT_TRUE(first.value(wire::key::more).isTrue());
    EXPECT_EQ(first.value(wire::key::id).toInteger(), 9);
    const QCborMap last = reader.read(replyMessage(codes({ "A1", "华" }), false, false));
    EXPECT_FALSE(last.contains(wire::key::more));
    EXPECT_TRUE(reader.hasPacket());
    ASSERT_EQ(collector.packet.rows.size(), 4);
    EXPECT_EQ(collector.packet.rows[3].values[0].toString(), QStringLiteral("华"));
    // A text repeated in a later message is the same shared string.
    EXPECT_EQ(collector.packet.rows[2].values[0].toString().constData(),
        collector.packet.rows[0].values[0].toString().constData());
}

TEST(ReplyReader, RefusesRowsBeforeTheirPacketAndASecondPacket)
{
    {
        PacketCollector collector;
        wire::ReplyReader reader(collector);
        EXPECT_THROW(reader.read(replyMessage(codes({ "A1" }), false, false)), wire::FrameError);
    }
    {
        PacketCollector collector;
        wire::ReplyReader reader(collector);
        reader.read(replyMessage(codes({ "A1" }), true, true));
        EXPECT_THROW(reader.read(replyMessage(codes({ "A1" }), true, false)), wire::FrameError);
    }
}

TEST(ReplyReader, ARowOfLaterMessagesMustHaveThePacketsWidth)
{
    PacketCollector collector;
    wire::ReplyReader reader(collector);
    reader.read(replyMessage(codes({ "A1" }), true, true));
    DataPacket wide = codes({});
    wide.fields.append(FieldDesc { QStringLiteral("mc") });
    wide.rows.append(
        PacketRow { RowState::Unchanged, { QStringLiteral("A"), QStringLiteral("B") } });
    EXPECT_THROW(reader.read(replyMessage(wide, false, false)), wire::FrameError);
}

// The quick check of a row's text reads its bytes in words that overlap at the end: a byte past
// ASCII at any place of a text of any length sends it to the full check, which refuses a lone
// continuation byte and accepts a whole character.
TEST(PacketStream, ARowTextIsCheckedAtEveryByte)
{
    for (qsizetype length = 0; length <= 19; ++length) {
        const QByteArray ascii(length, 'a');
        EXPECT_TRUE(wire::isValidRowText(ascii.constData(), length)) << length;
        for (qsizetype at = 0; at < length; ++at) {
            QByteArray text = ascii;
            text[at] = char(0x80);
            EXPECT_FALSE(wire::isValidRowText(text.constData(), length)) << length << " " << at;
            if (at + 1 < length) {
                text[at] = char(0xc3);
                text[at + 1] = char(0xa9);
                EXPECT_TRUE(wire::isValidRowText(text.constData(), length)) << length << " " << at;
            }
        }
    }
}

// Runs of three-byte characters are checked four at a time: a fault or a lead of its own kind
// (E0, ED) at any byte of such a run, and runs of every length around it, are told as a QString
// tells them.
TEST(PacketStream, RunsOfThreeByteCharactersAreCheckedAtEveryByte)
{
    const QByteArray chinese = QStringLiteral("维修案例导入成功").toUtf8(); // 24 bytes
    const char replacements[] = { '\x80', '\xbf', '\xc0', '\x41', '\xe0', '\xed', '\xef', '\xf0' };
    for (qsizetype length = 3; length <= chinese.size(); length += 3) {
        for (const char *prefix : { "", "a" }) {
            const QByteArray run = QByteArray(prefix) + chinese.left(length);
            EXPECT_TRUE(wire::isValidUtf8(run.constData(), run.size()));
            for (qsizetype at = 0; at < run.size(); ++at)
                for (char replacement : replacements) {
                    QByteArray text = run;
                    text[at] = replacement;
                    SCOPED_TRACE(text.toHex().constData());
                    EXPECT_EQ(wire::isValidUtf8(text.constData(), text.size()),
                        QString::fromUtf8(text).toUtf8() == text);
                }
        }
    }
}
