// Rows written straight from the statement carry the same bytes as the rows built as values.
#include "platform/remote/packetstream.h"
#include "tests/server/sql/sqlfixture.h"

#include <gtest/gtest.h>

namespace {

struct Encoded
{
    QVector<FieldDesc> fields;
    QByteArray items;
    qsizetype count = 0;
    int batches = 0;
    bool lastSeen = false;
};

Encoded runEncoded(SqlEngine &engine, const QString &sql, qsizetype batchRows)
{
    Encoded out;
    engine.runEncoded(
        sql, {},
        [&](const QVector<FieldDesc> &fields, const QByteArray &items, qsizetype count, bool last) {
            EXPECT_FALSE(out.lastSeen);
            out.fields = fields;
            out.items += items;
            out.count += count;
            ++out.batches;
            out.lastSeen = last;
        },
        batchRows);
    return out;
}

QByteArray rowsMessage(const QVector<PacketRow> &rows)
{
    DataPacket batch;
    batch.rows = rows;
    return wire::encodeMessageWithRows({}, batch);
}

} // namespace

TEST(EncodedRows, AreTheBytesOfTheValuesForEveryKind)
{
    SqlFixture fixture;
    SqlEngine &engine = fixture.engine();
    engine.nativeExecute(QStringLiteral(
        "create table kinds (t varchar(20), n int, d decimal(18,2), f float, dt datetime, "
        "b image, m text)"));
    const char *rows[] = {
        "'A1', 1, 12.5, 0.25, '2026-01-31 23:59:58', x'89504e47', '备注'",
        "'服务站', -9223372036854775808, 3, -1e300, '', x'', ''",
        "null, null, null, null, null, null, null",
        // Values stored in another form than the column's, and texts that are not clean UTF-8.
        "12, '12a', 'x', '0.5', 20260131, 'text', cast(x'ff41' as text)",
        "cast(x'efbbbf41' as text), 4.75, 7, 3, '2026-13-45', 5, cast(x'eda080' as text)",
        // Decimals past 64 bits once scaled, negative, and of more digits than the scale.
        "'D', 0, 9223372036854775807, 0, null, null, null",
        "'E', 0, -0.05, 0, null, null, null",
        "'F', 0, 1.125, 0, null, null, null",
    };
    for (const char *row : rows)
        engine.nativeExecute(QStringLiteral("insert into kinds values (%1)").arg(row));
    // Texts whose length takes one, two and four more bytes in front.
    engine.nativeExecute(QStringLiteral("insert into kinds (t, m, b) values (?, ?, ?)"),
        { QString(30, u'长'), QString(300, u'x'), QByteArray(70000, 'b') });

    const QString sql
        = QStringLiteral("select t, n, d, f, dt, b, m, n * 2 as twice, f / 2 as half, "
                         "null as empty from kinds");
    const SqlEngine::Outcome values = engine.run(sql, {});
    for (qsizetype batchRows : { 1, 2, 100 }) {
        SCOPED_TRACE(batchRows);
        const Encoded encoded = runEncoded(engine, sql, batchRows);
        EXPECT_TRUE(encoded.lastSeen);
        EXPECT_EQ(encoded.count, values.rows.rows.size());
        ASSERT_EQ(encoded.fields.size(), values.rows.fields.size());
        for (qsizetype c = 0; c < encoded.fields.size(); ++c) {
            EXPECT_EQ(encoded.fields[c].name, values.rows.fields[c].name);
            EXPECT_EQ(encoded.fields[c].type, values.rows.fields[c].type) << c;
            EXPECT_EQ(encoded.fields[c].scale, values.rows.fields[c].scale) << c;
        }
        EXPECT_EQ(
            wire::encodeMessageWithRowItems({}, nullptr, encoded.count, encoded.items).toHex(),
            rowsMessage(values.rows.rows).toHex());
    }
}

TEST(EncodedRows, TheFirstBatchWaitsForTheTypeOfAComputedColumn)
{
    SqlFixture fixture;
    SqlEngine &engine = fixture.engine();
    engine.nativeExecute(QStringLiteral("create table late (k int, v int)"));
    engine.nativeExecute(
        QStringLiteral("insert into late values (1, null), (2, null), (3, 30), (4, 40)"));
    const Encoded encoded
        = runEncoded(engine, QStringLiteral("select k, v + 1 as next from late order by k"), 1);
    EXPECT_EQ(encoded.fields[1].type, FieldType::Integer);
    EXPECT_EQ(encoded.batches, 3); // rows 1 to 3 together, then row 4, then the end
    EXPECT_EQ(encoded.count, 4);
}

TEST(EncodedRows, ValidUtf8IsWhatAQStringKeepsUnchanged)
{
    const QByteArray cases[] = { "", "abc", "\xe6\x9c\x8d", "\xf0\x9f\x98\x80", "\xc2\x80",
        "\xc0\x80", "\xe0\x80\x80", "\xed\xa0\x80", "\xf4\x90\x80\x80", "\xe6\x9c", "\x80",
        "\xef\xbb\xbf"
        "a",
        "a\xef\xbb\xbf", QByteArray("a\0b", 3),
        // Long ASCII runs with a faulty or a good sequence at the start, in and after a word.
        "0123456789abcdef\xe6\x9c\x8d",
        "\x80"
        "0123456789abcdef",
        "01234567\xed\xa0\x80"
        "89abcdef",
        "0123456\xe6\x9c\x8d"
        "9abcdefgh",
        "0123456789abcd\xe6\x9c", "0123456789abcdef\xff",
        // The edges of each sequence length.
        "\xc1\xbf", "\xdf\xbf", "\xe0\x9f\xbf", "\xe0\xa0\x80", "\xed\x9f\xbf", "\xee\x80\x80",
        "\xef\xbf\xbf", "\xf0\x8f\xbf\xbf", "\xf0\x90\x80\x80", "\xf4\x8f\xbf\xbf",
        "\xf5\x80\x80\x80", "\xe6\x41\x8d", "\xf0\x9f\x98",
        // Runs of three-byte characters, broken in and at the end of the run, and their leads.
        "\xe4\xb8\xad\xe6\x96\x87\xe6\x41\x8d", "\xe4\xb8\xad\xed\xa0\x80",
        "\xe4\xb8\xad\xed\x9f\xbf", "\xe4\xb8\xad\xe0\x9f\xbf", "\xe4\xb8\xad\xe0\xa0\x80",
        "\xe4\xb8\xad\xe6\x96", "\xe4\xb8\xad\xe6", "\xe4\xb8\xad\xef\xbb\xbf",
        "\xe1\x80\x80\xec\xbf\xbf\xee\x80\x80\xef\xbf\xbf", "\xe4\xb8\xad\xe6\x96\xc0",
        "\xe4\xb8\xad\xf0\x9f\x98\x80" };
    for (const QByteArray &bytes : cases) {
        SCOPED_TRACE(bytes.toHex().constData());
        EXPECT_EQ(wire::isValidUtf8(bytes.constData(), bytes.size()),
            QString::fromUtf8(bytes).toUtf8() == bytes);
    }
}
