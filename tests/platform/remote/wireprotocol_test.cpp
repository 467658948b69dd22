/*
 * Exercises how messages, as CBOR maps, travel in frames: encodeFrame writes a big-endian length
 * and then a zlib stream of the CBOR. FrameReader gathers bytes and yields whole messages from
 * next(), while decodeFrameBody, inflatedSize and checkedMessageBytes decode or vet a single body.
 * Local helpers compress and inflate with zlib directly, so the format is checked against zlib
 * itself and not only against the module's own reader. Bad input must throw wire::FrameError with
 * a non-empty reason.
 */
#include "platform/remote/wireprotocol.h"

#include <QCborArray>
#include <QCborValue>
#include <QtEndian>
#include <gtest/gtest.h>

#include <zlib.h>

namespace {

QCborMap sampleMessage()
{
    QCborMap message;
    message.insert(wire::key::id, 7);
    message.insert(wire::key::op, wire::op::open);
    message.insert(wire::key::sql, QStringLiteral("select * from cssz"));
    return message;
}

// Frames a raw body by hand, with its size as a big-endian 32-bit count. This lets tests feed
// bodies that encodeFrame would never produce.
QByteArray withPrefix(const QByteArray &body)
{
    QByteArray frame(wire::kLengthBytes, Qt::Uninitialized);
    qToBigEndian<quint32>(quint32(body.size()), frame.data());
    return frame + body;
}

// Compresses at any zlib level, as another peer could. compressBound sizes the buffer for the
// worst case, then the buffer is cut to what compress2 wrote.
QByteArray zlibOf(const QByteArray &plain, int level = Z_DEFAULT_COMPRESSION)
{
    uLongf size = compressBound(uLong(plain.size()));
    QByteArray out(qsizetype(size), Qt::Uninitialized);
    compress2(reinterpret_cast<Bytef *>(out.data()), &size,
        reinterpret_cast<const Bytef *>(plain.constData()), uLong(plain.size()), level);
    out.resize(qsizetype(size));
    return out;
}

// Inflates with zlib into a buffer of exactly the expected size. Any result other than Z_OK,
// including a buffer that is too small, yields an empty array.
QByteArray zlibInflated(const QByteArray &packed, qsizetype size)
{
    QByteArray out(size, Qt::Uninitialized);
    uLongf written = uLongf(size);
    if (uncompress(reinterpret_cast<Bytef *>(out.data()), &written,
            reinterpret_cast<const Bytef *>(packed.constData()), uLong(packed.size()))
        != Z_OK)
        return {};
    out.resize(qsizetype(written));
    return out;
}

// A reply's worth of claim-like rows: codes, dates, Chinese names, amounts.
QCborMap rowsMessage()
{
    // Builds 3000 rows, each holding 0 and an array of varied codes, dates, recurring texts and
    // amounts, so the compression ratios below have realistic data to measure.
    QCborArray rows;
    for (int r = 0; r < 3000; ++r)
        rows.append(QCborArray { 0,
            QCborArray { QStringLiteral("SP%1").arg(r * 7919 % 100000, 8, 10, QLatin1Char('0')),
                QStringLiteral("2026-%1-%2").arg(r % 12 + 1).arg(r % 28 + 1),
                QStringLiteral("上海汽车服务站%1").arg(r % 97), r * 13 % 100000 / 100.0,
                QStringLiteral("发动机异响，更换总成") } });
    QCborMap message = sampleMessage();
    message.insert(wire::key::rows, rows);
    return message;
}

} // namespace

TEST(WireProtocol, FrameIsBigEndianLengthAndZlibStream)
{
    const QByteArray frame = wire::encodeFrame(sampleMessage());
    ASSERT_GT(frame.size(), wire::kLengthBytes);
    // The prefix counts only the body bytes that follow it, not itself.
    EXPECT_EQ(
        qFromBigEndian<quint32>(frame.constData()), quint32(frame.size() - wire::kLengthBytes));
    EXPECT_EQ(quint8(frame.at(wire::kLengthBytes)), 0x78); // zlib header
    EXPECT_EQ(wire::decodeFrameBody(frame.mid(wire::kLengthBytes)), sampleMessage());
}

