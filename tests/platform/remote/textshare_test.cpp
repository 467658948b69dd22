/*
 * Checks that TextShare turns UTF-8 byte runs into QStrings and hands back one shared string
 * buffer for equal bytes. It also checks that decoding a packet through the wire reader shares
 * repeated texts per column. Sharing is proven by comparing constData() pointers, not only values.
 */
#include "platform/remote/textshare.h"

#include "platform/remote/packetstream.h"

#include <QByteArray>
#include <gtest/gtest.h>

namespace {

// Passes the bytes with their explicit size, so text() never depends on a terminating zero.
QString shared(TextShare &share, const QByteArray &utf8)
{
    return share.text(utf8.constData(), utf8.size());
}

TEST(TextShare, EqualBytesGiveOneStringEvenWhenNotSideBySide)
{
    TextShare share;
    const QString first = shared(share, "华锐汽车");
    const QString other = shared(share, "B-2");
    // A QByteArray built from the same literal holds equal bytes at another address, with "B-2"
    // looked up in between. A matching pointer therefore shows the share matched by content.
    const QString again = shared(share, QByteArray("华锐汽车"));
    EXPECT_EQ(again, QStringLiteral("华锐汽车"));
    EXPECT_EQ(again.constData(), first.constData());
    EXPECT_EQ(other, QStringLiteral("B-2"));
    EXPECT_NE(other.constData(), first.constData());
    // The same length with other bytes is another text.
    EXPECT_EQ(shared(share, "B-3"), QStringLiteral("B-3"));
    // Empty input must compare equal to a default QString.
    EXPECT_EQ(shared(share, ""), QString());
    EXPECT_EQ(shared(share, "B-2").constData(), other.constData());
}

TEST(TextShare, LongTextsAndTextsPastTheLimitStillComeBackRight)
{
    TextShare share;
    const QByteArray longText(300, 'x');
    EXPECT_EQ(shared(share, longText), QString(300, u'x'));
    EXPECT_EQ(shared(share, longText), QString(300, u'x'));
    // Far more distinct texts than the share keeps: every one still reads as itself, and the
    // ones it kept are still shared.
    const QString kept = shared(share, "0");
    // 19999 distinct texts after "0" overflow what the share keeps. Each must still come back as
    // itself, and "0", stored first, must still return its first buffer.
    for (int i = 1; i < 20000; ++i) {
        const QByteArray text = QByteArray::number(i);
        ASSERT_EQ(shared(share, text), QString::fromLatin1(text));
    }
    EXPECT_EQ(shared(share, "0").constData(), kept.constData());
    EXPECT_EQ(shared(share, "19999"), QStringLiteral("19999"));
}

TEST(TextShare, DecodedPacketSharesRepeatedTextsPerColumn)
{
    DataPacket packet;
    packet.fields = { FieldDesc { QStringLiteral("fwzh") }, FieldDesc { QStringLiteral("gzlb") } };
    for (int i = 0; i < 6; ++i)
        packet.rows.append(PacketRow { RowState::Unchanged,
            { QString(i % 2 ? QStringLiteral("A01") : QStringLiteral("B02")),
                QStringLiteral("A01") } });
    QByteArray cbor;
    wire::appendValue(cbor, QVariant::fromValue(packet));
    QByteArray message;
    message.append(char(0xa1)); // a map of one entry: "packet"
    message.append(char(0x66));
    message.append("packet");
    message.append(cbor);
    const wire::MessageWithPacket read = wire::readMessageWithPacket(message);
    ASSERT_TRUE(read.packet);
    const QVector<PacketRow> &rows = read.packet->rows;
    ASSERT_EQ(rows.size(), 6);
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(rows[i].values[0].toString(), packet.rows[i].values[0].toString());
        EXPECT_EQ(rows[i].values[1].toString(), QStringLiteral("A01"));
    }
    // Casts the variant's data to QString to reach the string buffer. This is valid only because
    // every value read back holds a QString.
    auto data = [&](int row, int column) {
        return static_cast<const QString *>(rows[row].values[column].constData())->constData();
    };
    EXPECT_EQ(data(0, 0), data(4, 0)); // B02, two rows apart
    EXPECT_EQ(data(1, 0), data(5, 0)); // A01
    EXPECT_EQ(data(0, 1), data(5, 1));
}

} // namespace
