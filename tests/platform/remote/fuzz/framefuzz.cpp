// Fuzz target of the wire protocol's readers: whatever bytes a peer sends, the frame reader,
// the message parser and the packet decoders either answer a value or throw FrameError. A
// crash, a hang or any other exception is a fault, and so is a request that the server's
// reading and the tree read differently.
#include "platform/remote/packetcodec.h"
#include "platform/remote/packetstream.h"
#include "platform/remote/wireprotocol.h"
#include "tests/platform/remote/requestoutcome.h"

#include <QCborValue>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

using namespace wire;

namespace {

void decodeEntries(const QCborMap &message)
{
    decodePacket(message.value(QStringLiteral("packet")));
    decodeParams(message.value(QStringLiteral("params")));
    decodeValues(message.value(QStringLiteral("args")));
    decodeRowErrors(message.value(QStringLiteral("errors")));
    const QCborValue requests = message.value(QStringLiteral("requests"));
    if (requests.isArray())
        for (const QCborValue &request : requests.toArray())
            decodeApplyRequest(request);
}

template <typename Step> void guarded(Step step)
{
    try {
        step();
    } catch (const wire::FrameError &) { }
}

// The bytes as an inflated request: the server's reading and the tree's give the same outcome.
void compareRequestReadings(const QByteArray &cbor)
{
    // Both refuse anything but a map alike, before any reading of their own.
    if (cbor.isEmpty() || (quint8(cbor.at(0)) >> 5) != 5)
        return;
    const QByteArray body = requestoutcome::storedZlib(cbor);
    const QString tree = requestoutcome::throughTree(body, 1 << 20, 4096);
    const QString direct = requestoutcome::direct(body, 1 << 20, 4096);
    if (tree != direct) {
        std::fprintf(stderr, "tree: %s\ndirect: %s\n", qPrintable(tree), qPrintable(direct));
        std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));

    // As a stream of frames, split at every possible place the first byte says.
    guarded([&] {
        wire::FrameReader reader;
        const qsizetype cut = size > 0 ? qsizetype(data[0]) % (bytes.size() + 1) : 0;
        reader.append(bytes.left(cut));
        while (auto message = reader.next())
            decodeEntries(*message);
        reader.append(bytes.mid(cut));
        while (auto message = reader.next())
            decodeEntries(*message);
    });
    // As a frame body (compressed) and as an inflated message.
    guarded([&] { decodeEntries(wire::decodeFrameBody(bytes, 1 << 20)); });
    guarded([&] { wire::readMessageWithPacket(bytes); });
    compareRequestReadings(bytes);
    // As the messages of one reply in several, cut where the first byte says.
    guarded([&] {
        PacketCollector collector;
        wire::ReplyReader reader(collector);
        const qsizetype cut = size > 0 ? qsizetype(data[0]) % (bytes.size() + 1) : 0;
        reader.read(bytes.left(cut));
        reader.read(bytes.mid(cut));
    });
    // As a message whose CBOR parses, straight into the packet decoders. (Qt leaves a value
    // that failed to parse unsafe to read, so only a clean parse goes on, as in the readers.)
    guarded([&] {
        QCborParserError error;
        const QCborValue value = QCborValue::fromCbor(bytes, &error);
        if (error.error == QCborError::NoError && value.isMap())
            decodeEntries(value.toMap());
    });
    return 0;
}
