#include "platform/remote/wireprotocol.h"
#include "platform/remote/packetstream.h"

#include <QCborStreamReader>
#include <QCborValue>
#include <QtEndian>

#include <isa-l/igzip_lib.h>
#include <libdeflate.h>
#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#ifdef Q_OS_LINUX
#include <sys/mman.h>
#endif

namespace wire {

void adviseHugePages(char *data, qsizetype size)
{
#if defined(Q_OS_LINUX) && defined(MADV_HUGEPAGE)
    constexpr quintptr kHugePage = 2 * 1024 * 1024;
    const quintptr begin = (quintptr(data) + kHugePage - 1) & ~(kHugePage - 1);
    const quintptr end = (quintptr(data) + quintptr(size)) & ~(kHugePage - 1);
    if (end > begin)
        madvise(reinterpret_cast<void *>(begin), end - begin, MADV_HUGEPAGE);
#else
    Q_UNUSED(data);
    Q_UNUSED(size);
#endif
}

namespace {

// Level 1 of a whole-buffer deflate: the fallback for a message that the faster deflate below
// could not write within the bound (data that does not compress). One compressor per thread,
// since making one allocates its tables.
QByteArray libdeflateBytes(const QByteArray &plain, qsizetype offset)
{
    struct Compressor
    {
        libdeflate_compressor *handle = libdeflate_alloc_compressor(1);
        ~Compressor() { libdeflate_free_compressor(handle); }
    };
    thread_local Compressor compressor;
    if (!compressor.handle)
        throw FrameError(QStringLiteral("cannot start compression"));
    QByteArray out(
        offset + qsizetype(libdeflate_zlib_compress_bound(compressor.handle, size_t(plain.size()))),
        Qt::Uninitialized);
    const size_t written = libdeflate_zlib_compress(compressor.handle, plain.constData(),
        size_t(plain.size()), out.data() + offset, size_t(out.size() - offset));
    if (written == 0)
        throw FrameError(QStringLiteral("compression failed"));
    out.resize(offset + qsizetype(written));
    return out;
}

// The frames are mostly repetitive row data, where speed matters more than the last per cent of
// size: level 2 of ISA-L's deflate compresses them in half the time of libdeflate's level 1,
// at some 8% more bytes. The stream is written after `offset` bytes left for the caller, so
// that a frame is one allocation.
QByteArray deflateBytes(const QByteArray &plain, qsizetype offset)
{
    thread_local std::vector<uint8_t> levelBuffer(ISAL_DEF_LVL2_DEFAULT);
    QByteArray out(
        offset + qsizetype(libdeflate_zlib_compress_bound(nullptr, size_t(plain.size()))),
        Qt::Uninitialized);
    isal_zstream stream;
    isal_deflate_stateless_init(&stream);
    stream.level = 2;
    stream.level_buf = levelBuffer.data();
    stream.level_buf_size = uint32_t(levelBuffer.size());
    stream.gzip_flag = IGZIP_ZLIB;
    stream.end_of_stream = 1;
    stream.flush = NO_FLUSH;
    stream.next_in = reinterpret_cast<uint8_t *>(const_cast<char *>(plain.constData()));
    stream.avail_in = uint32_t(plain.size());
    stream.next_out = reinterpret_cast<uint8_t *>(out.data() + offset);
    stream.avail_out = uint32_t(out.size() - offset);
    if (isal_deflate_stateless(&stream) != COMP_OK)
        return libdeflateBytes(plain, offset);
    out.resize(offset + qsizetype(stream.total_out));
    return out;
}

// The size a zlib stream of stored blocks only inflates to, read off its block heads; -1 for a
// stream with compressed blocks or one that is not whole. A server on the same machine sends
// its replies so: their buffer is then as large as the message, not a guess.
qsizetype storedSize(const QByteArray &packed)
{
    const auto *p = reinterpret_cast<const uchar *>(packed.constData());
    const uchar *const end = p + packed.size();
    if (end - p < 2)
        return -1;
    p += 2; // the zlib head
    qsizetype size = 0;
    for (;;) {
        // A stored block begins on a byte: its final flag and type, then length and complement.
        if (end - p < 5 || ((p[0] >> 1) & 3) != 0)
            return -1;
        const quint16 length = qFromLittleEndian<quint16>(p + 1);
        if (quint16(~length) != qFromLittleEndian<quint16>(p + 3) || end - p - 5 < length)
            return -1;
        size += length;
        const bool last = p[0] & 1;
        p += 5 + length;
        if (last)
            return end - p == 4 ? size : -1; // the checksum ends the stream
    }
}

// The common case, inflated in one pass into out: a whole, valid stream that fits the limit
// and ends with the body. The buffer starts at a likely size (or at what out already holds) and
// doubles while the stream does not fit it. Anything else (a damaged or hostile frame) is left to
// the streaming inflate, which applies the ceiling and names the fault.
bool inflateWhole(const QByteArray &packed, qsizetype limit, QByteArray &out)
{
    struct Decompressor
    {
        libdeflate_decompressor *handle = libdeflate_alloc_decompressor();
        ~Decompressor() { libdeflate_free_decompressor(handle); }
    };
    thread_local Decompressor decompressor;
    if (!decompressor.handle)
        return false;
    // Rows of repeated texts pack far tighter than eight to one: a buffer too small is tried
    // again four times larger, up to the ceiling or the most that deflate can expand a stream
    // of this size to (a little over 1032 to one).
    const qsizetype most = qMin<qsizetype>(limit, packed.size() * 1032 + 1024);
    const qsizetype stored = storedSize(packed);
    qsizetype size = stored >= 0
        ? qMin(stored, limit)
        : qMin(std::max<qsizetype>({ 4096, packed.size() * 8, out.capacity() }), most);
    for (;;) {
        out.resize(size);
        adviseHugePages(out.data(), size);
        size_t consumed = 0;
        size_t written = 0;
        const libdeflate_result result
            = libdeflate_zlib_decompress_ex(decompressor.handle, packed.constData(),
                size_t(packed.size()), out.data(), size_t(out.size()), &consumed, &written);
        if (result == LIBDEFLATE_INSUFFICIENT_SPACE && size < most) {
            size = qMin<qsizetype>(size * 4, most);
            continue;
        }
        if (result != LIBDEFLATE_SUCCESS || consumed != size_t(packed.size()))
            return false;
        out.resize(qsizetype(written));
        return true;
    }
}

// Inflates with a ceiling, so that a small hostile frame cannot claim unbounded memory.
QByteArray inflateBytes(const QByteArray &packed, qsizetype limit)
{
    z_stream stream {};
    if (inflateInit(&stream) != Z_OK)
        throw FrameError(QStringLiteral("cannot start decompression"));
    stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(packed.constData()));
    stream.avail_in = uInt(packed.size());
    QByteArray out;
    out.resize(qMin<qsizetype>(qMax<qsizetype>(4096, packed.size() * 4), limit));
    int status = Z_OK;
    while (true) {
        if (qsizetype(stream.total_out) == out.size()) {
            if (out.size() >= limit) {
                inflateEnd(&stream);
                throw FrameError(QStringLiteral("inflated message exceeds %1 bytes").arg(limit));
            }
            out.resize(qMin<qsizetype>(out.size() * 2, limit));
        }
        stream.next_out = reinterpret_cast<Bytef *>(out.data() + stream.total_out);
        stream.avail_out = uInt(out.size() - qsizetype(stream.total_out));
        status = inflate(&stream, Z_NO_FLUSH);
        if (status == Z_STREAM_END)
            break;
        if (status != Z_OK) {
            inflateEnd(&stream);
            throw FrameError(QStringLiteral("frame is not a valid zlib stream"));
        }
        if (stream.avail_in == 0 && stream.avail_out != 0) {
            inflateEnd(&stream);
            throw FrameError(QStringLiteral("frame ends inside its zlib stream"));
        }
    }
    const bool trailing = stream.avail_in != 0;
    out.resize(qsizetype(stream.total_out));
    inflateEnd(&stream);
    if (trailing)
        throw FrameError(QStringLiteral("bytes after the end of the zlib stream"));
    return out;
}

constexpr int kMaxNesting = 256;

// Counts the data items of one CBOR item, refusing the message as soon as they pass the limit,
// so that a small message of countless tiny items is never built.
void countItems(QCborStreamReader &reader, qsizetype &count, qsizetype limit, int depth)
{
    if (++count > limit)
        throw FrameError(QStringLiteral("message holds more than %1 data items").arg(limit));
    if (depth > kMaxNesting)
        throw FrameError(QStringLiteral("message is nested too deeply"));
    if (reader.isTag()) {
        reader.next();
        countItems(reader, count, limit, depth + 1);
        return;
    }
    if (reader.isArray() || reader.isMap()) {
        if (!reader.enterContainer())
            return;
        while (reader.lastError() == QCborError::NoError && reader.hasNext())
            countItems(reader, count, limit, depth + 1);
        if (reader.lastError() == QCborError::NoError)
            reader.leaveContainer();
        return;
    }
    reader.next();
}

// Counts the data items of one item as countItems() does, straight from the bytes, for the
// forms a peer of this protocol writes: definite lengths, texts of plain UTF-8, the usual
// simple values. False for any other form, too deep a nesting or a count past the limit:
// countItems() then counts again and names the fault. What it accepts, Qt's reader accepts too.
bool countPlainItems(
    const uchar *&p, const uchar *end, qsizetype &count, qsizetype limit, int depth)
{
    if (++count > limit || depth > kMaxNesting || p == end)
        return false;
    const quint8 initial = *p;
    const quint8 major = initial >> 5;
    const quint8 info = initial & 0x1f;
    if (major == 7) {
        const int size = initial == 0xf9 ? 2 : initial == 0xfa ? 4 : initial == 0xfb ? 8 : 0;
        if (size == 0 && (initial < 0xf4 || initial > 0xf7))
            return false;
        if (end - p <= size)
            return false;
        p += 1 + size;
        return true;
    }
    if (info > 27)
        return false;
    const int size = info < 24 ? 0 : 1 << (info - 24);
    if (end - p <= size)
        return false;
    quint64 value = info < 24 ? info : 0;
    for (int i = 1; i <= size; ++i)
        value = (value << 8) | p[i];
    p += 1 + size;
    switch (major) {
    case 2:
    case 3:
        if (value > quint64(end - p)
            || (major == 3 && !isValidUtf8(reinterpret_cast<const char *>(p), qsizetype(value))))
            return false;
        p += value;
        return true;
    case 4:
    case 5:
        for (quint64 i = 0; i < value; ++i)
            for (int part = 0; part < (major == 5 ? 2 : 1); ++part)
                if (!countPlainItems(p, end, count, limit, depth + 1))
                    return false;
        return true;
    case 6:
        return countPlainItems(p, end, count, limit, depth + 1);
    default:
        return true;
    }
}

} // namespace

