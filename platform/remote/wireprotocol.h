#pragma once

// The wire protocol between the client connection and the application server.
//
// Framing. A frame is a 4-byte big-endian length N followed by N bytes: one zlib stream
// (RFC 1950, deflate) whose inflated content is exactly one CBOR map (RFC 8949), with no bytes
// after it. N may not exceed kMaxFrameBytes and the inflated map may not exceed
// kMaxMessageBytes; a request, which the server holds whole, may not inflate beyond
// kMaxRequestBytes nor hold more than kMaxRequestElements data items, and its SQL text may not
// be longer than kMaxSqlLength (the server answers such a request with an error). A peer that
// receives a longer frame, a frame that does not inflate, or content that is not one CBOR map
// of the shape below ends the connection instead of guessing. A peer may deflate at any level:
// the server sends stored blocks (no compression) to a client on the same machine, where the
// bytes cost less to move than to pack and unpack.
//
// Messages. Every request carries "id" (an integer chosen by the client, increasing) and
// "op"; the reply carries the same "id", so a reply is only ever taken for its own request.
//
//   op "open"    : "provider", "sql", "params"          -> "packet"
//   op "execute" : "provider", "sql", "params"          -> "rowsAffected"
//   op "apply"   : "requests" (array of apply requests),
//                  "maxErrors"                          -> "errorCount", "errors", "stored"
//   op "call"    : "method", "args" (array of values)   -> "result", "args"
//
// A failed request is answered with "id" and "error" (the server's message) in place of the
// result keys; the connection stays usable. An unknown "op" ends the connection. So does a
// reply that cannot go as a frame: it is answered with "error" instead.
//
// The server serves a capped number of connections and closes one past the cap at once; it
// closes a connection idle for long, one that sends no whole request soon after it connects, or
// one that leaves a frame unfinished. While a reply's unsent bytes exceed a bound it waits for
// the client to read before it reads on. Requests in flight share a memory budget: a request
// that does not fit waits until the requests before it are answered.
//
// The reply to an open may take several messages, so that the client decodes the first rows
// while the server still reads the later ones. The first message holds "packet" with the fields
// and the first rows; while a message holds "more": true, another message of the same "id"
// follows, holding "rows" (an array of rows in the packet's form, more of the same packet). A
// message without "more" ends the reply. A failure after the first message ends the reply too:
// its last message holds "error" instead of rows, and the rows before it count for nothing. The
// packet entry or the rows entry is the last entry of its message.
//
// Values (packetcodec.h): null, booleans, integers, doubles, text and byte strings as
// themselves; Decimal as a CBOR decimal fraction (tag 4: [exponent, mantissa], the exponent
// being minus the scale, so 12.50 is [-2, 1250]); QDateTime as a tag 0 date-time text; a
// DataPacket as a map {"f": fields, "r": rows}, so detail packets nest inside rows.
//
//   field : [name, type, size, scale, flags (1 required, 2 read-only, 4 key), nested fields]
//   row   : [state, values] or, for a modified row, [state, values, original values]
//   param : [name, value]
//   apply request : {"provider", "sql", "params", "delta"}
//   row error     : [request index, row index, message]
//   stored        : [request index, cells, [[row index, cells], ...]], cells being
//                   [field index, value, field index, value, ...]
//
// An insert leaves the columns of its null values to the table, which may store something else
// there (a default, a key's number); an update stores exactly what it sets. So that the client
// holds what the server holds, a committed apply's reply lists in "stored" (left out when empty)
// what the table gave the inserted rows of a request that went through: the first cells hold for
// each such row whose value of that field was null, the rows' cells for that row alone. Field and
// row indexes count in the request's delta. The client takes the values as the rows' own.

#include <QByteArray>
#include <QByteArrayView>
#include <QCborMap>
#include <QString>

#include <optional>
#include <stdexcept>