TEST(WireProtocol, FramesAreZlibStreamsThatAnyPeerReads)
{
    // Ours inflate with zlib itself, no larger than zlib's fastest level makes them.
    const QCborMap message = rowsMessage();
    const QByteArray cbor = message.toCborValue().toCbor();
    const QByteArray body = wire::encodeFrame(message).mid(wire::kLengthBytes);
    // Plain zlib, inflating to exactly the CBOR size, must give back the CBOR bytes, so the body
    // is a standard zlib stream.
    EXPECT_EQ(zlibInflated(body, cbor.size()), cbor);
    EXPECT_LE(body.size(), zlibOf(cbor, 1).size());
    // Staying under a third of the raw CBOR on this row data sets a floor on how well frames
    // compress.
    EXPECT_LT(body.size(), cbor.size() / 3);
    // A peer's, at any level: stored, fastest, best, and one inflating far beyond its size.
    QCborMap repetitive = sampleMessage();
    // 200000 copies of one character inflate to far more than their compressed size, so decoding
    // must cope with a very high ratio from a peer.
    repetitive.insert(wire::key::sql, QString(200000, u'x'));
    for (const QCborMap &sent : { message, repetitive })
        for (int level : { 0, 1, 9 }) {
            SCOPED_TRACE(level);
            EXPECT_EQ(wire::decodeFrameBody(zlibOf(sent.toCborValue().toCbor(), level)), sent);
        }
}

TEST(WireProtocol, StoredFramesAreZlibStreamsOfTheMessageInEitherPieces)
{
    // Stored blocks hold 65535 bytes: messages of no block boundary, one on it, and several,
    // each split into its two pieces at the start, inside a block, on a boundary and at the end.
    for (const qsizetype filler : { 0, 65535 - 40, 65535 * 2, 300000 }) {
        QCborMap message = sampleMessage();
        message.insert(wire::key::rows, QString(filler, u'r'));
        const QByteArray cbor = message.toCborValue().toCbor();
        for (const qsizetype split :
            { qsizetype(0), qsizetype(7), qsizetype(65535), cbor.size() }) {
            // With no filler the CBOR is shorter than 65535 bytes, so that split would lie past
            // its end and is skipped.
            if (split > cbor.size())
                continue;
            SCOPED_TRACE(testing::Message() << cbor.size() << " bytes split at " << split);
            const QByteArray frame = wire::encodeStoredFrame(
                QByteArrayView(cbor).first(split), QByteArrayView(cbor).sliced(split));
            const QByteArray body = frame.mid(wire::kLengthBytes);
            // The length prefix must match the body even though the body was built from two
            // separate pieces.
            EXPECT_EQ(qFromBigEndian<quint32>(frame.constData()), quint32(body.size()));
            // Plain zlib and FrameReader must both read the joined stream back as the whole
            // message.
            EXPECT_EQ(zlibInflated(body, cbor.size()), cbor);
            wire::FrameReader reader;
            reader.append(frame);
            EXPECT_EQ(reader.next(), message);
        }
    }
}

TEST(WireProtocol, ReaderWaitsForWholeFramesAndSplitsJoinedOnes)
{
    // Two frames, with ids 7 and 8, are joined into one stream.
    const QByteArray one = wire::encodeFrame(sampleMessage());
    QCborMap second = sampleMessage();
    second.insert(wire::key::id, 8);
    const QByteArray stream = one + wire::encodeFrame(second);

    wire::FrameReader reader;
    // One byte at a time: no message before its last byte.
    int seen = 0;
    for (qsizetype i = 0; i < stream.size(); ++i) {
        reader.append(stream.mid(i, 1));
        while (std::optional<QCborMap> message = reader.next()) {
            ++seen;
            // The first message carries id 7 and the second id 8, hence 6 + seen.
            EXPECT_EQ(message->value(wire::key::id).toInteger(), 6 + seen);
            // A message may appear only on the byte that ends its frame: the end of the first
            // frame for message one, and the end of the stream for message two.
            EXPECT_EQ(i + 1, seen == 1 ? one.size() : stream.size());
        }
    }
    EXPECT_EQ(seen, 2);
    // Once both frames are read, nothing may remain buffered.
    EXPECT_FALSE(reader.hasPartialFrame());
}