QByteArray encodeFrame(const QCborMap &message)
{
    return encodeFrameFromCbor(message.toCborValue().toCbor());
}

QByteArray encodeFrameFromCbor(const QByteArray &cbor)
{
    if (cbor.size() > kMaxMessageBytes)
        throw FrameError(QStringLiteral("message exceeds %1 bytes").arg(kMaxMessageBytes));
    QByteArray frame = deflateBytes(cbor, kLengthBytes);
    const qsizetype body = frame.size() - kLengthBytes;
    if (body > kMaxFrameBytes)
        throw FrameError(QStringLiteral("frame exceeds %1 bytes").arg(kMaxFrameBytes));
    qToBigEndian<quint32>(quint32(body), frame.data());
    return frame;
}

QByteArray encodeStoredFrame(QByteArrayView cbor, QByteArrayView rest)
{
    const qsizetype size = cbor.size() + rest.size();
    if (size > kMaxMessageBytes)
        throw FrameError(QStringLiteral("message exceeds %1 bytes").arg(kMaxMessageBytes));
    // A stored block holds at most 65535 bytes behind its five-byte head: final flag and type,
    // then its length and the length's complement, little-endian.
    constexpr qsizetype kBlockBytes = 65535;
    const qsizetype blocks = std::max<qsizetype>(1, (size + kBlockBytes - 1) / kBlockBytes);
    const qsizetype body = 2 + blocks * 5 + size + 4;
    if (body > kMaxFrameBytes)
        throw FrameError(QStringLiteral("frame exceeds %1 bytes").arg(kMaxFrameBytes));
    QByteArray frame(kLengthBytes + body, Qt::Uninitialized);
    char *p = frame.data();
    qToBigEndian<quint32>(quint32(body), p);
    p += kLengthBytes;
    *p++ = char(0x78); // deflate with a 32 KiB window
    *p++ = char(0x01); // no preset dictionary; the two bytes are a multiple of 31
    const QByteArrayView pieces[] = { cbor, rest };
    int piece = 0;
    qsizetype taken = 0; // of that piece
    qsizetype left = size;
    for (qsizetype i = 0; i < blocks; ++i) {
        const qsizetype length = std::min(left, kBlockBytes);
        *p++ = char(i + 1 == blocks ? 1 : 0);
        qToLittleEndian<quint16>(quint16(length), p);
        qToLittleEndian<quint16>(quint16(~quint16(length)), p + 2);
        p += 4;
        for (qsizetype filled = 0; filled < length;) {
            if (taken == pieces[piece].size()) {
                ++piece;
                taken = 0;
                continue;
            }
            const qsizetype n = std::min(length - filled, pieces[piece].size() - taken);
            std::memcpy(p, pieces[piece].data() + taken, size_t(n));
            p += n;
            filled += n;
            taken += n;
        }
        left -= length;
    }
    quint32 checksum = 1;
    for (const QByteArrayView &bytes : pieces)
        checksum = isal_adler32(
            checksum, reinterpret_cast<const unsigned char *>(bytes.data()), quint64(bytes.size()));
    qToBigEndian<quint32>(checksum, p);
    return frame;
}