namespace wire {

inline constexpr qsizetype kMaxFrameBytes = 64 * 1024 * 1024; // compressed, as sent
inline constexpr qsizetype kMaxMessageBytes = 512 * 1024 * 1024; // inflated CBOR
inline constexpr qsizetype kMaxRequestBytes = kMaxFrameBytes; // inflated CBOR of a request
inline constexpr qsizetype kMaxRequestElements = 2'000'000; // data items of a request
// Characters of the SQL text of a request: the server refuses a longer one, which would cost it
// some 150 bytes of memory per character to translate. The client's longest texts (look-ups of
// some hundred numbers at once) are below 20,000.
inline constexpr qsizetype kMaxSqlLength = 256 * 1024;
inline constexpr int kLengthBytes = 4;

// A frame that breaks the rules above; the message says which rule.
class FrameError : public std::runtime_error
{
public:
    explicit FrameError(const QString &reason)
        : std::runtime_error(reason.toStdString())
    { }
    QString reason() const { return QString::fromUtf8(what()); }
};

// The whole frame, length prefix included. Throws FrameError when the message is too big.
QByteArray encodeFrame(const QCborMap &message);
// The same for a message already written as CBOR (large replies are streamed, not built).
QByteArray encodeFrameFromCbor(const QByteArray &cbor);
// The same with the message in stored deflate blocks, uncompressed: a zlib stream like any
// other, for a peer on the same machine, where moving the bytes costs less than packing them.
// The message may come in two pieces, the second following the first (the head of a message of
// rows and the rows), so that neither is copied but into the frame.
QByteArray encodeStoredFrame(QByteArrayView cbor, QByteArrayView rest = {});

// The length announced by a 4-byte prefix; throws FrameError when it exceeds kMaxFrameBytes.
qsizetype frameLength(const char *prefix);

// Inflates and parses a frame's body (the bytes after the prefix); with maxElements, a message
// holding more data items is refused before it is parsed. Throws FrameError.
QCborMap decodeFrameBody(const QByteArray &body, qsizetype maxMessageBytes = kMaxMessageBytes,
    qsizetype maxElements = 0);
// The same in two steps: the inflated bytes, the data items counted, for a reader that parses
// them itself; and the parse of such bytes into the message. Both throw FrameError. With
// textsChecked, it tells whether the count found every text of the message to be UTF-8 that a
// QString holds unchanged (isValidUtf8()), so that the reader need not look again.
// With inflatedSize (inflatedSize()), the message is inflated into one buffer of that size.
QByteArray checkedMessageBytes(const QByteArray &body, qsizetype maxMessageBytes,
    qsizetype maxElements, bool *textsChecked = nullptr, qsizetype inflatedSize = 0);
QCborMap parseMessage(const QByteArray &cbor);
// Only inflates it, for a reader that parses the CBOR itself. Throws FrameError.
QByteArray inflateFrameBody(const QByteArray &body, qsizetype maxMessageBytes = kMaxMessageBytes);
// The same into out, whose memory is reused: a reader of many frames keeps one buffer.
void inflateFrameBody(
    const QByteArray &body, QByteArray &out, qsizetype maxMessageBytes = kMaxMessageBytes);

// The size the body inflates to, counted without keeping what it inflates to: the server asks
// it before it takes a request's memory. limit + 1 once the count passes limit; a body that
// does not inflate counts what it gave before its fault, which inflateFrameBody() then names.
qsizetype inflatedSize(QByteArrayView body, qsizetype limit);

// Asks for huge pages under the whole 2 MiB blocks of a large buffer about to be written. Fresh
// memory is faulted in a page at a time, and for a message of megabytes the faults took several
// times as long as writing it. Where huge pages are not to be had, nothing changes.
void adviseHugePages(char *data, qsizetype size);

// A value of a well-formed message that cannot be held: a decimal of more than 38 digits or
// of a scale past 38. The server answers the request with this error and serves on; for a
// client it is a fault of the reply like any other.
class ValueRangeError : public FrameError
{
public:
    using FrameError::FrameError;
};

// Collects bytes as they arrive and hands out whole messages; for event-driven readers.
class FrameReader
{
public:
    // The server reads requests with the request limits.
    explicit FrameReader(qsizetype maxMessageBytes = kMaxMessageBytes, qsizetype maxElements = 0)
        : m_maxMessageBytes(maxMessageBytes)
        , m_maxElements(maxElements)
    { }
    void append(const QByteArray &bytes) { m_buffer.append(bytes); }
    // The next complete message, or nullopt while more bytes are needed. Throws FrameError.
    std::optional<QCborMap> next();
    // The same, inflated and counted but not parsed (checkedMessageBytes(), inflatedSize as
    // there).
    std::optional<QByteArray> nextMessageBytes(qsizetype inflatedSize = 0);
    // Whether the count of the last of those found every text valid (checkedMessageBytes()).
    bool textsChecked() const { return m_textsChecked; }
    // Bytes of a frame that has begun but is not complete (a peer that left mid-frame).
    bool hasPartialFrame() const { return !m_buffer.isEmpty(); }
    // The body of the next frame once all of it is here, left in place for next(). Throws
    // FrameError for a length past the limit.
    std::optional<QByteArrayView> completeFrameBody() const;

private:
    QByteArray m_buffer;
    qsizetype m_maxMessageBytes;
    qsizetype m_maxElements;
    bool m_textsChecked = false;
};

// Message keys, shared by both sides.
namespace key {
inline const QString id = QStringLiteral("id");
inline const QString op = QStringLiteral("op");
inline const QString error = QStringLiteral("error");
inline const QString provider = QStringLiteral("provider");
inline const QString sql = QStringLiteral("sql");
inline const QString params = QStringLiteral("params");
inline const QString packet = QStringLiteral("packet");
inline const QString rowsAffected = QStringLiteral("rowsAffected");
inline const QString requests = QStringLiteral("requests");
inline const QString maxErrors = QStringLiteral("maxErrors");
inline const QString errorCount = QStringLiteral("errorCount");
inline const QString errors = QStringLiteral("errors");
inline const QString stored = QStringLiteral("stored");
inline const QString method = QStringLiteral("method");
inline const QString args = QStringLiteral("args");
inline const QString result = QStringLiteral("result");
inline const QString delta = QStringLiteral("delta");
inline const QString more = QStringLiteral("more");
inline const QString rows = QStringLiteral("rows");
} // namespace key

namespace op {
inline const QString open = QStringLiteral("open");
inline const QString execute = QStringLiteral("execute");
inline const QString apply = QStringLiteral("apply");
inline const QString call = QStringLiteral("call");
} // namespace op

} // namespace wire
