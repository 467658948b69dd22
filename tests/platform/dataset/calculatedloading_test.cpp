// Calculated and lookup fields of fetched rows: every way rows come in (a reply read from the
// wire, rows handed one by one, a data packet), small and large, gives each row the values that
// the table of cases names, and the same values that the edit path computes from the whole row.
#include "platform/dataset/clientdataset.h"
#include "platform/remote/packetstream.h"
#include "platform/text/decimal.h"
#include "tests/platform/dataset/fakeconnection.h"

#include <QDateTime>

#include <mutex>
#include <set>
#include <thread>

#include <gtest/gtest.h>

namespace {

const QString kSql = QStringLiteral("select * from gzd");
const QString kStationsSql = QStringLiteral("select fwzh,fwzjc from fwzk");

const QDateTime kRepaired
    = QDateTime::fromString(QStringLiteral("2026-09-18T14:05:00"), Qt::ISODate);

const QVector<FieldDesc> kColumns = { column(QStringLiteral("sqdh")),
    column(QStringLiteral("splb")), column(QStringLiteral("sl"), FieldType::Integer),
    column(QStringLiteral("je"), FieldType::Float),
    column(QStringLiteral("gsf"), FieldType::Decimal),
    column(QStringLiteral("xlrq"), FieldType::DateTime), column(QStringLiteral("fwzh")),
    column(QStringLiteral("zp"), FieldType::Blob) };

// One claim row and what its calculated and lookup fields hold.
struct Case
{
    QVariantList values; // as kColumns
    QVariant kindText; // splbms: the text of the kind code, null for an unknown code
    QVariant doubled; // sl2: sl * 2, null without sl
    QVariant total; // hj: je + gsf, null counting as 0
    QVariant station; // fwzjc: looked up by fwzh
    QVariant stationMark; // fwzbz: the looked-up name with a mark, read back from fwzjc
    QVariant pictureSize; // zpdx: the picture's bytes
};

QVariant decimal(qint64 mantissa)
{
    return QVariant::fromValue(Decimal(mantissa, 2));
}

const QVector<Case> kCases = {
    { { "A1", "", qint64(3), 1.5, decimal(250), kRepaired, "S01", QByteArray("abc") },
        QStringLiteral("正常索赔"), qint64(6), 4.0, QStringLiteral("一站"), QStringLiteral("一站*"),
        qint64(3) },
    { { "A2", "4", qint64(-2), QVariant(), decimal(-125), QVariant(), "S02", QVariant() },
        QStringLiteral("商务索赔"), qint64(-4), -1.25, QStringLiteral("二站"),
        QStringLiteral("二站*"), qint64(0) },
    // An unknown code, no numbers, a station missing from the list, an empty picture.
    { { "A3", "9", QVariant(), QVariant(), QVariant(), kRepaired, "S99", QByteArray() }, QVariant(),
        QVariant(), 0.0, QVariant(), QVariant(), qint64(0) },
    // Null key and codes; the kind code with blanks around it.
    { { "A4", " 1 ", qint64(0), 0.25, decimal(0), QVariant(), QVariant(), QByteArray("\0\1", 2) },
        QStringLiteral("商品车索赔"), qint64(0), 0.25, QVariant(), QVariant(), qint64(2) },
    // Keys match exactly: a station code in other case finds nothing.
    { { "A5", QVariant(), qint64(7), 2.0, QVariant(), kRepaired, "s01", QByteArray("z") },
        QStringLiteral("正常索赔"), qint64(14), 2.0, QVariant(), QVariant(), qint64(1) },
};

QString kindText(const QString &code)
{
    const QString trimmed = code.trimmed();
    if (trimmed.isEmpty())
        return QStringLiteral("正常索赔");
    if (trimmed == QLatin1String("1"))
        return QStringLiteral("商品车索赔");
    if (trimmed == QLatin1String("4"))
        return QStringLiteral("商务索赔");
    return {};
}

// The claim rows' fields: every data column persistent, as the data module declares them.
void declareFields(ClientDataSet &claims, ClientDataSet &stations)
{
    for (const FieldDesc &desc : kColumns)
        claims.addField(desc.name, desc.type, desc.type == FieldType::Decimal ? 12 : 0)
            ->setScale(desc.type == FieldType::Decimal ? 2 : 0);
    claims.addField(QStringLiteral("splbms"), FieldType::String, 40, FieldKind::Calculated);
    claims.addField(QStringLiteral("sl2"), FieldType::Integer, 0, FieldKind::Calculated);
    claims.addField(QStringLiteral("hj"), FieldType::Float, 0, FieldKind::Calculated);
    claims.addLookupField(QStringLiteral("fwzjc"), FieldType::String, 20, &stations,
        QStringLiteral("fwzh"), QStringLiteral("fwzh"), QStringLiteral("fwzjc"));
    claims.addField(QStringLiteral("fwzbz"), FieldType::String, 22, FieldKind::Calculated);
    claims.addField(QStringLiteral("zpdx"), FieldType::Integer, 0, FieldKind::Calculated);
    claims.setCalcHandler([](ClientDataSet &dataSet) {
        auto field
            = [&](const char *name) { return dataSet.fieldByName(QString::fromLatin1(name)); };
        const QString kind = kindText(field("splb")->asString());
        if (!kind.isEmpty())
            field("splbms")->setValue(kind);
        if (!field("sl")->isNull())
            field("sl2")->setValue(field("sl")->asInteger() * 2);
        field("hj")->setValue(field("je")->asFloat() + field("gsf")->asFloat());
        if (!field("fwzjc")->isNull())
            field("fwzbz")->setValue(field("fwzjc")->asString() + u'*');
        field("zpdx")->setValue(qint64(field("zp")->value().toByteArray().size()));
    });
}

QVector<QVariantList> rowsOf(int count)
{
    QVector<QVariantList> rows;
    for (int i = 0; i < count; ++i)
        rows.append(kCases[i % kCases.size()].values);
    return rows;
}

// Answers the claim query with a reply as the wire carries it, read as a socket connection
// reads it, in messages of 400 rows; anything else as the fake server does.
class ClaimServer : public FakeConnection
{
public:
    bool wire = true;
    int rowsHanded = 0;

