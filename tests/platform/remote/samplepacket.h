#pragma once

// A packet of every kind of value the wire carries: texts, integers, floats, decimals,
// booleans, date-times, bytes and a nested detail packet, in unchanged, modified and deleted
// rows.

#include "platform/remote/datapacket.h"

#include <QDateTime>

inline DataPacket sampleWithEveryKindOfValue()
{
    DataPacket lines;
    lines.fields = { FieldDesc { QStringLiteral("clh"), FieldType::String, 20 } };
    lines.rows = { PacketRow { RowState::Inserted, { QStringLiteral("P-1") } } };

    FieldDesc nested { QStringLiteral("ADOD_bjcddnr"), FieldType::DataSet };
    nested.nested = lines.fields;
    DataPacket packet;
    packet.fields = { FieldDesc { QStringLiteral("s"), FieldType::String, 10 },
        FieldDesc { QStringLiteral("i"), FieldType::Integer },
        FieldDesc { QStringLiteral("f"), FieldType::Float },
        FieldDesc { QStringLiteral("d"), FieldType::Decimal, 18, 2 },
        FieldDesc { QStringLiteral("b"), FieldType::Boolean },
        FieldDesc { QStringLiteral("t"), FieldType::DateTime },
        FieldDesc { QStringLiteral("p"), FieldType::Blob }, nested };
    const QVariantList first { QStringLiteral("华锐 'A'"), QVariant(qint64(-42)), QVariant(2.5),
        QVariant::fromValue(Decimal(-1205, 2)), QVariant(true),
        QVariant(QDateTime(QDate(2026, 1, 31), QTime(23, 59, 58))),
        QVariant(QByteArray("\x89PNG", 4)), QVariant::fromValue(lines) };
    QVariantList nulls;
    for (int i = 0; i < packet.fields.size(); ++i)
        nulls.append(QVariant());
    packet.rows = { PacketRow { RowState::Unchanged, first, {} },
        PacketRow { RowState::Modified, nulls, first },
        PacketRow { RowState::Deleted, first, {} } };
    return packet;
}
