#include "platform/remote/packetcodec.h"

#include <QCborMap>
#include <QDateTime>
#include <QPoint>
#include <gtest/gtest.h>

namespace {

// Through a whole frame, as the values travel.
QVariant roundTrip(const QVariant &value)
{
    QCborMap message;
    message.insert(QStringLiteral("v"), wire::encodeValue(value));
    const QByteArray frame = wire::encodeFrame(message);
    const QCborMap back = wire::decodeFrameBody(frame.mid(wire::kLengthBytes));
    return wire::decodeValue(back.value(QStringLiteral("v")));
}

DataPacket orderWithLines()
{
    DataPacket lines;
    lines.fields = { FieldDesc { QStringLiteral("clh"), FieldType::String, 20 },
        FieldDesc { QStringLiteral("sl"), FieldType::Decimal, 18, 2 } };
    lines.rows = { PacketRow {
        RowState::Inserted, { QStringLiteral("A-1"), QVariant::fromValue(Decimal(150, 2)) } } };

    FieldDesc key { QStringLiteral("zyh"), FieldType::String, 12 };
    key.key = true;
    key.required = true;
    FieldDesc nested { QStringLiteral("ADOD_bjcddnr"), FieldType::DataSet };
    nested.nested = lines.fields;
    DataPacket order;
    order.fields = { key, FieldDesc { QStringLiteral("zt"), FieldType::String, 1 }, nested };
    order.rows
        = { PacketRow { RowState::Modified,
                { QStringLiteral("D001"), QStringLiteral("2"), QVariant::fromValue(lines) },
                { QStringLiteral("D001"), QStringLiteral("1"), QVariant::fromValue(lines) } },
              PacketRow { RowState::Deleted, { QStringLiteral("D002"), QVariant(), QVariant() } } };
    return order;
}

} // namespace

TEST(PacketCodec, ScalarValuesKeepTypeAndValue)
{
    const QDateTime stamp(QDate(2026, 3, 9), QTime(8, 5, 7, 120));
    const QVariant values[] = {
        QVariant(),
        QVariant(true),
        QVariant(false),
        QVariant(qint64(-9007199254740993LL)),
        QVariant(qint64(0)),
        QVariant(0.1),
        QVariant(QStringLiteral("索赔单 'x'")),
        QVariant(QString()),
        QVariant(QByteArray("\x00\xff\x10", 3)),
        QVariant(stamp),
    };
    for (const QVariant &value : values) {
        const QVariant back = roundTrip(value);
        SCOPED_TRACE(value.toString().toStdString());
        EXPECT_EQ(back.isNull(), value.isNull());
        if (value.isNull())
            continue;
        EXPECT_EQ(back.metaType(), value.metaType());
        EXPECT_EQ(back, value);
    }
}

TEST(PacketCodec, IntegersOfEveryWidthArriveAsInt64)
{
    EXPECT_EQ(roundTrip(QVariant(int(7))).metaType(), QMetaType::fromType<qint64>());
    EXPECT_EQ(roundTrip(QVariant(uint(7))).toLongLong(), 7);
}

TEST(PacketCodec, DecimalsStayExact)
{
    struct Case
    {
        std::int64_t mantissa;
        int scale;
    };
    const Case cases[]
        = { { 1250, 2 }, { -5, 2 }, { 0, 4 }, { 3, 0 }, { 999999999999999999LL, 18 }, { 30, 1 } };
    for (const Case &c : cases) {
        const QVariant back = roundTrip(QVariant::fromValue(Decimal(c.mantissa, c.scale)));
        ASSERT_EQ(back.metaType(), QMetaType::fromType<Decimal>());
        // Scale is kept, not only the value: 3.0 stays "3.0".
        EXPECT_EQ(qint64(back.value<Decimal>().mantissa()), c.mantissa);
        EXPECT_EQ(back.value<Decimal>().scale(), c.scale);
    }
}

TEST(PacketCodec, DecimalsWiderThan64BitsGoAsBignums)
{
    const char *const texts[] = { "99999999999999999999999999999999999999",
        "-99999999999999999999999999999999999999", "-9223372036854775809", "9223372036854775808",
        "1.50000000000000000000000000000000000000" };
    for (const char *text : texts) {
        SCOPED_TRACE(text);
        const Decimal value = *Decimal::parse(QString::fromLatin1(text));
        const QVariant back = roundTrip(QVariant::fromValue(value));
        ASSERT_EQ(back.metaType(), QMetaType::fromType<Decimal>());
        EXPECT_EQ(back.value<Decimal>().toString(), value.toString());
    }
    // A bignum beyond 38 digits is refused, never wrapped.
    const QCborValue tooWide(QCborKnownTags::Decimal,
        QCborArray { 0, QCborValue(QCborKnownTags::PositiveBignum, QByteArray(16, '\x7f')) });
    EXPECT_THROW(wire::decodeValue(tooWide), wire::FrameError);
}

