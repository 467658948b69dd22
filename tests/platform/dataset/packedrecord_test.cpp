#include "platform/dataset/packedrecord.h"
#include "platform/remote/datapacket.h"

#include <QDateTime>
#include <cmath>
#include <cstring>
#include <gtest/gtest.h>
#include <limits>
#include <vector>

namespace {

TEST(PackedRecordTest, EveryKindComesBackAsStored)
{
    DataPacket nested;
    nested.fields.append(
        { QStringLiteral("clh"), FieldType::String, 0, 0, false, false, false, {} });
    const QVector<QVariant> values {
        QVariant(),
        QString(),
        QStringLiteral("配套厂 ABC"),
        QVariant(qint64(-9007199254740993)),
        QVariant(2.5),
        QVariant::fromValue(Decimal(-1205, 2)),
        QVariant(true),
        QVariant(QDateTime(QDate(2026, 9, 18), QTime(14, 5, 0))),
        QVariant(QByteArray("\x00\xff\x01", 3)),
        QVariant::fromValue(nested),
    };
    const PackedRecord record(values);
    ASSERT_EQ(record.size(), values.size());
    EXPECT_TRUE(record.value(0).isNull());
    EXPECT_FALSE(record.value(1).isNull());
    EXPECT_EQ(record.value(1).toString(), QString());
    EXPECT_EQ(record.value(2).toString(), QStringLiteral("配套厂 ABC"));
    EXPECT_EQ(record.value(3).toLongLong(), qint64(-9007199254740993));
    EXPECT_EQ(record.value(4).toDouble(), 2.5);
    EXPECT_EQ(record.value(5).value<Decimal>().toString(), QStringLiteral("-12.05"));
    EXPECT_EQ(record.value(6).toBool(), true);
    EXPECT_EQ(record.value(7).toDateTime(), values[7].toDateTime());
    EXPECT_EQ(record.value(8).toByteArray(), values[8].toByteArray());
    EXPECT_EQ(record.value(9).value<DataPacket>().fields.size(), 1);
    EXPECT_TRUE(record.hasAside());
    EXPECT_TRUE(record.value(10).isNull());
    EXPECT_TRUE(record.textEquals(2, QStringLiteral("配套厂 ABC").toUtf8()));
    EXPECT_FALSE(record.textEquals(3, QByteArray("x")));
}

TEST(PackedRecordTest, LargeValuesUseWideOffsets)
{
    const QByteArray picture(200000, 'p');
    const PackedRecord record(
        QVector<QVariant> { QStringLiteral("a"), picture, QStringLiteral("z") });
    EXPECT_EQ(record.value(1).toByteArray(), picture);
    EXPECT_EQ(record.value(2).toString(), QStringLiteral("z"));
    EXPECT_EQ(record.unpack().size(), 3);
    EXPECT_EQ(PackedRecord().size(), 0);
}

// The record built from stored forms holds the bytes the QVariant constructor gives.
void expectSameCells(const PackedRecord &built, const PackedRecord &expected)
{
    ASSERT_EQ(built.size(), expected.size());
    for (int i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(i);
        const PackedRecord::Cell a = built.cell(i);
        const PackedRecord::Cell b = expected.cell(i);
        EXPECT_EQ(a.kind, b.kind);
        ASSERT_EQ(a.length, b.length);
        EXPECT_EQ(std::memcmp(a.data, b.data, size_t(a.length)), 0);
    }
    EXPECT_EQ(built.hasAside(), expected.hasAside());
}

// Built from QVariants, a record holds the cells and values of the same QVariants each packed on
// its own: the texts go through one shared buffer, everything else as the inputs pack it.
TEST(PackedRecordTest, FromVariantsItHoldsTheRecordOfEachValuePackedOnItsOwn)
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
        std::vector<PackedRecord::Input> each;
        for (const QVariant &value : values)
            each.push_back(PackedRecord::Input::of(value));
        const PackedRecord expected(each.data(), int(each.size()));
        const PackedRecord actual(values);
        expectSameCells(actual, expected);
        for (int column = 0; column < expected.size(); ++column) {
            SCOPED_TRACE(column);
            // A value kept aside is no packed bytes: its type shows it went the same way.
            if (expected.cell(column).kind == PackedRecord::Kind::Aside)
                EXPECT_EQ(actual.value(column).metaType(), expected.value(column).metaType());
            else
                EXPECT_EQ(actual.value(column), expected.value(column));
        }
    }
}

