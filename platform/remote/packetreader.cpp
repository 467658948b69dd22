#include "platform/remote/packetstream.h"

#include "platform/remote/packetcodec.h"
#include "platform/remote/textshare.h"
#include "platform/remote/wireprotocol.h"

#include <QCborStreamReader>
#include <QDateTime>
#include <QtEndian>

#include <cstring>
#include <limits>
#include <utility>
#include <vector>

namespace wire {

namespace {

// Deeper nesting than any data module has is a hostile message, not data.
constexpr int kMaxDepth = 32;

[[noreturn]] void malformed(const QString &what)
{
    throw FrameError(QStringLiteral("malformed message: %1").arg(what));
}

// Reads the message straight from its bytes. Every length is checked against the bytes that
// are left before it is used.
class Reader
{
public:
    explicit Reader(const QByteArray &cbor)
        : m_p(reinterpret_cast<const uchar *>(cbor.constData()))
        , m_end(m_p + cbor.size())
    { }

    MessageWithPacket message()
    {
        MessageWithPacket out;
        const quint64 entries = head(5, "message");
        for (quint64 i = 0; i < entries; ++i) {
            const QString key = text("message key");
            if (key == key::packet)
                out.packet = packet(0);
            else
                out.entries.insert(key, item());
        }
        if (m_p != m_end)
            malformed(QStringLiteral("bytes after the message"));
        return out;
    }

private:
    struct Head
    {
        quint8 major;
        quint8 info;
        quint64 value;
    };

    void need(quint64 count) const
    {
        if (quint64(m_end - m_p) < count)
            malformed(QStringLiteral("message ends early"));
    }

    Head readHead()
    {
        need(1);
        const quint8 initial = *m_p++;
        Head h { quint8(initial >> 5), quint8(initial & 0x1f), 0 };
        if (h.info < 24) {
            h.value = h.info;
        } else if (h.info == 24) {
            need(1);
            h.value = *m_p;
            m_p += 1;
        } else if (h.info == 25) {
            need(2);
            h.value = qFromBigEndian<quint16>(m_p);
            m_p += 2;
        } else if (h.info == 26) {
            need(4);
            h.value = qFromBigEndian<quint32>(m_p);
            m_p += 4;
        } else if (h.info == 27) {
            need(8);
            h.value = qFromBigEndian<quint64>(m_p);
            m_p += 8;
        } else if (h.major != 7) {
            // Both encoders of this protocol write definite lengths only.
            malformed(QStringLiteral("indefinite or reserved length"));
        }
        return h;
    }

    quint64 head(quint8 major, const char *what)
    {
        const Head h = readHead();
        if (h.major != major)
            malformed(QString::fromLatin1(what) + QStringLiteral(" has the wrong type"));
        return h.value;
    }

    // A text's UTF-8 bytes, left in the message.
    std::pair<const char *, qsizetype> rawText(quint64 length)
    {
        need(length);
        const char *start = reinterpret_cast<const char *>(m_p);
        m_p += length;
        return { start, qsizetype(length) };
    }

    QString text(const char *what)
    {
        const auto [start, length] = rawText(head(3, what));
        return QString::fromUtf8(start, length);
    }

    // Any item, through Qt's parser, for the small entries around the rows.
    QCborValue item()
    {
        QCborStreamReader reader(
            QByteArray::fromRawData(reinterpret_cast<const char *>(m_p), m_end - m_p));
        const QCborValue value = QCborValue::fromCbor(reader);
        if (reader.lastError() != QCborError::NoError)
            malformed(QStringLiteral("CBOR: %1").arg(reader.lastError().toString()));
        m_p += reader.currentOffset();
        return value;
    }

    qint64 integer(const Head &h)
    {
        if (h.value > quint64(std::numeric_limits<qint64>::max()))
            malformed(QStringLiteral("integer out of range"));
        return h.major == 0 ? qint64(h.value) : -1 - qint64(h.value);
    }

    qint64 integer(const char *what)
    {
        const Head h = readHead();
        if (h.major > 1)
            malformed(QString::fromLatin1(what) + QStringLiteral(" is not an integer"));
        return integer(h);
    }

    QVariant value(int depth)
    {
        const Head h = readHead();
        switch (h.major) {
        case 0:
        case 1:
            return QVariant(integer(h));
        case 2: {
            const auto [start, length] = rawText(h.value);
            return QByteArray(start, length);
        }
        case 3: {
            const auto [start, length] = rawText(h.value);
            return QString::fromUtf8(start, length);
        }
        case 4: {
            if (depth >= kMaxDepth)
                malformed(QStringLiteral("nested too deeply"));
            need(h.value);
            QVariantList list;
            list.reserve(qsizetype(h.value));
            for (quint64 i = 0; i < h.value; ++i)
                list.append(value(depth + 1));
            return list;
        }
        case 5:
            m_p = start(h);
            return QVariant::fromValue(packet(depth + 1));
        case 6:
            return tagged(h.value);
        default:
            return simple(h);
        }
    }