TEST(PacketCodec, NestedPacketWithChangeLogRoundTrips)
{
    const DataPacket order = orderWithLines();
    const DataPacket back = roundTrip(QVariant::fromValue(order)).value<DataPacket>();

    ASSERT_EQ(back.fields.size(), 3);
    EXPECT_TRUE(back.fields[0].key);
    EXPECT_TRUE(back.fields[0].required);
    EXPECT_FALSE(back.fields[1].key);
    EXPECT_EQ(back.fields[2].type, FieldType::DataSet);
    ASSERT_EQ(back.fields[2].nested.size(), 2);
    EXPECT_EQ(back.fields[2].nested[1].scale, 2);

    ASSERT_EQ(back.rows.size(), 2);
    EXPECT_EQ(back.rows[0].state, RowState::Modified);
    EXPECT_EQ(back.rows[0].original.value(1).toString(), QStringLiteral("1"));
    EXPECT_EQ(back.rows[1].state, RowState::Deleted);
    EXPECT_TRUE(back.rows[1].original.isEmpty());

    const DataPacket lines = back.rows[0].values[2].value<DataPacket>();
    ASSERT_EQ(lines.rows.size(), 1);
    EXPECT_EQ(lines.rows[0].state, RowState::Inserted);
    EXPECT_EQ(lines.rows[0].values[1].value<Decimal>(), Decimal(150, 2));
    EXPECT_TRUE(back.hasChanges());
}

TEST(PacketCodec, ApplyRequestsParamsAndRowErrorsRoundTrip)
{
    ApplyRequest request { QStringLiteral("DSP_bjcddml"), QStringLiteral("select * from bjcddml"),
        { Param { QStringLiteral("zyh"), QStringLiteral("D001") } }, orderWithLines() };
    const ApplyRequest back = wire::decodeApplyRequest(wire::encodeApplyRequest(request));
    EXPECT_EQ(back.provider, request.provider);
    EXPECT_EQ(back.commandText, request.commandText);
    ASSERT_EQ(back.params.size(), 1);
    EXPECT_EQ(back.params[0].name, QStringLiteral("zyh"));
    EXPECT_EQ(back.delta.rows.size(), 2);

    const QVector<RowError> errors { RowError { 1, 3, QStringLiteral("违反唯一约束") } };
    const QVector<RowError> errorsBack = wire::decodeRowErrors(wire::encodeRowErrors(errors));
    ASSERT_EQ(errorsBack.size(), 1);
    EXPECT_EQ(errorsBack[0].request, 1);
    EXPECT_EQ(errorsBack[0].row, 3);
    EXPECT_EQ(errorsBack[0].message, errors[0].message);
}

TEST(PacketCodec, ValueWithoutWireFormIsRefusedWhenEncoding)
{
    EXPECT_THROW(wire::encodeValue(QVariant(QPoint(1, 2))), wire::FrameError);
}

TEST(PacketCodec, PacketsOfTheWrongShapeAreRefused)
{
    const QCborValue good = wire::encodePacket(orderWithLines());
    auto withRows = [&](const QCborArray &rows) {
        QCborMap map = good.toMap();
        map.insert(QStringLiteral("r"), rows);
        return QCborValue(map);
    };
    auto fieldsOnly = [](const QCborArray &fields) {
        QCborMap map;
        map.insert(QStringLiteral("f"), fields);
        map.insert(QStringLiteral("r"), QCborArray());
        return QCborValue(map);
    };
    const QCborValue cases[] = {
        QCborValue(QStringLiteral("not a packet")),
        withRows({ QCborArray { 0, QCborArray { QStringLiteral("only one value") } } }),
        withRows({ QCborArray { 9, QCborArray { 1, 2, 3 } } }), // unknown state
        withRows({ QCborArray { 2, QCborArray { 1, 2, QCborValue() } } }), // modified, no originals
        fieldsOnly({ QCborArray { QStringLiteral("x"), 42, 0, 0, 0 } }), // unknown field type
        fieldsOnly({ QCborArray { QStringLiteral("x") } }),
    };
    for (const QCborValue &value : cases) {
        SCOPED_TRACE(value.toDiagnosticNotation().toStdString());
        EXPECT_THROW(wire::decodePacket(value), wire::FrameError);
    }
}

TEST(PacketCodec, DecimalFractionsADecimalCannotHoldAreRefused)
{
    const QCborValue cases[] = {
        QCborValue(QCborTag(4), QCborArray { 2, 5 }), // positive exponent
        QCborValue(QCborTag(4), QCborArray { -39, 5 }), // a scale beyond 38
        QCborValue(QCborTag(4), QCborArray { -2 }),
        QCborValue(QCborTag(4), QStringLiteral("1.5")),
    };
    for (const QCborValue &value : cases) {
        SCOPED_TRACE(value.toDiagnosticNotation().toStdString());
        EXPECT_THROW(wire::decodeValue(value), wire::FrameError);
    }
}