TEST(PackedRecordTest, BuiltFromStoredFormsItHoldsTheBytesOfTheQVariantPath)
{
    DataPacket nested;
    nested.fields.append(
        { QStringLiteral("clh"), FieldType::String, 0, 0, false, false, false, {} });
    const QByteArray texts[] = { QByteArray(), QByteArray("A1"), QByteArray("a\0b", 3),
        QByteArray("\xf0\x9f\x9a\x97 \xe5\x8d\x8e") };
    const QVector<QVariant> others { QVariant(2.5), QVariant::fromValue(Decimal(-1205, 2)),
        QVariant(true), QVariant(QDateTime(QDate(2026, 9, 18), QTime(14, 5, 0))),
        QVariant(QByteArray("\x00\xff", 2)), QVariant::fromValue(nested), QVariant() };
    for (const QByteArray &big : { QByteArray(), QByteArray(70000, 'x') }) {
        SCOPED_TRACE(big.size());
        std::vector<PackedRecord::Input> inputs;
        QVector<QVariant> values;
        for (const QByteArray &text : texts) {
            inputs.push_back(PackedRecord::Input::text(text.constData(), int(text.size())));
            values.append(QString::fromUtf8(text));
        }
        inputs.push_back(PackedRecord::Input());
        values.append(QVariant());
        inputs.push_back(PackedRecord::Input::number(-9007199254740993));
        values.append(qint64(-9007199254740993));
        for (const QVariant &other : others) {
            inputs.push_back(PackedRecord::Input::of(other));
            values.append(other);
        }
        inputs.push_back(PackedRecord::Input::text(big.constData(), int(big.size())));
        values.append(QString::fromUtf8(big));
        expectSameCells(PackedRecord(inputs.data(), int(inputs.size())), PackedRecord(values));
    }
    EXPECT_EQ(PackedRecord(nullptr, 0).size(), 0);
}

// A row's values as a scan reads them back: every kind at every place among the others (texts
// and bytes after, before and between numbers), both offset widths, built from QVariants, from
// the cells of the record so built and from inputs that are all QVariants.
TEST(PackedRecordTest, MixedRowsComeBackAsStoredFromEitherConstructor)
{
    const Decimal huge(Decimal::Mantissa(INT64_MAX) * 1000 + 7, 3); // no packed form: aside
    const QDateTime when(QDate(1969, 12, 31), QTime(23, 59, 59, 999), Qt::UTC);
    const QVariant picture = QByteArray(70000, '\xfe');
    const QVector<QVector<QVariant>> rows {
        { QStringLiteral("采购员07"), qint64(-1), QVariant(), QStringLiteral("类别3") },
        { qint64(std::numeric_limits<qint64>::min()), QStringLiteral("制动器总成"),
            qint64(std::numeric_limits<qint64>::max()), QVariant::fromValue(Decimal(-1205, 2)),
            QString(), true, QVariant(QByteArray("\x00\xff", 2)) },
        { QStringLiteral("a"), QVariant(), qint64(0), 2.5, when, false, QVariant(),
            QVariant::fromValue(huge), QStringLiteral("z") },
        { QVariant(QStringList { QStringLiteral("甲"), QStringLiteral("乙") }), QString(),
            QVariant(QByteArray()), QStringLiteral("华锐") },
        { qint64(42), -0.0, QVariant(), QVariant::fromValue(Decimal(7, 0)) },
        { QVariant(), QVariant() },
        { QStringLiteral("头"), picture, qint64(-9007199254740993), QStringLiteral("尾") },
    };
    for (const QVector<QVariant> &values : rows) {
        SCOPED_TRACE(values.size());
        const PackedRecord fromVariants(values);
        std::vector<PackedRecord::Input> inputs;
        std::vector<QVariant> aside(size_t(values.size()));
        for (int i = 0; i < values.size(); ++i) {
            const PackedRecord::Cell cell = fromVariants.cell(i);
            if (cell.kind == PackedRecord::Kind::Integer) {
                inputs.push_back(PackedRecord::Input::number(cell.integer()));
            } else if (cell.kind == PackedRecord::Kind::Aside) {
                aside[size_t(i)] = fromVariants.value(i);
                inputs.push_back(PackedRecord::Input::of(aside[size_t(i)]));
            } else {
                inputs.push_back({ cell.kind, cell.data, cell.length, 0, nullptr });
            }
        }
        const PackedRecord fromCells(inputs.data(), int(inputs.size()));
        expectSameCells(fromCells, fromVariants);
        std::vector<PackedRecord::Input> variants;
        for (const QVariant &value : values)
            variants.push_back(PackedRecord::Input::of(value));
        expectSameCells(PackedRecord(variants.data(), int(variants.size())), fromVariants);
        for (const PackedRecord *record : { &fromVariants, &fromCells }) {
            ASSERT_EQ(record->size(), values.size());
            EXPECT_EQ(record->unpack(), values);
            for (int i = 0; i < values.size(); ++i) {
                SCOPED_TRACE(i);
                const QVariant &value = values[i];
                const bool text = value.typeId() == QMetaType::QString;
                QByteArray utf8;
                EXPECT_EQ(record->textBytes(i, utf8), text);
                if (text) {
                    EXPECT_EQ(utf8, value.toString().toUtf8());
                    EXPECT_EQ(record->cell(i).length, utf8.size());
                    EXPECT_TRUE(record->textEquals(i, value.toString().toUtf8()));
                    EXPECT_FALSE(record->textEquals(i, value.toString().toUtf8() + 'x'));
                }
                const int column = i;
                qint64 integer = 0;
                const bool isInteger = value.typeId() == QMetaType::LongLong;
                EXPECT_EQ(record->integers(&column, 1, &integer), isInteger ? 1u : 0u);
                if (isInteger) {
                    EXPECT_EQ(integer, value.toLongLong());
                }
            }
        }
    }
}