    void openInto(const QString &provider, const QString &commandText, const Params &params,
        PacketReceiver &receiver) override
    {
        const DataPacket whole = open(provider, commandText, params);
        if (!wire) {
            receiver.fields(whole.fields);
            for (PacketRow row : whole.rows) {
                ++rowsHanded;
                receiver.row(row);
            }
            return;
        }
        wire::ReplyReader reader(receiver);
        for (qsizetype first = 0; first == 0 || first < whole.rows.size(); first += 400) {
            const qsizetype count = qMin<qsizetype>(400, whole.rows.size() - first);
            QByteArray items;
            {
                wire::RowWriter writer(items);
                for (qsizetype r = first; r < first + count; ++r) {
                    writer.beginRow(whole.rows[r].values.size());
                    for (const QVariant &value : whole.rows[r].values)
                        writer.value(value);
                }
            }
            reader.read(wire::encodeMessageWithRowItems(
                {}, first == 0 ? &whole.fields : nullptr, count, items));
            rowsHanded += int(count);
        }
    }
};

class CalculatedLoadingTest : public ::testing::TestWithParam<int>
{
protected:
    void SetUp() override
    {
        server.packets[kStationsSql]
            = packet({ column(QStringLiteral("fwzh")), column(QStringLiteral("fwzjc")) },
                { { "S01", "一站" }, { "S02", "二站" }, { "S01", "重复" } });
        stations.setConnection(&server);
        stations.setCommandText(kStationsSql);
        stations.open();
        declareFields(claims, stations);
        claims.setConnection(&server);
        claims.setCommandText(kSql);
    }

    void serve(int rows) { server.packets[kSql] = packet(kColumns, rowsOf(rows)); }

    // Each row against its case, and against the same row entered through the edit path.
    void expectCases()
    {
        ClientDataSet entered(QStringLiteral("entered"));
        declareFields(entered, stations);
        entered.createDataSet();
        const int rows = claims.recordCount();
        for (int row = 0; row < rows; ++row) {
            const Case &expected = kCases[row % kCases.size()];
            SCOPED_TRACE(row);
            for (int i = 0; i < kColumns.size(); ++i)
                EXPECT_EQ(claims.valueAt(row, i), expected.values[i])
                    << kColumns[i].name.toStdString();
            auto value = [&](const char *name) {
                return claims.valueAt(row, claims.fieldByName(QString::fromLatin1(name))->index());
            };
            EXPECT_EQ(value("splbms"), expected.kindText);
            EXPECT_EQ(value("sl2"), expected.doubled);
            EXPECT_EQ(value("hj"), expected.total);
            EXPECT_EQ(value("fwzjc"), expected.station);
            EXPECT_EQ(value("fwzbz"), expected.stationMark);
            EXPECT_EQ(value("zpdx"), expected.pictureSize);

            if (row >= kCases.size())
                continue;
            entered.append();
            for (int i = 0; i < kColumns.size(); ++i)
                entered.field(i)->setValue(expected.values[i]);
            entered.post();
            for (int i = 0; i < claims.fieldCount(); ++i) {
                EXPECT_EQ(claims.valueAt(row, i), entered.valueAt(row, i))
                    << claims.field(i)->name().toStdString();
                EXPECT_EQ(claims.displayTextAt(row, i), entered.displayTextAt(row, i));
            }
        }
    }

    ClaimServer server;
    ClientDataSet stations { QStringLiteral("cds_fwzk") };
    ClientDataSet claims { QStringLiteral("CDS_spcx") };
};

} // namespace

// Few rows load on the reading thread; many go through the packing threads.
INSTANTIATE_TEST_SUITE_P(Rows, CalculatedLoadingTest, ::testing::Values(5, 1500));

TEST_P(CalculatedLoadingTest, RowsReadFromTheWireHoldTheirCases)
{
    serve(GetParam());
    claims.open();
    ASSERT_EQ(claims.recordCount(), GetParam());
    expectCases();
}