TEST(WireProtocol, BadFramesAreRefusedWithAReason)
{
    const QByteArray good = wire::encodeFrame(sampleMessage());
    QByteArray oversized(wire::kLengthBytes, Qt::Uninitialized);
    // A length one past kMaxFrameBytes must be refused from the prefix alone, with no body
    // following.
    qToBigEndian<quint32>(quint32(wire::kMaxFrameBytes + 1), oversized.data());
    QByteArray flipped = good;
    // Alters a byte close to the stream's end so that inflating the body fails.
    flipped[flipped.size() - 3] = char(flipped.at(flipped.size() - 3) ^ 0x5a);
    QCborArray pair;
    pair.append(1);
    pair.append(2);

    // Each case is one complete frame that next() must refuse by throwing FrameError; reaching
    // ADD_FAILURE means the frame was accepted. The cases cover the length prefix, the zlib
    // stream, bytes trailing it and the CBOR inside.
    const struct
    {
        const char *name;
        QByteArray frame;
    } cases[] = {
        { "oversized", oversized },
        { "empty", QByteArray(wire::kLengthBytes, '\0') },
        { "not zlib", withPrefix(QByteArray("plain CBOR is not accepted")) },
        { "corrupt zlib", flipped },
        { "truncated zlib", withPrefix(good.mid(wire::kLengthBytes, 6)) },
        { "bytes after the stream", withPrefix(good.mid(wire::kLengthBytes) + '\0') },
        { "not CBOR", withPrefix(zlibOf(QByteArray("\xff\xff\xff", 3))) },
        { "not a map", withPrefix(zlibOf(QCborValue(pair).toCbor())) },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        wire::FrameReader reader;
        reader.append(c.frame);
        try {
            reader.next();
            ADD_FAILURE() << "accepted";
        } catch (const wire::FrameError &error) {
            EXPECT_FALSE(error.reason().isEmpty());
        }
    }
}

TEST(WireProtocol, InflatedSizeIsCappedAgainstCompressionBombs)
{
    // A few kilobytes that would inflate to a megabyte, against a limit of 64 KiB.
    const QByteArray body = zlibOf(QByteArray(1024 * 1024, '\0'));
    // Keeps the body small, so the refusal must come from the inflated size and not from the frame
    // size.
    ASSERT_LT(body.size(), 8 * 1024);
    // The second argument caps the number of inflated bytes.
    EXPECT_THROW(wire::decodeFrameBody(body, 64 * 1024), wire::FrameError);
    // The same limit lets a message of its own size through.
    QCborMap message;
    // A 60 KiB blob plus the map's overhead stays under the 64 KiB cap and must decode.
    message.insert(QStringLiteral("blob"), QByteArray(60 * 1024, 'x'));
    const QByteArray frame = wire::encodeFrame(message);
    EXPECT_EQ(wire::decodeFrameBody(frame.mid(wire::kLengthBytes), 64 * 1024), message);
}

TEST(WireProtocol, TheInflatedSizeIsCountedWithoutInflatingIntoMemory)
{
    const QByteArray zeros(3 * 1024 * 1024, '\0');
    const QByteArray body = zlibOf(zeros);
    // Under a 4 MiB cap, the full 3 MiB count comes back.
    EXPECT_EQ(wire::inflatedSize(body, 4 * 1024 * 1024), zeros.size());
    // Past the cap, counting stops one byte beyond it: a 1 MiB cap gives 1024 * 1024 + 1, which is
    // enough to tell the body is too large.
    EXPECT_EQ(wire::inflatedSize(body, 1024 * 1024), 1024 * 1024 + 1);
    // A damaged or cut stream counts what it gave; the inflation proper names the fault.
    EXPECT_LT(wire::inflatedSize(body.left(body.size() / 2), 4 * 1024 * 1024), zeros.size());
    // A short damaged input must yield a count no larger than the cap, without throwing.
    EXPECT_LE(wire::inflatedSize(QByteArray("\x78\x9c\xff\xff", 4), 1024), 1024);
    // Empty input counts zero bytes.
    EXPECT_EQ(wire::inflatedSize(QByteArray(), 1024), 0);

    // The reader shows a frame's body once it is all there, and leaves it for next().
    QCborMap message;
    message.insert(QStringLiteral("k"), QStringLiteral("v"));
    const QByteArray frame = wire::encodeFrame(message);
    wire::FrameReader reader;
    reader.append(frame.left(frame.size() - 1));
    // Without its last byte, the frame has no complete body yet.
    EXPECT_FALSE(reader.completeFrameBody());
    reader.append(frame.right(1));
    ASSERT_TRUE(reader.completeFrameBody());
    // The body view holds exactly the bytes after the length prefix.
    EXPECT_EQ(reader.completeFrameBody()->toByteArray(), frame.mid(wire::kLengthBytes));
    const qsizetype inflated = wire::inflatedSize(*reader.completeFrameBody(), 1024);
    EXPECT_EQ(inflated, message.toCborValue().toCbor().size());
    // nextMessageBytes takes the size counted beforehand and returns the message's CBOR bytes for
    // parseMessage. It also consumes the frame, so no complete body remains afterwards.
    EXPECT_EQ(wire::parseMessage(*reader.nextMessageBytes(inflated)), message);
    EXPECT_FALSE(reader.completeFrameBody());
}

