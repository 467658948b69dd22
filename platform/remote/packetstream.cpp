#include "platform/remote/packetstream.h"

#include "platform/remote/packetcodec.h"
#include "platform/remote/wireprotocol.h"

#include <QCborStreamReader>
#include <QCborStreamWriter>
#include <QDateTime>
#include <QStringEncoder>

#include <utility>

namespace wire {

namespace {

constexpr QCborTag kDateTimeText = QCborTag(0);
constexpr QCborTag kDecimalFraction = QCborTag(4);

[[noreturn]] void malformed(const QString &what)
{
    throw FrameError(QStringLiteral("malformed message: %1").arg(what));
}

class Reader
{
public:
    explicit Reader(const QByteArray &cbor)
        : m_reader(cbor)
    { }

    MessageWithPacket message()
    {
        MessageWithPacket out;
        if (!m_reader.isMap())
            malformed(QStringLiteral("message is not a CBOR map"));
        enter();
        while (m_reader.hasNext()) {
            if (!m_reader.isString())
                malformed(QStringLiteral("message key is not a text"));
            const QString key = text();
            if (key == key::packet) {
                out.packet = packet();
            } else {
                out.entries.insert(key, QCborValue::fromCbor(m_reader));
                check();
            }
        }
        leave();
        return out;
    }

private:
    void check()
    {
        if (m_reader.lastError() != QCborError::NoError)
            malformed(QStringLiteral("CBOR: %1").arg(m_reader.lastError().toString()));
    }
    void enter()
    {
        if (!m_reader.enterContainer())
            check();
    }
    void leave()
    {
        check();
        if (!m_reader.leaveContainer())
            check();
    }

    QString text()
    {
        QString out;
        auto chunk = m_reader.readString();
        while (chunk.status == QCborStreamReader::Ok) {
            out += chunk.data;
            chunk = m_reader.readString();
        }
        if (chunk.status == QCborStreamReader::Error)
            check();
        return out;
    }

    QByteArray bytes()
    {
        QByteArray out;
        auto chunk = m_reader.readByteArray();
        while (chunk.status == QCborStreamReader::Ok) {
            out += chunk.data;
            chunk = m_reader.readByteArray();
        }
        if (chunk.status == QCborStreamReader::Error)
            check();
        return out;
    }

    qint64 integer(const char *what)
    {
        if (!m_reader.isInteger())
            malformed(QString::fromLatin1(what) + QStringLiteral(" is not an integer"));
        const qint64 value = qint64(m_reader.toInteger());
        m_reader.next();
        check();
        return value;
    }

    QVariant value()
    {
        switch (m_reader.type()) {
        case QCborStreamReader::UnsignedInteger:
        case QCborStreamReader::NegativeInteger:
            return QVariant(integer("value"));
        case QCborStreamReader::String:
            return text();
        case QCborStreamReader::ByteArray:
            return bytes();
        case QCborStreamReader::Float16:
        case QCborStreamReader::Float:
        case QCborStreamReader::Double: {
            const double number = m_reader.isDouble()
                ? m_reader.toDouble()
                : (m_reader.isFloat() ? double(m_reader.toFloat()) : double(m_reader.toFloat16()));
            m_reader.next();
            return number;
        }
        case QCborStreamReader::SimpleType: {
            const QCborSimpleType simple = m_reader.toSimpleType();
            m_reader.next();
            if (simple == QCborSimpleType::False || simple == QCborSimpleType::True)
                return simple == QCborSimpleType::True;
            if (simple == QCborSimpleType::Null || simple == QCborSimpleType::Undefined)
                return QVariant();
            break;
        }
        case QCborStreamReader::Array: {
            QVariantList list;
            enter();
            while (m_reader.hasNext())
                list.append(value());
            leave();
            return list;
        }
        case QCborStreamReader::Map:
            return QVariant::fromValue(packet());
        case QCborStreamReader::Tag: {
            const QCborTag tag = m_reader.toTag();
            m_reader.next();
            if (tag == kDecimalFraction)
                return decimal();
            if (tag == kDateTimeText && m_reader.isString()) {
                const QDateTime stamp = QDateTime::fromString(text(), Qt::ISODateWithMs);
                if (!stamp.isValid())
                    malformed(QStringLiteral("date-time text"));
                return stamp.toLocalTime();
            }
            break;
        }
        default:
            break;
        }
        check();
        malformed(QStringLiteral("unsupported value of CBOR type %1").arg(int(m_reader.type())));
    }