qsizetype frameLength(const char *prefix)
{
    const quint32 length = qFromBigEndian<quint32>(prefix);
    if (qsizetype(length) > kMaxFrameBytes)
        throw FrameError(QStringLiteral("frame of %1 bytes exceeds the limit of %2")
                             .arg(length)
                             .arg(kMaxFrameBytes));
    if (length == 0)
        throw FrameError(QStringLiteral("empty frame"));
    return qsizetype(length);
}

QByteArray inflateFrameBody(const QByteArray &body, qsizetype maxMessageBytes)
{
    QByteArray out;
    inflateFrameBody(body, out, maxMessageBytes);
    return out;
}

void inflateFrameBody(const QByteArray &body, QByteArray &out, qsizetype maxMessageBytes)
{
    if (inflateWhole(body, maxMessageBytes, out))
        return;
    out = QByteArray(); // not held beside the streaming inflate's buffer
    out = inflateBytes(body, maxMessageBytes);
}

QByteArray checkedMessageBytes(const QByteArray &body, qsizetype maxMessageBytes,
    qsizetype maxElements, bool *textsChecked, qsizetype inflatedSize)
{
    // A buffer grown step by step leaves each smaller one behind in the heap.
    QByteArray cbor;
    if (inflatedSize > 0)
        cbor.reserve(qMin(inflatedSize, maxMessageBytes));
    inflateFrameBody(body, cbor, maxMessageBytes);
    const auto *begin = reinterpret_cast<const uchar *>(cbor.constData());
    qsizetype plainCount = 0;
    const bool plain = maxElements > 0
        && countPlainItems(begin, begin + cbor.size(), plainCount, maxElements, 0);
    if (textsChecked)
        *textsChecked = plain;
    if (maxElements > 0 && !plain) {
        QCborStreamReader counter(cbor);
        qsizetype count = 0;
        countItems(counter, count, maxElements, 0);
        if (counter.lastError() != QCborError::NoError)
            throw FrameError(
                QStringLiteral("malformed CBOR: %1").arg(counter.lastError().toString()));
    }
    return cbor;
}

