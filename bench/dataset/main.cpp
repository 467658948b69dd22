// Dataset layer against plain C++ loops over the same values: 100,000 claim rows of 70
// columns filtered by a two-condition expression, ordered by a text field under the
// server's collation, and read cell by cell as a grid reads them; memory per row against
// the row's UTF-8 size, and the resident memory after ten reloads against one load's.
#include "bench/common/processmemory.h"
#include "bench/common/shortest.h"
#include "platform/dataset/clientdataset.h"
#include "platform/dataset/clientheapsettings.h"
#include "platform/dataset/datasetmodel.h"
#include "platform/dataset/fieldvalues.h"

#include <QAbstractTableModel>
#include <QCoreApplication>
#include <QElapsedTimer>

#include <algorithm>
#include <array>
#include <cstdio>
#include <limits>
#if defined(__GLIBC__)
#include <malloc.h>
#endif
#include <vector>

namespace {

constexpr int kRows = 100000;
constexpr int kTextColumns = 50;
constexpr int kIntegerColumns = 10;
constexpr int kDecimalColumns = 5;
constexpr int kFloatColumns = 5;

// Bytes the allocator has handed out; 0 where the C library cannot tell.
size_t heapInUse()
{
#if defined(__GLIBC__)
    return mallinfo2().uordblks;
#else
    return 0;
#endif
}

// Deterministic claim-like values: codes, dates, station names with Chinese text.
QString textValue(int row, int column)
{
    static const QStringList names { "北京", "上海汽车服务站", "Station", "广州", "abc", "ABC " };
    switch (column % 5) {
    case 0:
        return QStringLiteral("SP%1").arg(row * 7 % 100000, 8, 10, QLatin1Char('0'));
    case 1:
        return QStringLiteral("2026%1%2")
            .arg(row % 12 + 1, 2, 10, QLatin1Char('0'))
            .arg(row % 28 + 1, 2, 10, QLatin1Char('0'));
    case 2:
        return names[(row + column) % names.size()] + QString::number(row % 97);
    case 3:
        return QString::number((row + column) % 6);
    default:
        return QStringLiteral("发动机异响 %1").arg(row % 1000);
    }
}

// A claim row as a plain C++ program would hold it: every value of the row in one struct, of
// its own type, the rows side by side in one vector.
struct PlainClaim
{
    std::array<QString, kTextColumns> texts;
    std::array<qint64, kIntegerColumns> integers;
    std::array<Decimal, kDecimalColumns> decimals;
    std::array<double, kFloatColumns> floats;
};

qint64 integerValue(int row, int column)
{
    return (row * 31 + column) % 1000;
}

Decimal decimalValue(int row, int column)
{
    return Decimal((row * 13 + column) % 100000, 2);
}

double floatValue(int row)
{
    return (row % 1000) / 8.0;
}

std::vector<PlainClaim> makePlainClaims()
{
    std::vector<PlainClaim> claims(kRows);
    for (int r = 0; r < kRows; ++r) {
        PlainClaim &claim = claims[size_t(r)];
        for (int c = 0; c < kTextColumns; ++c)
            claim.texts[size_t(c)] = textValue(r, c);
        for (int c = 0; c < kIntegerColumns; ++c)
            claim.integers[size_t(c)] = integerValue(r, c);
        for (int c = 0; c < kDecimalColumns; ++c)
            claim.decimals[size_t(c)] = decimalValue(r, c);
        for (int c = 0; c < kFloatColumns; ++c)
            claim.floats[size_t(c)] = floatValue(r);
    }
    return claims;
}

DataPacket makePacket(qint64 &utf8Bytes)
{
    DataPacket packet;
    for (int c = 0; c < kTextColumns; ++c)
        packet.fields.append(
            { QStringLiteral("t%1").arg(c), FieldType::String, 40, 0, false, false, false, {} });
    for (int c = 0; c < kIntegerColumns; ++c)
        packet.fields.append(
            { QStringLiteral("i%1").arg(c), FieldType::Integer, 0, 0, false, false, false, {} });
    for (int c = 0; c < kDecimalColumns; ++c)
        packet.fields.append(
            { QStringLiteral("d%1").arg(c), FieldType::Decimal, 12, 2, false, false, false, {} });
    for (int c = 0; c < kFloatColumns; ++c)
        packet.fields.append(
            { QStringLiteral("f%1").arg(c), FieldType::Float, 0, 0, false, false, false, {} });
    packet.rows.reserve(kRows);
    utf8Bytes = 0;
    for (int r = 0; r < kRows; ++r) {
        PacketRow row;
        row.values.reserve(packet.fields.size());
        for (int c = 0; c < kTextColumns; ++c)
            row.values.append(textValue(r, c));
        for (int c = 0; c < kIntegerColumns; ++c)
            row.values.append(integerValue(r, c));
        for (int c = 0; c < kDecimalColumns; ++c)
            row.values.append(QVariant::fromValue(decimalValue(r, c)));
        for (int c = 0; c < kFloatColumns; ++c)
            row.values.append(floatValue(r));
        for (const QVariant &value : row.values)
            utf8Bytes += value.metaType() == QMetaType::fromType<Decimal>()
                ? value.value<Decimal>().toString().toUtf8().size()
                : value.toString().toUtf8().size();
        packet.rows.append(std::move(row));
    }
    return packet;
}

// The least a grid of Qt's views reads through: a table model over the plain rows in the order
// the grid shows them, each cell's text made when the view asks and handed over in a variant,
// as the dataset's model hands it. Texts are held as UTF-8, as the dataset stores them, and
// decoded for every cell as the dataset must; numbers turned into text as the grid's are.
class PlainClaimModel : public QAbstractTableModel
{
public:
    PlainClaimModel(const std::vector<PlainClaim> &claims, const std::vector<int> &shown)
        : m_claims(claims)
        , m_shown(shown)
        , m_utf8Texts(claims.size())
    {
        for (size_t r = 0; r < claims.size(); ++r)
            for (size_t c = 0; c < kTextColumns; ++c)
                m_utf8Texts[r][c] = claims[r].texts[c].toUtf8();
    }