    QVariant decimal()
    {
        if (!m_reader.isArray() || !m_reader.isLengthKnown() || m_reader.length() != 2)
            malformed(QStringLiteral("decimal fraction needs an integer exponent and mantissa"));
        enter();
        const qint64 exponent = integer("decimal exponent");
        const qint64 mantissa = integer("decimal mantissa");
        leave();
        if (exponent > 0 || exponent < -18)
            malformed(QStringLiteral("decimal exponent out of range"));
        return QVariant::fromValue(Decimal(mantissa, int(-exponent)));
    }

    // The UTF-8 bytes of the current text, into m_raw.
    void rawText()
    {
        qsizetype size = 0;
        QCborStreamReader::StringResult<qsizetype> chunk;
        do {
            const qsizetype chunkSize = m_reader.currentStringChunkSize();
            if (chunkSize < 0)
                check();
            m_raw.resize(size + qMax<qsizetype>(chunkSize, 0));
            chunk = m_reader.readStringChunk(m_raw.data() + size, qMax<qsizetype>(chunkSize, 0));
            if (chunk.status == QCborStreamReader::Error)
                check();
            size += qMax<qsizetype>(chunk.data, 0);
        } while (chunk.status == QCborStreamReader::Ok);
        m_raw.resize(size);
    }

    // A text equal to the one above it in the same column shares that one's string, so a
    // column of repeated codes and names costs one string, not one per row.
    QVariant cell(qsizetype column)
    {
        if (!m_reader.isString())
            return value();
        rawText();
        if (column < m_lastRaw.size() && m_lastRaw[column] == m_raw)
            return m_lastText[column];
        if (column >= m_lastRaw.size()) {
            m_lastRaw.resize(column + 1);
            m_lastText.resize(column + 1);
        }
        m_lastText[column] = QString::fromUtf8(m_raw);
        // A swap, not a copy: the next text reuses the older buffer.
        std::swap(m_lastRaw[column], m_raw);
        return m_lastText[column];
    }

    QVariantList values(qsizetype expected)
    {
        if (!m_reader.isArray())
            malformed(QStringLiteral("value list is not an array"));
        QVariantList out;
        out.reserve(expected);
        enter();
        while (m_reader.hasNext())
            out.append(cell(out.size()));
        leave();
        if (out.size() != expected)
            malformed(
                QStringLiteral("row has %1 values for %2 fields").arg(out.size()).arg(expected));
        return out;
    }

    DataPacket packet()
    {
        if (!m_reader.isMap())
            malformed(QStringLiteral("data packet is not a map"));
        // A nested packet has columns of its own.
        const QVector<QByteArray> outerRaw = std::exchange(m_lastRaw, {});
        const QVector<QString> outerText = std::exchange(m_lastText, {});
        DataPacket out;
        bool haveFields = false;
        enter();
        while (m_reader.hasNext()) {
            if (!m_reader.isString())
                malformed(QStringLiteral("packet key is not a text"));
            const QString key = text();
            if (key == QStringLiteral("f")) {
                out.fields = decodeFields(QCborValue::fromCbor(m_reader));
                check();
                haveFields = true;
            } else if (key == QStringLiteral("r") && haveFields) {
                rows(out);
            } else {
                malformed(QStringLiteral("packet entry \"%1\"").arg(key));
            }
        }
        leave();
        if (!haveFields)
            malformed(QStringLiteral("packet without fields"));
        m_lastRaw = outerRaw;
        m_lastText = outerText;
        return out;
    }

