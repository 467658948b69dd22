#pragma once

// What a reading of an apply message gives, as one comparable text: the apply requests as the
// tree codec writes them with the type of every value, or the message of the refusal. Two
// readers that give the same text accepted and refused alike.

#include "platform/remote/packetcodec.h"
#include "platform/remote/requestreader.h"
#include "platform/remote/wireprotocol.h"

#include <QCborArray>

#include <zlib.h>

namespace requestoutcome {

// A frame body that holds the bytes unpacked, in stored blocks: no compressor to set up.
inline QByteArray storedZlib(const QByteArray &plain)
{
    QByteArray out("\x78\x01", 2);
    qsizetype at = 0;
    do {
        const qsizetype length = qMin<qsizetype>(plain.size() - at, 0xffff);
        const bool last = at + length == plain.size();
        out.append(char(last ? 1 : 0));
        for (const quint16 half : { quint16(length), quint16(~length) }) {
            out.append(char(half & 0xff));
            out.append(char(half >> 8));
        }
        out.append(plain.constData() + at, length);
        at += length;
    } while (at < plain.size());
    const uLong sum
        = adler32(1, reinterpret_cast<const Bytef *>(plain.constData()), uInt(plain.size()));
    for (int shift = 24; shift >= 0; shift -= 8)
        out.append(char((sum >> shift) & 0xff));
    return out;
}

inline void addTypes(QString &out, const DataPacket &packet)
{
    for (const PacketRow &row : packet.rows)
        for (const QVariantList *values : { &row.values, &row.original })
            for (const QVariant &value : *values) {
                out += QString::number(value.metaType().id()) + QLatin1Char(' ');
                if (value.metaType() == QMetaType::fromType<DataPacket>())
                    addTypes(out, value.value<DataPacket>());
            }
}

inline QString of(const QVector<ApplyRequest> &requests)
{
    QCborArray encoded;
    QString types;
    for (const ApplyRequest &request : requests) {
        encoded.append(wire::encodeApplyRequest(request));
        addTypes(types, request.delta);
    }
    return QString::fromLatin1(QCborValue(encoded).toCbor().toHex()) + QLatin1Char('/') + types;
}

template <typename Read> QString refusalOr(Read read)
{
    try {
        return read();
    } catch (const wire::FrameError &error) {
        return QStringLiteral("refused: ") + error.reason();
    }
}

// The message parsed whole as a tree, then its requests decoded from the tree.
inline QString throughTree(const QByteArray &body, qsizetype maxBytes, qsizetype maxElements)
{
    return refusalOr([&] {
        const QCborMap message = wire::decodeFrameBody(body, maxBytes, maxElements);
        const QCborValue list = message.value(wire::key::requests);
        if (!list.isArray())
            throw wire::FrameError(
                QStringLiteral("malformed message: \"requests\" is not an array"));
        QVector<ApplyRequest> requests;
        for (const QCborValue &item : list.toArray())
            requests.append(wire::decodeApplyRequest(item));
        QCborMap others = message;
        others.remove(wire::key::requests);
        return of(requests) + QLatin1Char('/') + QCborValue(others).toDiagnosticNotation();
    });
}

// The server's reading: the entries as a tree, the requests read from the bytes, the texts
// taken as valid where the count found them so. Read again without that, it must give the same.
inline QString direct(const QByteArray &body, qsizetype maxBytes, qsizetype maxElements)
{
    bool textsChecked = false;
    QByteArray cbor;
    const QString counted = refusalOr([&] {
        cbor = wire::checkedMessageBytes(body, maxBytes, maxElements, &textsChecked);
        return QString();
    });
    if (!counted.isEmpty())
        return counted;
    auto read = [&](bool checked) {
        return refusalOr([&] {
            const wire::RequestMessage message(cbor, checked);
            const QVector<ApplyRequest> requests = message.applyRequests();
            QCborMap others = message.entries();
            others.remove(wire::key::requests);
            return of(requests) + QLatin1Char('/') + QCborValue(others).toDiagnosticNotation();
        });
    };
    const QString outcome = read(textsChecked);
    return !textsChecked || read(false) == outcome
        ? outcome
        : QStringLiteral("differs when the texts are read as checked: ") + outcome;
}

} // namespace requestoutcome