// Numbers are stored in as few bytes as hold them: each comes back as it went in, on either
// side of every width's bounds, from QVariants and from the cells of the record so built.
TEST(PackedRecordTest, NumbersOfEveryWidthComeBackAsStored)
{
    const qint64 bounds[] = { 0, -1, 127, 128, -128, -129, 32767, 32768, -32768, -32769, 2147483647,
        2147483648, -2147483648LL, -2147483649LL, std::numeric_limits<qint64>::max(),
        std::numeric_limits<qint64>::min() };
    QVector<QVariant> values;
    for (const qint64 bound : bounds) {
        values.append(bound);
        values.append(QVariant::fromValue(Decimal(bound, 2)));
    }
    for (const double real : { 0.1, 2.5, -0.0, 1e300, -3.0e38, 3.5e38, 1.0 / 3,
             std::numeric_limits<double>::infinity(), std::numeric_limits<double>::denorm_min() })
        values.append(real);
    values.append(QDateTime::fromMSecsSinceEpoch(-1));
    const PackedRecord record(values);
    std::vector<PackedRecord::Input> inputs;
    for (int i = 0; i < values.size(); ++i) {
        const PackedRecord::Cell cell = record.cell(i);
        inputs.push_back({ cell.kind, cell.data, cell.length, cell.integer(), nullptr });
    }
    const PackedRecord fromCells(inputs.data(), int(inputs.size()));
    expectSameCells(fromCells, record);
    for (const PackedRecord *built : { &record, &fromCells }) {
        const QVector<QVariant> back = built->unpack();
        ASSERT_EQ(back.size(), values.size());
        for (int i = 0; i < values.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(back[i].metaType(), values[i].metaType());
            EXPECT_EQ(back[i], values[i]);
        }
    }
    EXPECT_TRUE(std::signbit(record.value(2 * int(std::size(bounds)) + 2).toDouble()));
    const QVariant nan = std::numeric_limits<double>::quiet_NaN();
    EXPECT_TRUE(std::isnan(PackedRecord(QVector<QVariant> { nan }).value(0).toDouble()));
}

// A text ends where the next text begins, whatever values of fixed width or nulls stand
// between them in the row; records on either side of the short entries' reach (a payload of
// 4095 bytes) keep every value.
TEST(PackedRecordTest, TextsKeepTheirLengthsBesideNullsAndEmptyTexts)
{
    for (const int fill : { 4000, 4089, 4090, 4096 }) {
        SCOPED_TRACE(fill);
        const QVector<QVariant> values { QStringLiteral("ab"), QVariant(), QString(), qint64(5),
            QString(fill, u'x'), QVariant(), QString(), QStringLiteral("尾"), QVariant() };
        const PackedRecord record(values);
        EXPECT_EQ(record.unpack(), values);
        EXPECT_EQ(record.cell(0).length, 2);
        EXPECT_EQ(record.cell(2).length, 0);
        EXPECT_EQ(record.cell(6).length, 0);
        EXPECT_EQ(record.cell(7).length, 3);
    }
}