    void rows(DataPacket &packet)
    {
        if (!m_reader.isArray())
            malformed(QStringLiteral("row list is not an array"));
        if (m_reader.isLengthKnown())
            packet.rows.reserve(qsizetype(m_reader.length()));
        enter();
        while (m_reader.hasNext()) {
            if (!m_reader.isArray())
                malformed(QStringLiteral("row is not an array"));
            enter();
            PacketRow row;
            const qint64 state = integer("row state");
            if (state < 0 || state > qint64(RowState::Deleted))
                malformed(QStringLiteral("unknown row state %1").arg(state));
            row.state = RowState(state);
            row.values = values(packet.fields.size());
            if (row.state == RowState::Modified) {
                if (!m_reader.hasNext())
                    malformed(QStringLiteral("modified row lacks its original values"));
                row.original = values(packet.fields.size());
            }
            while (m_reader.hasNext())
                m_reader.next();
            leave();
            packet.rows.append(std::move(row));
        }
        leave();
    }

    QCborStreamReader m_reader;
    QByteArray m_raw;
    QVector<QByteArray> m_lastRaw;
    QVector<QString> m_lastText;
};

} // namespace

void writeValue(QCborStreamWriter &writer, const QVariant &value)
{
    if (!value.isValid() || value.isNull()) {
        writer.append(nullptr);
        return;
    }
    switch (value.metaType().id()) {
    case QMetaType::QString: {
        // Encoded into one reused buffer rather than a new byte array per text.
        thread_local QStringEncoder encoder(QStringEncoder::Utf8, QStringEncoder::Flag::Stateless);
        thread_local QByteArray buffer;
        const QString *text = static_cast<const QString *>(value.constData());
        const qsizetype space = encoder.requiredSpace(text->size());
        if (buffer.size() < space)
            buffer.resize(space);
        const char *end = encoder.appendToBuffer(buffer.data(), *text);
        writer.appendTextString(buffer.constData(), end - buffer.constData());
        return;
    }
    case QMetaType::LongLong:
    case QMetaType::Int:
        writer.append(qint64(value.toLongLong()));
        return;
    case QMetaType::Double:
        writer.append(value.toDouble());
        return;
    case QMetaType::Bool:
        writer.append(value.toBool());
        return;
    case QMetaType::QByteArray:
        writer.append(value.toByteArray());
        return;
    default:
        break;
    }
    if (value.metaType() == QMetaType::fromType<Decimal>()) {
        const Decimal decimal = value.value<Decimal>();
        writer.append(kDecimalFraction);
        writer.startArray(2);
        writer.append(qint64(-decimal.scale()));
        writer.append(qint64(decimal.mantissa()));
        writer.endArray();
        return;
    }
    if (value.metaType() == QMetaType::fromType<DataPacket>()) {
        writePacket(writer, value.value<DataPacket>());
        return;
    }
    // The rarer types in their tree form; the bytes are the same.
    encodeValue(value).toCbor(writer);
}

void writePacket(QCborStreamWriter &writer, const DataPacket &packet)
{
    writer.startMap(2);
    writer.append(QLatin1String("f"));
    encodeFields(packet.fields).toCborValue().toCbor(writer);
    writer.append(QLatin1String("r"));
    writer.startArray(quint64(packet.rows.size()));
    for (const PacketRow &row : packet.rows) {
        const bool modified = row.state == RowState::Modified;
        writer.startArray(modified ? 3 : 2);
        writer.append(qint64(row.state));
        for (const QVariantList *values : { &row.values, &row.original }) {
            if (values == &row.original && !modified)
                break;
            writer.startArray(quint64(values->size()));
            for (const QVariant &value : *values)
                writeValue(writer, value);
            writer.endArray();
        }
        writer.endArray();
    }
    writer.endArray();
    writer.endMap();
}

MessageWithPacket readMessageWithPacket(const QByteArray &cbor)
{
    return Reader(cbor).message();
}

} // namespace wire