namespace {

// The data items of a valid message as the request limit counts them: every container, entry
// and tag is one, and so is what it holds.
qsizetype itemsOf(const QCborValue &value)
{
    // Worked example: a map with one key and an integer value counts 1 for the map, 1 for the key
    // and 1 for the value, giving 3.
    qsizetype count = 1;
    if (value.isArray())
        for (const QCborValue &item : value.toArray())
            count += itemsOf(item);
    if (value.isMap())
        for (auto entry = value.toMap().constBegin(); entry != value.toMap().constEnd(); ++entry)
            count += itemsOf(entry.key()) + itemsOf(entry.value());
    if (value.isTag())
        count += itemsOf(value.taggedValue());
    return count;
}

} // namespace

TEST(WireProtocol, TheItemLimitCountsEveryFormAlikeAndRefusesBrokenOnes)
{
    // {"v": value} for values of every form: heads of each width, floats, simple values,
    // texts (one with a noncharacter, one with a byte order mark), tags, lengths left open.
    const char *const values[] = { "17", "1818", "19ffff", "1affffffff", "1bffffffffffffffff",
        "3bffffffffffffffff", "f93c00", "fa3fc00000", "fb400921fb54442d18", "f4", "f5", "f6", "f7",
        "e0", "f820", "6141", "63e58d8e", "63efbfbf", "64efbbbf41", "6100", "4401020304",
        "c482212a", "d864617a", "8383010203808180", "9f0102ff", "7f6141ff", "5f4101ff",
        "bf6161f6ff", "a2616101616202" };
    for (const char *value : values) {
        SCOPED_TRACE(value);
        const QByteArray cbor = QByteArray::fromHex(QByteArray("a16176") + value);
        const qsizetype items = itemsOf(QCborValue::fromCbor(cbor));
        const QByteArray body = zlibOf(cbor);
        // With the cap equal to the itemsOf count, the exact CBOR comes back. One below it, the
        // call throws with a reason naming that cap.
        EXPECT_EQ(wire::checkedMessageBytes(body, 1 << 20, items), cbor);
        try {
            wire::checkedMessageBytes(body, 1 << 20, items - 1);
            ADD_FAILURE() << "accepted past the limit";
        } catch (const wire::FrameError &error) {
            EXPECT_EQ(error.reason(),
                QStringLiteral("message holds more than %1 data items").arg(items - 1));
        }
    }
    // None of these may pass. With 1000 items allowed the item cap is out of reach, so the reason
    // must name malformed CBOR.
    const char *const broken[] = { "62c328", "63eda080", "64f4908080", "f818", "1c", "ff", "6461",
        "5f4101", "7f6141", "8201" };
    for (const char *value : broken) {
        SCOPED_TRACE(value);
        try {
            wire::checkedMessageBytes(
                zlibOf(QByteArray::fromHex(QByteArray("a16176") + value)), 1 << 20, 1000);
            ADD_FAILURE() << "accepted";
        } catch (const wire::FrameError &error) {
            EXPECT_TRUE(error.reason().startsWith(QStringLiteral("malformed CBOR: ")))
                << error.reason().toStdString();
        }
    }
    // Whether the count vouches for the texts: only where it read every one as plain UTF-8.
    const struct
    {
        const char *value;
        bool checked;
    } texts[] = { { "6141", true }, { "63e58d8e", true }, { "8263e58d8e6141", true },
        { "64efbbbf41", false }, { "7f6141ff", false }, { "826141c46132", true } };
    for (const auto &t : texts) {
        // The flag starts at the opposite of the expected answer, so the check proves that
        // checkedMessageBytes wrote it.
        bool checked = !t.checked;
        wire::checkedMessageBytes(
            zlibOf(QByteArray::fromHex(QByteArray("a16176") + t.value)), 1 << 20, 1000, &checked);
        EXPECT_EQ(checked, t.checked) << t.value;
    }
    // The value built from 300 repeated bytes must be refused, even though 1000 items are allowed.
    QByteArray deep(300, char(0x81));
    deep.append(char(0));
    EXPECT_THROW(
        wire::checkedMessageBytes(zlibOf(QByteArray::fromHex("a16176") + deep), 1 << 20, 1000),
        wire::FrameError);
}

TEST(WireProtocol, AMessageThatPacksFarTighterThanUsualInflatesWhole)
{
    QCborMap message;
    message.insert(QStringLiteral("rows"), QString(2 * 1024 * 1024, QLatin1Char('a')));
    const QByteArray body = wire::encodeFrame(message).mid(wire::kLengthBytes);
    // The body is under one hundredth of the 2 MiB text, a ratio far beyond usual frames.
    // decodeFrameBody with its default cap must still return the whole message.
    ASSERT_LT(body.size() * 100, 2 * 1024 * 1024);
    EXPECT_EQ(wire::decodeFrameBody(body), message);
}