    int rowCount(const QModelIndex &parent = {}) const override
    {
        return parent.isValid() ? 0 : int(m_shown.size());
    }
    int columnCount(const QModelIndex &parent = {}) const override
    {
        return parent.isValid() ? 0 : kColumns;
    }
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override
    {
        if (role != Qt::DisplayRole || !index.isValid())
            return {};
        return textVariant(text(m_shown[size_t(index.row())], index.column()));
    }
    // The text of a cell of a plain row, without the variant.
    QString text(int row, int column) const
    {
        const PlainClaim &claim = m_claims[size_t(row)];
        if (column < kTextColumns)
            return QString::fromUtf8(m_utf8Texts[size_t(row)][size_t(column)]);
        column -= kTextColumns;
        if (column < kIntegerColumns)
            return QVariant(claim.integers[size_t(column)]).toString();
        column -= kIntegerColumns;
        if (column < kDecimalColumns)
            return claim.decimals[size_t(column)].toString();
        return QVariant(claim.floats[size_t(column - kDecimalColumns)]).toString();
    }

private:
    static constexpr int kColumns
        = kTextColumns + kIntegerColumns + kDecimalColumns + kFloatColumns;
    const std::vector<PlainClaim> &m_claims;
    const std::vector<int> &m_shown;
    std::vector<std::array<QByteArray, kTextColumns>> m_utf8Texts;
};

// Every cell's text as a grid reads it, the characters counted.
qint64 readAll(const QAbstractItemModel &model)
{
    qint64 characters = 0;
    for (int r = 0; r < model.rowCount(); ++r)
        for (int c = 0; c < model.columnCount(); ++c)
            characters += model.data(model.index(r, c)).toString().size();
    return characters;
}

void report(const char *what, qint64 dataSetNs, qint64 plainNs)
{
    std::printf("%-34s dataset %8.1f ms   plain %8.1f ms   ratio %5.2f\n", what, dataSetNs / 1e6,
        plainNs / 1e6, plainNs > 0 ? double(dataSetNs) / double(plainNs) : 0.0);
}

} // namespace

