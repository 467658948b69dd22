#include "platform/dataset/valuepacking.h"
#include "platform/remote/datapacket.h"

#include <QDateTime>

#include <gtest/gtest.h>

#include <limits>

namespace {

using dataset::packedValues;

void expectSameRecord(const PackedRecord &expected, const PackedRecord &actual)
{
    ASSERT_EQ(actual.size(), expected.size());
    EXPECT_EQ(actual.hasAside(), expected.hasAside());
    for (int column = 0; column < expected.size(); ++column) {
        SCOPED_TRACE(column);
        const PackedRecord::Cell want = expected.cell(column);
        const PackedRecord::Cell got = actual.cell(column);
        EXPECT_EQ(got.kind, want.kind);
        EXPECT_EQ(QByteArray(got.data, got.length), QByteArray(want.data, want.length));
        // A value kept aside is no packed bytes: its type shows it went the same way.
        if (want.kind == PackedRecord::Kind::Aside)
            EXPECT_EQ(actual.value(column).metaType(), expected.value(column).metaType());
        else
            EXPECT_EQ(actual.value(column), expected.value(column));
    }
}

TEST(ValuePackingTest, GivesTheRecordOfTheVariantConstructor)
{
    const QVector<QVector<QVariant>> rows {
        {},
        { QVariant(), QString(), QStringLiteral(""), QStringLiteral("B0000001") },
        { QStringLiteral("低速制动时前轮有明显异响"), QStringLiteral("\ufeff开头"),
            QStringLiteral("\U0001F600"), QString(QChar(0xd800)), QString(70000, u'长') },
        { qint64(0), std::numeric_limits<qint64>::min(), std::numeric_limits<qint64>::max(), -1,
            255, QVariant(uint(7)), QVariant(short(-3)) },
        { 1.5, -0.0, QVariant(float(2.5)), true, false,
            QDateTime::fromMSecsSinceEpoch(1700000000000), QByteArray("\x00\xff", 2),
            QByteArray() },
        { QVariant::fromValue(Decimal(1250, 2)),
            QVariant::fromValue(
                Decimal(Decimal::Mantissa(std::numeric_limits<qint64>::max()) * 10, 0)),
            QVariant::fromValue(DataPacket()), QVariant(QMetaType::fromType<QString>()) },
    };
    for (const QVector<QVariant> &values : rows) {
        SCOPED_TRACE(values.size());
        expectSameRecord(PackedRecord(values), packedValues(values));
    }
}

} // namespace