TEST_P(CalculatedLoadingTest, RowsHandedOneByOneHoldTheirCases)
{
    server.wire = false;
    serve(GetParam());
    claims.open();
    ASSERT_EQ(claims.recordCount(), GetParam());
    expectCases();
}

TEST_P(CalculatedLoadingTest, ADataPacketsRowsHoldTheirCasesAndKeepTheirChanges)
{
    DataPacket data = packet(kColumns, rowsOf(GetParam()));
    data.rows[1].state = RowState::Modified;
    data.rows[1].original = kCases[0].values;
    claims.setData(data);
    ASSERT_EQ(claims.recordCount(), GetParam());
    expectCases();
    EXPECT_EQ(claims.changeCount(), 1);
    // Reverted, the row is the first case again, its calculated fields with it.
    claims.setRecNo(2);
    claims.revertRecord();
    EXPECT_EQ(claims.fieldByName(QStringLiteral("sqdh"))->asString(), QStringLiteral("A1"));
    EXPECT_EQ(claims.fieldByName(QStringLiteral("splbms"))->asString(), QStringLiteral("正常索赔"));
    EXPECT_EQ(claims.fieldByName(QStringLiteral("fwzbz"))->asString(), QStringLiteral("一站*"));
}

TEST_P(CalculatedLoadingTest, AHandlerThatFailsLeavesTheDatasetAsItWas)
{
    serve(GetParam());
    claims.open();
    claims.close();
    claims.setCalcHandler([](ClientDataSet &dataSet) {
        if (dataSet.fieldByName(QStringLiteral("sqdh"))->asString() == QLatin1String("A3"))
            throw DataSetError(QStringLiteral("no kind"));
    });
    EXPECT_THROW(claims.open(), DataSetError);
    EXPECT_FALSE(claims.isActive());
    // A data field cannot be written while rows are calculated.
    claims.setCalcHandler([](ClientDataSet &dataSet) {
        dataSet.fieldByName(QStringLiteral("sqdh"))->setValue(QStringLiteral("X"));
    });
    EXPECT_THROW(claims.open(), DataSetError);
    EXPECT_FALSE(claims.isActive());
}

namespace {

// A claim dataset without lookup fields: its handler's fields are computed as the rows arrive.
class LoadingThreadCalculationTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        server.packets[kSql] = packet(kColumns, rowsOf(1500));
        claims.setConnection(&server);
        claims.setCommandText(kSql);
        claims.addField(QStringLiteral("splb"), FieldType::String);
        claims.addField(QStringLiteral("splbms"), FieldType::String, 40, FieldKind::Calculated);
    }

    // The kind text from the field named, noting the thread it ran on.
    void calculateFrom(const QString &codeField)
    {
        claims.setCalcHandler([this, codeField](ClientDataSet &dataSet) {
            {
                const std::lock_guard lock(mutex);
                threads.insert(std::this_thread::get_id());
            }
            const QString kind = kindText(dataSet.fieldByName(codeField)->asString());
            if (!kind.isEmpty())
                dataSet.fieldByName(QStringLiteral("splbms"))->setValue(kind);
        });
    }

    void expectKindTexts()
    {
        ASSERT_EQ(claims.recordCount(), 1500);
        const int kind = claims.fieldByName(QStringLiteral("splbms"))->index();
        for (int row = 0; row < claims.recordCount(); ++row)
            ASSERT_EQ(claims.valueAt(row, kind), kCases[row % kCases.size()].kindText) << row;
    }

    bool ranHere() const { return threads.count(std::this_thread::get_id()) > 0; }

    ClaimServer server;
    ClientDataSet claims { QStringLiteral("CDS_spcx") };
    std::mutex mutex;
    std::set<std::thread::id> threads;
};

} // namespace

TEST_F(LoadingThreadCalculationTest, AHandlerOfTheDeclaredFieldsRunsOnTheLoadingThreads)
{
    calculateFrom(QStringLiteral("splb"));
    claims.open();
    expectKindTexts();
    EXPECT_FALSE(ranHere());
    // Edits calculate where they are made.
    claims.edit();
    claims.fieldByName(QStringLiteral("splb"))->setValue(QStringLiteral("4"));
    EXPECT_EQ(claims.fieldByName(QStringLiteral("splbms"))->asString(), QStringLiteral("商务索赔"));
    EXPECT_TRUE(ranHere());
}

// A handler that reads a field the reply adds cannot run before the rows are in: it runs then,
// for every row, with the same result.
TEST_F(LoadingThreadCalculationTest, AHandlerOfAFieldTheReplyAddsRunsOnceTheRowsAreIn)
{
    // The same code under a second name, made by the server.
    server.packets[kSql].fields.append(column(QStringLiteral("splb2")));
    for (PacketRow &row : server.packets[kSql].rows)
        row.values.append(row.values[1]);
    calculateFrom(QStringLiteral("splb2"));
    claims.open();
    expectKindTexts();
    EXPECT_TRUE(ranHere());
}