int main(int argc, char **argv)
{
    // The heap as the client program sets it up, so that its resident memory is the program's.
    useClientHeapSettings();
    QCoreApplication app(argc, argv);
    qint64 utf8Bytes = 0;

    // Measured once the source packet is gone: its texts are shared with the rows until then.
    const size_t before = heapInUse();
    ClientDataSet claims(QStringLiteral("CDS_spcx"));
    {
        const DataPacket packet = makePacket(utf8Bytes);
        claims.setData(packet);
        claims.mergeChangeLog();
    }
    const size_t loaded = heapInUse();
    std::printf("rows %d, columns %d\n", kRows, claims.fieldCount());
    std::printf("UTF-8 size per row        %8.1f bytes\n", double(utf8Bytes) / kRows);
    std::printf("dataset memory per row    %8.1f bytes   ratio %5.2f\n",
        double(loaded - before) / kRows, double(loaded - before) / double(utf8Bytes));

    // The filter's plain loop reads the same two values of each row from plain rows. Until
    // now it read them from two vectors holding only those values: that measured a column
    // store against a row store rather than the filter, and is still printed below.
    const std::vector<PlainClaim> plainClaims = makePlainClaims();
    std::vector<QString> state(kRows);
    std::vector<qint64> amount(kRows);
    std::vector<QString> station(kRows);
    for (int r = 0; r < kRows; ++r) {
        state[r] = textValue(r, 3);
        amount[r] = integerValue(r, 0);
        station[r] = textValue(r, 2);
    }

    // Each filter run rebuilds the view from the whole store, as switching the filter on does.
    // The first run is not counted: it also pays for the allocator tidying up after the source
    // packet was freed.
    claims.setFilter(QStringLiteral("t3 = '2' and i0 > 500"));
    claims.setFiltered(true);
    const qint64 filterNs = shortest(
        5, [&claims] { claims.setFiltered(false); }, [&claims] { claims.setFiltered(true); });
    const int filtered = claims.recordCount();
    const QString wanted = QStringLiteral("2");
    int plainCount = 0;
    const qint64 plainFilterNs = shortest(5, [&] {
        plainCount = 0;
        for (const PlainClaim &claim : plainClaims)
            if (claim.texts[3] == wanted && claim.integers[0] > 500)
                ++plainCount;
    });
    int columnCount = 0;
    const qint64 columnFilterNs = shortest(5, [&] {
        columnCount = 0;
        for (int r = 0; r < kRows; ++r)
            if (state[r] == wanted && amount[r] > 500)
                ++columnCount;
    });
    std::printf("filtered rows %d (plain %d, two columns %d)\n", filtered, plainCount, columnCount);
    report("filter t3 = '2' and i0 > 500", filterNs, plainFilterNs);
    report("  against two columns only", filterNs, columnFilterNs);
    claims.setFiltered(false);

    // The floor sorts the texts as the dataset holds them, UTF-8 bytes, under the same
    // collation: each text's key taken from its bytes, then the keys with their row numbers.
    std::vector<QByteArray> stationUtf8(kRows);
    for (int r = 0; r < kRows; ++r)
        stationUtf8[size_t(r)] = station[size_t(r)].toUtf8();
    const auto sortUtf8 = [&stationUtf8] {
        std::vector<std::pair<QByteArray, int>> keys(kRows);
        for (int r = 0; r < kRows; ++r)
            keys[r] = { dataset::collationKeyUtf8(stationUtf8[size_t(r)]), r };
        std::stable_sort(keys.begin(), keys.end(),
            [](const auto &a, const auto &b) { return a.first < b.first; });
    };
    // Handed decoded texts, the floor skipped the decoding the dataset must do.
    const auto sortDecoded = [&station] {
        std::vector<std::pair<QByteArray, int>> keys(kRows);
        for (int r = 0; r < kRows; ++r)
            keys[r] = { dataset::collationKey(station[r]), r };
        std::stable_sort(keys.begin(), keys.end(),
            [](const auto &a, const auto &b) { return a.first < b.first; });
    };
    // The sides take turns, as the grid's below do.
    qint64 sortNs = std::numeric_limits<qint64>::max();
    qint64 plainSortNs = sortNs;
    qint64 decodedSortNs = sortNs;
    for (int run = 0; run < 7; ++run) {
        sortNs = std::min(sortNs,
            shortest(
                1, [&claims] { claims.setIndexFieldNames(QString()); },
                [&claims] { claims.setIndexFieldNames(QStringLiteral("t2")); }));
        plainSortNs = std::min(plainSortNs, shortest(1, sortUtf8));
        decodedSortNs = std::min(decodedSortNs, shortest(1, sortDecoded));
    }
    report("order by a text field (collation)", sortNs, plainSortNs);
    report("  against decoded texts", sortNs, decodedSortNs);

    // The grid shows the rows in the order by t2 set above; the floor reads its rows in it too.
    std::vector<std::pair<QByteArray, int>> shownKeys(kRows);
    for (int r = 0; r < kRows; ++r)
        shownKeys[size_t(r)] = { dataset::collationKey(station[size_t(r)]), r };
    std::stable_sort(shownKeys.begin(), shownKeys.end(),
        [](const auto &a, const auto &b) { return a.first < b.first; });
    std::vector<int> shown;
    for (const auto &key : shownKeys)
        shown.push_back(key.second);
    DataSetModel model(&claims);
    const PlainClaimModel plainModel(plainClaims, shown);
    qint64 characters = 0;
    qint64 plainCharacters = 0;
    qint64 textCharacters = 0;
    // The sides take turns, so that a busy spell of the shared machine slows each of them.
    qint64 gridNs = std::numeric_limits<qint64>::max();
    qint64 plainGridNs = gridNs;
    qint64 textsOnlyNs = gridNs;
    for (int run = 0; run < 7; ++run) {
        gridNs = std::min(gridNs, shortest(1, [&] { characters = readAll(model); }));
        plainGridNs
            = std::min(plainGridNs, shortest(1, [&] { plainCharacters = readAll(plainModel); }));
        textsOnlyNs = std::min(textsOnlyNs, shortest(1, [&] {
            textCharacters = 0;
            for (int r : shown)
                for (int c = 0; c < plainModel.columnCount(); ++c)
                    textCharacters += plainModel.text(r, c).size();
        }));
    }
    // Not timed: the grid and the floor show the same texts, cell by cell.
    qint64 differing = 0;
    for (int r = 0; r < model.rowCount(); ++r)
        for (int c = 0; c < model.columnCount(); ++c)
            differing += model.data(model.index(r, c)).toString()
                != plainModel.data(plainModel.index(r, c)).toString();
    std::printf("grid characters %lld (plain %lld, texts alone %lld), %s\n",
        static_cast<long long>(characters), static_cast<long long>(plainCharacters),
        static_cast<long long>(textCharacters), differing == 0 ? "the same texts" : "TEXTS DIFFER");
    report("grid model, every cell's text", gridNs, plainGridNs);
    // The same floor without the model and its variants, which every grid of Qt's views reads
    // through: the texts alone.
    report("  against the texts alone", gridNs, textsOnlyNs);

    // Closing and loading the rows again, as a window's next search does, must give back what
    // the previous rows held: the resident memory after ten more loads against after one.
    {
        claims.close();
        const DataPacket packet = makePacket(utf8Bytes);
        const qint64 closed = statusBytes("VmRSS");
        claims.setData(packet);
        const qint64 once = statusBytes("VmRSS");
        constexpr int kReloads = 10;
        for (int i = 0; i < kReloads; ++i) {
            claims.close();
            claims.setData(packet);
        }
        const qint64 after = statusBytes("VmRSS");
        std::printf("resident memory, rows loaded once %8.1f MB   after %d reloads %8.1f MB   "
                    "ratio %5.2f\n",
            double(once) / 1e6, kReloads, double(after) / 1e6,
            once > 0 ? double(after) / double(once) : 0.0);
        std::printf("  above the closed dataset's %8.1f MB: once %6.1f MB, after the reloads "
                    "%6.1f MB\n",
            double(closed) / 1e6, double(once - closed) / 1e6, double(after - closed) / 1e6);
    }
    return 0;
}