QCborMap parseMessage(const QByteArray &cbor)
{
    QCborStreamReader reader(cbor);
    const QCborValue value = QCborValue::fromCbor(reader);
    if (reader.lastError() != QCborError::NoError)
        throw FrameError(QStringLiteral("malformed CBOR: %1").arg(reader.lastError().toString()));
    if (reader.currentOffset() != cbor.size())
        throw FrameError(QStringLiteral("bytes after the CBOR map"));
    if (!value.isMap())
        throw FrameError(QStringLiteral("message is not a CBOR map"));
    return value.toMap();
}

QCborMap decodeFrameBody(const QByteArray &body, qsizetype maxMessageBytes, qsizetype maxElements)
{
    return parseMessage(checkedMessageBytes(body, maxMessageBytes, maxElements));
}

qsizetype inflatedSize(QByteArrayView body, qsizetype limit)
{
    // The state holds tables of tens of kilobytes: kept per thread, as is what it inflates into.
    thread_local std::unique_ptr<inflate_state> state = std::make_unique<inflate_state>();
    thread_local std::vector<uint8_t> scratch(256 * 1024);
    isal_inflate_init(state.get());
    state->crc_flag = ISAL_ZLIB;
    state->next_in = reinterpret_cast<uint8_t *>(const_cast<char *>(body.data()));
    state->avail_in = uint32_t(body.size());
    for (;;) {
        state->next_out = scratch.data();
        state->avail_out = uint32_t(scratch.size());
        if (isal_inflate(state.get()) != ISAL_DECOMP_OK)
            break;
        if (qsizetype(state->total_out) > limit)
            return limit + 1;
        if (state->block_state == ISAL_BLOCK_FINISH
            || (state->avail_in == 0 && state->avail_out != 0))
            break;
    }
    return qMin(qsizetype(state->total_out), limit + 1);
}

std::optional<QByteArrayView> FrameReader::completeFrameBody() const
{
    if (m_buffer.size() < kLengthBytes)
        return std::nullopt;
    const qsizetype length = frameLength(m_buffer.constData());
    if (m_buffer.size() < kLengthBytes + length)
        return std::nullopt;
    return QByteArrayView(m_buffer.constData() + kLengthBytes, length);
}

std::optional<QByteArray> FrameReader::nextMessageBytes(qsizetype inflatedSize)
{
    if (m_buffer.size() < kLengthBytes)
        return std::nullopt;
    const qsizetype length = frameLength(m_buffer.constData());
    if (m_buffer.size() < kLengthBytes + length)
        return std::nullopt;
    const QByteArray body = m_buffer.mid(kLengthBytes, length);
    m_buffer.remove(0, kLengthBytes + length);
    m_textsChecked = false;
    return checkedMessageBytes(
        body, m_maxMessageBytes, m_maxElements, &m_textsChecked, inflatedSize);
}

std::optional<QCborMap> FrameReader::next()
{
    if (std::optional<QByteArray> cbor = nextMessageBytes())
        return parseMessage(*cbor);
    return std::nullopt;
}

} // namespace wire