    // Steps back to an item's first byte, for readers that take the whole item.
    const uchar *start(const Head &h) const
    {
        qsizetype size = 1;
        if (h.info == 24)
            size = 2;
        else if (h.info == 25)
            size = 3;
        else if (h.info == 26)
            size = 5;
        else if (h.info == 27)
            size = 9;
        return m_p - size;
    }

    QVariant tagged(quint64 tag)
    {
        if (tag == 4) {
            if (head(4, "decimal fraction") != 2)
                malformed(
                    QStringLiteral("decimal fraction needs an integer exponent and mantissa"));
            const qint64 exponent = integer("decimal exponent");
            const qint64 mantissa = integer("decimal mantissa");
            if (exponent > 0 || exponent < -18)
                malformed(QStringLiteral("decimal exponent out of range"));
            return QVariant::fromValue(Decimal(mantissa, int(-exponent)));
        }
        if (tag == 0) {
            const QDateTime stamp = QDateTime::fromString(text("date-time"), Qt::ISODateWithMs);
            if (!stamp.isValid())
                malformed(QStringLiteral("date-time text"));
            return stamp.toLocalTime();
        }
        malformed(QStringLiteral("unsupported tag %1").arg(tag));
    }

    QVariant simple(const Head &h)
    {
        switch (h.info) {
        case 20:
            return false;
        case 21:
            return true;
        case 22:
        case 23:
            return QVariant();
        case 25: {
            // The head read the two bytes as an integer; they are the half-precision bits.
            qfloat16 half;
            const quint16 bits = quint16(h.value);
            std::memcpy(static_cast<void *>(&half), &bits, sizeof bits);
            return double(half);
        }
        case 26: {
            float number;
            const quint32 bits = quint32(h.value);
            std::memcpy(&number, &bits, sizeof bits);
            return double(number);
        }
        case 27: {
            double number;
            const quint64 bits = h.value;
            std::memcpy(&number, &bits, sizeof bits);
            return number;
        }
        default:
            malformed(QStringLiteral("unsupported simple value %1").arg(h.info));
        }
    }

    // Equal texts in the same column share one string, so a column of repeated codes, names
    // and dates costs one string per distinct text, not one per row.
    QVariant cell(qsizetype column, int depth)
    {
        if (m_p < m_end && (*m_p >> 5) == 3) {
            const auto [start, length] = rawText(readHead().value);
            if (size_t(column) < m_texts.size())
                return m_texts[size_t(column)].text(start, length);
            return QString::fromUtf8(start, length);
        }
        return value(depth);
    }

    QVariantList values(qsizetype expected, int depth)
    {
        const quint64 count = head(4, "value list");
        if (count != quint64(expected))
            malformed(QStringLiteral("row has %1 values for %2 fields").arg(count).arg(expected));
        QVariantList out;
        out.reserve(expected);
        for (qsizetype i = 0; i < expected; ++i)
            out.append(cell(i, depth));
        return out;
    }

    DataPacket packet(int depth)
    {
        if (depth >= kMaxDepth)
            malformed(QStringLiteral("nested too deeply"));
        const quint64 entries = head(5, "data packet");
        if (entries != 2 || text("packet key") != QStringLiteral("f"))
            malformed(QStringLiteral("data packet needs fields, then rows"));
        DataPacket out;
        out.fields = decodeFields(item());
        if (text("packet key") != QStringLiteral("r"))
            malformed(QStringLiteral("data packet needs fields, then rows"));
        const quint64 rows = head(4, "row list");
        need(rows); // every row takes at least one byte
        out.rows.reserve(qsizetype(rows));

        // A nested packet has columns of its own.
        std::vector<TextShare> outer
            = std::exchange(m_texts, std::vector<TextShare>(size_t(out.fields.size())));
        for (quint64 r = 0; r < rows; ++r) {
            const quint64 size = head(4, "row");
            if (size < 2)
                malformed(QStringLiteral("row needs a state and values"));
            PacketRow row;
            const qint64 state = integer("row state");
            if (state < 0 || state > qint64(RowState::Deleted))
                malformed(QStringLiteral("unknown row state %1").arg(state));
            row.state = RowState(state);
            row.values = values(out.fields.size(), depth);
            if (row.state == RowState::Modified) {
                if (size < 3)
                    malformed(QStringLiteral("modified row lacks its original values"));
                row.original = values(out.fields.size(), depth);
            }
            if (size != (row.state == RowState::Modified ? 3u : 2u))
                malformed(QStringLiteral("row has extra entries"));
            out.rows.append(std::move(row));
        }
        m_texts = std::move(outer);
        return out;
    }

    const uchar *m_p;
    const uchar *m_end;
    std::vector<TextShare> m_texts; // per column of the packet being read
};

} // namespace

MessageWithPacket readMessageWithPacket(const QByteArray &cbor)
{
    return Reader(cbor).message();
}

} // namespace wire
