#include "server/core/framecompressor.h"

#include "platform/remote/wireprotocol.h"

#include <QCborValue>
#include <gtest/gtest.h>

namespace {

QByteArray message(int number, qsizetype filler)
{
    QCborMap map;
    map.insert(wire::key::id, number);
    map.insert(wire::key::rows, QString(filler, QLatin1Char('a' + number % 26)));
    return map.toCborValue().toCbor();
}

} // namespace

class FrameCompressorModes : public testing::TestWithParam<bool>
{
};

INSTANTIATE_TEST_SUITE_P(CompressedAndStored, FrameCompressorModes, testing::Bool());

TEST_P(FrameCompressorModes, SmallAndLargeMessagesBecomeFramesInTheirOrder)
{
    FrameCompressor compressor(GetParam());
    QVector<QByteArray> frames;
    const qsizetype sizes[] = { 10, FrameCompressor::kThreadedBytes * 2, 10, 10,
        FrameCompressor::kThreadedBytes * 3, FrameCompressor::kThreadedBytes, 5, 200000, 200000,
        200000, 200000, 200000, 200000, 200000, 3 };
    int number = 0;
    for (qsizetype size : sizes) {
        // Every other message in two pieces, as a message of rows comes.
        const QByteArray whole = message(number++, size);
        if (number % 2 == 0)
            compressor.push(whole);
        else
            compressor.push(whole.first(whole.size() / 2), whole.sliced(whole.size() / 2));
        frames += compressor.take(false);
    }
    frames += compressor.take(true);
    ASSERT_EQ(frames.size(), number);
    wire::FrameReader reader;
    for (const QByteArray &frame : frames)
        reader.append(frame);
    for (int i = 0; i < number; ++i) {
        const std::optional<QCborMap> read = reader.next();
        ASSERT_TRUE(read);
        EXPECT_EQ(read->value(wire::key::id).toInteger(), i);
        EXPECT_EQ(read->value(wire::key::rows).toString().size(), sizes[i]);
    }
    EXPECT_TRUE(compressor.take(true).isEmpty());
}

TEST(FrameCompressor, OnlyCompressedFramesAreSmallerThanTheirMessage)
{
    const QByteArray repetitive = message(1, 200000);
    for (const bool compress : { true, false }) {
        FrameCompressor compressor(compress);
        compressor.push(repetitive);
        const QVector<QByteArray> frames = compressor.take(true);
        ASSERT_EQ(frames.size(), 1);
        EXPECT_EQ(frames[0].size() < repetitive.size() / 10, compress);
    }
}