// A copy holds values of its own: the values kept aside too, after the source has gone.
TEST(PackedRecordTest, ACopyOutlivesItsSource)
{
    DataPacket nested;
    nested.fields.append(
        { QStringLiteral("clh"), FieldType::String, 0, 0, false, false, false, {} });
    const QVector<QVariant> values { QStringLiteral("配套厂"), QVariant::fromValue(nested), 7 };
    PackedRecord copy;
    {
        const PackedRecord source(values);
        copy = source;
        PackedRecord moved(std::move(copy));
        copy = moved;
        EXPECT_EQ(copy.byteSize(), source.byteSize());
    }
    EXPECT_TRUE(copy.hasAside());
    EXPECT_EQ(copy.value(0).toString(), QStringLiteral("配套厂"));
    EXPECT_EQ(copy.value(1).value<DataPacket>().fields.size(), 1);
    EXPECT_EQ(copy.value(2).toLongLong(), 7);
    copy.clear();
    EXPECT_TRUE(copy.isEmpty());
    EXPECT_EQ(copy.byteSize(), 0);
}

// A record with some values replaced holds what the QVariant constructor packs from the values
// so replaced: every kind kept and put in place of every other, across the short entries' reach
// either way, a later pair over an earlier one, a column outside the record left alone; the same
// where the values come as inputs.
TEST(PackedRecordTest, ReplacedHoldsTheRecordOfItsValuesWithTheReplacements)
{
    DataPacket nested;
    nested.fields.append(
        { QStringLiteral("clh"), FieldType::String, 0, 0, false, false, false, {} });
    const QVector<QVariant> mixed { QStringLiteral("B0000001"), QVariant(), qint64(-70000), 2.5,
        QVariant::fromValue(Decimal(-1205, 2)), true, QDateTime::fromMSecsSinceEpoch(1700000000000),
        QByteArray("\x00\xff", 2), QString(), QString(QChar(0xd800)), QStringLiteral("尾") };
    using Changes = QVector<std::pair<int, QVariant>>;
    const struct
    {
        const char *what;
        QVector<QVariant> values;
        Changes changes;
    } cases[] = {
        { "nulls take defaults", mixed,
            { { 1, QString() }, { 8, QStringLiteral("20260918") }, { 10, qint64(0) } } },
        { "every kind over another", mixed,
            { { 0, qint64(5) }, { 2, QStringLiteral("制动") }, { 3, QVariant() }, { 4, 1.25 },
                { 5, QVariant::fromValue(Decimal(7, 0)) }, { 6, QByteArray("x") },
                { 7, QDateTime::fromMSecsSinceEpoch(0) }, { 9, QString(QChar(0xdc00)) } } },
        { "the later of one column", mixed,
            { { 0, QStringLiteral("a") }, { 0, QStringLiteral("b") } } },
        { "outside the record", mixed, { { -1, qint64(1) }, { 11, qint64(2) } } },
        { "nothing", mixed, {} },
        { "into wide entries", mixed, { { 8, QString(5000, u'x') } } },
        { "out of wide entries", { QStringLiteral("头"), QString(5000, u'x'), qint64(3) },
            { { 1, QVariant() } } },
        { "beside a value kept aside",
            { QStringLiteral("配套厂"), QVariant::fromValue(nested), QVariant() },
            { { 2, QStringLiteral("华锐") } } },
        { "a value put aside", { QStringLiteral("配套厂"), qint64(1) },
            { { 1, QVariant::fromValue(nested) } } },
        { "an empty record", {}, { { 0, qint64(1) } } },
    };
    for (const auto &test : cases) {
        SCOPED_TRACE(test.what);
        QVector<QVariant> expected = test.values;
        for (const auto &[column, value] : test.changes)
            if (column >= 0 && column < expected.size())
                expected[column] = value;
        const PackedRecord replaced = PackedRecord(test.values).replaced(test.changes);
        expectSameCells(replaced, PackedRecord(expected));
        // The same through the values made inputs once, as many records take them.
        QVector<QByteArray> bytes(test.changes.size());
        QVector<std::pair<int, PackedRecord::Input>> inputs;
        for (qsizetype i = 0; i < test.changes.size(); ++i)
            inputs.append(
                { test.changes[i].first, PackedRecord::inputOf(test.changes[i].second, bytes[i]) });
        expectSameCells(PackedRecord(test.values).replaced(inputs), PackedRecord(expected));
        for (int column = 0; column < expected.size(); ++column)
            if (replaced.cell(column).kind == PackedRecord::Kind::Aside)
                EXPECT_EQ(replaced.value(column).metaType(), expected[column].metaType());
            else
                EXPECT_EQ(replaced.value(column), PackedRecord(expected).value(column));
    }
}

} // namespace
