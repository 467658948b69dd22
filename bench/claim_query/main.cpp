// Benchmark of the claim query (not a test): on a generated database, the claim SELECT with no
// condition but the supplier, (a) straight on SQLite with the translated text and the server
// connection's settings, each value read in its stored form as the server reads it, and (b) through
// appserver over loopback into a client dataset, opened as a window opens it. Prints the medians of
// wall time and of processor time (client and server apart) and their ratios to SQLite's own
// (targets: wall <= 1.05x, processor <= 1.3x), the same for the connection's plain packet of
// QVariants, and the client's memory for the opened dataset against the UTF-8 size of its data:
// at its peak during the open (target <= 3x), and what the open dataset keeps, the heap its close
// gives back (target <= 1.5x). The runs of the sides alternate.
//
//   bench_claim_query [--db FILE] [--claims N] [--runs R]
//
// The database is generated once (N claims, default 100000) and reused while the file exists.
#include "bench/claim_query/claimquerytext.h"
#include "bench/common/appserverprocess.h"
#include "bench/common/median.h"
#include "bench/common/processmemory.h"
#include "bench/common/processortime.h"
#include "bench/common/sqlitedirect.h"
#include "platform/dataset/clientdataset.h"
#include "platform/dataset/clientheapsettings.h"
#include "platform/remote/socketconnection.h"
#include "server/core/heapsettings.h"
#include "server/sql/claimgenerator.h"
#include "server/sql/schema.h"
#include "server/sql/schematypes.h"
#include "server/sql/sqldialect.h"
#include "server/sql/sqlengine.h"
#include "server/sql/sqlfunctions.h"
#include "server/sql/textcollation.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QThreadPool>

#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <vector>

#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace {

qint64 heapInUse()
{
#ifdef __GLIBC__
    return qint64(mallinfo2().uordblks);
#else
    return -1;
#endif
}

qint64 utf8Size(const QVariant &value)
{
    if (value.isNull())
        return 0;
    if (value.metaType() == QMetaType::fromType<Decimal>())
        return value.value<Decimal>().toString().toUtf8().size();
    return value.toString().toUtf8().size();
}

qint64 utf8Size(const ClientDataSet &dataSet)
{
    qint64 size = 0;
    for (int row = 0; row < dataSet.recordCount(); ++row)
        for (int field = 0; field < dataSet.fieldCount(); ++field)
            size += utf8Size(dataSet.valueAt(row, field));
    return size;
}

// Wall and processor time of the runs of one side, in milliseconds.
struct Runs
{
    std::vector<double> wall;
    std::vector<double> client;
    std::vector<double> server;
};

// Times run() as one run of runs: this process's processor time as the client's, the server's
// (when there is one) as the server's.
template <typename Run> void timeRun(Runs &runs, const AppServerProcess *server, Run run)
{
    const double serverBefore = server ? server->processorMs() : 0;
    const double clientBefore = ownProcessorMs();
    QElapsedTimer timer;
    timer.start();
    run();
    runs.wall.push_back(double(timer.nsecsElapsed()) / 1e6);
    runs.client.push_back(ownProcessorMs() - clientBefore);
    runs.server.push_back(server ? server->processorMs() - serverBefore : 0);
}

void printRuns(const char *what, const Runs &runs, const Runs &sqlite)
{
    std::vector<double> total;
    for (size_t i = 0; i < runs.client.size(); ++i)
        total.push_back(runs.client[i] + runs.server[i]);
    const double wall = median(runs.wall);
    const double processor = median(total);
    std::printf("%-30s wall %9.1f ms (%.2fx)   processor %9.1f ms (%.2fx): client %9.1f, "
                "server %9.1f\n",
        what, wall, wall / median(sqlite.wall), processor, processor / median(sqlite.client),
        median(runs.client), median(runs.server));
    // The host's cores differ in speed from run to run, so that each side's median depends on
    // how many of its runs fell on slow ones; its shortest run is one on a fast core.
    const auto least = [](const std::vector<double> &values) {
        return *std::min_element(values.begin(), values.end());
    };
    std::printf("%-30s wall %9.1f ms (%.2fx)   processor %9.1f ms (%.2fx)   (shortest runs)\n", "",
        least(runs.wall), least(runs.wall) / least(sqlite.wall), least(total),
        least(total) / least(sqlite.client));
}

} // namespace

int main(int argc, char **argv)
{
    // The same heap settings as appserver's: without them a large result freed before the next
    // run is handed back to the system and faulted in again, and the medians measure that. The
    // process is the client too, so it loads its datasets as the client program does.
    useServerHeapSettings();
    useClientHeapSettings();
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    const QCommandLineOption dbOption(QStringLiteral("db"), QStringLiteral("Database file."),
        QStringLiteral("FILE"), QStringLiteral("claim_query.db"));
    const QCommandLineOption claimsOption(QStringLiteral("claims"),
        QStringLiteral("Claims to generate."), QStringLiteral("N"), QStringLiteral("100000"));
    const QCommandLineOption runsOption(QStringLiteral("runs"), QStringLiteral("Runs of each."),
        QStringLiteral("R"), QStringLiteral("5"));
    parser.addOptions({ dbOption, claimsOption, runsOption });
    parser.addHelpOption();
    parser.process(app);
    const QString databaseFile = QFileInfo(parser.value(dbOption)).absoluteFilePath();
    const int runs = qMax(1, parser.value(runsOption).toInt());

    ProcedureRegistry procedures;
    QString supplier;
    try {
        if (!QFileInfo::exists(databaseFile)) {
            std::printf("generating %d claims into %s\n", parser.value(claimsOption).toInt(),
                qUtf8Printable(databaseFile));
            initializeDatabase(databaseFile, true);
            SqlEngine engine(databaseFile, procedures);
            generateClaims(engine, parser.value(claimsOption).toInt());
        }
        SqlEngine engine(databaseFile, procedures);
        const DataPacket counts = engine.nativeQuery(QStringLiteral(
            "select bjzzcdm, count(*) from gzd group by bjzzcdm order by 2 desc limit 1"));
        const DataPacket all = engine.nativeQuery(QStringLiteral("select count(*) from gzd"));
        if (counts.rows.isEmpty()) {
            std::fprintf(stderr, "no claims in %s\n", qUtf8Printable(databaseFile));
            return 1;
        }
        supplier = counts.rows[0].values[0].toString();
        std::printf("claims in the database: %lld; supplier %s has %lld\n",
            all.rows[0].values[0].toLongLong(), qUtf8Printable(supplier),
            counts.rows[0].values[1].toLongLong());
    } catch (const std::exception &error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 1;
    }
    const QString clientSql = claimQueryText(supplier);

    // (a) SQLite itself on the translated text.
    sqlite3 *db = nullptr;
    // With the server connection's own settings: no mutex.
    sqlite3_open_v2(databaseFile.toUtf8().constData(), &db,
        SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr);
    registerTextCollation(db);
    const QDateTime now = QDateTime::currentDateTime();
    registerSqlFunctions(db, &now);
    QByteArray translated;
    try {
        translated = translateClientSql(clientSql, schemaTypesOf(db)).sql.toUtf8();
    } catch (const std::exception &error) {
        std::fprintf(stderr, "translation failed: %s\n", error.what());
        return 1;
    }
    Runs direct;
    qint64 directBytes = 0;
    // Once untimed: the file is in the system's cache for every timed run of either side.
    qint64 directRows = runDirect(db, translated, &directBytes);
    auto runSqlite = [&] {
        timeRun(direct, nullptr, [&] { directRows = runDirect(db, translated, &directBytes); });
    };

    // (b) Through appserver over loopback, into a dataset as a window opens it.
    AppServerProcess server;
    if (!server.start(databaseFile))
        return 1;
    SocketConnection connection;
    connection.setReadTimeout(600000);
    connection.broker().addServer(QStringLiteral("127.0.0.1"), server.port());
    Runs remote;
    Runs packets;
    qint64 remoteRows = 0;
    qint64 heapForRows = -1;
    qint64 connectionKept = 0; // the heap still held after the close: message buffers
    qint64 peakForRows = -1;
    qint64 textBytes = 0;
    try {
        connection.connectToServer();
        ClientDataSet claims(QStringLiteral("claims"));
        claims.setConnection(&connection);
        claims.setProviderName(QStringLiteral("DSP_spcx"));
        claims.setCommandText(clientSql);

        // Memory first, before the timed runs have touched more of the heap: the peak is the
        // most the process held during the open, the rest what the open dataset keeps.
        const qint64 heapBefore = heapInUse();
        const qint64 residentBefore = statusBytes("VmRSS");
        const bool peakKnown = resetPeak() && residentBefore >= 0;
        claims.open();
        const qint64 heapOpen = heapInUse();
        if (peakKnown)
            peakForRows = statusBytes("VmHWM") - residentBefore;
        remoteRows = claims.recordCount();
        textBytes = utf8Size(claims);
        claims.close();
        // The dataset's share is what its close gives back (a pool thread frees the rows of a
        // large result); the connection keeps its two message buffers for the next reply.
        QThreadPool::globalInstance()->waitForDone();
        if (heapBefore >= 0) {
            heapForRows = heapOpen - heapInUse();
            connectionKept = heapInUse() - heapBefore;
        }

        // The sides take turns, so that a change in the machine's load in the meantime
        // weighs on each of them alike.
        for (int i = 0; i < runs; ++i) {
            runSqlite();
            timeRun(remote, &server, [&] { claims.open(); });
            remoteRows = claims.recordCount();
            claims.close();
            // A pool thread frees the rows: not during the next timed run.
            QThreadPool::globalInstance()->waitForDone();
            timeRun(packets, &server,
                [&] { connection.open(QStringLiteral("DSP_spcx"), clientSql, {}); });
            std::printf("run %d: SQLite wall %.0f ms, processor %.0f ms; into a dataset wall %.0f "
                        "ms, client %.0f ms, server %.0f ms\n",
                i + 1, direct.wall.back(), direct.client.back(), remote.wall.back(),
                remote.client.back(), remote.server.back());
            std::fflush(stdout);
        }
    } catch (const std::exception &error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 1;
    }
    sqlite3_close(db);

    std::printf("rows: %lld direct, %lld through appserver (%lld bytes of column text)\n",
        directRows, remoteRows, directBytes);
    std::printf("medians over %d runs; ratios to SQLite's own (targets: wall <= 1.05x, "
                "processor <= 1.30x)\n",
        runs);
    printRuns("(a) SQLite, translated text", direct, direct);
    printRuns("(b) appserver into a dataset", remote, direct);
    printRuns("    appserver into a packet", packets, direct);
    const double utf8 = double(qMax<qint64>(1, textBytes));
    std::printf("UTF-8 size of the data: %lld bytes\n", textBytes);
    if (peakForRows >= 0)
        std::printf("client memory at the peak of the open: %lld bytes; ratio %.2f "
                    "(target <= 3.0)\n",
            peakForRows, double(peakForRows) / utf8);
    else
        std::printf("client peak memory: not measurable on this system\n");
    if (heapForRows >= 0)
        std::printf("client heap kept by the open dataset (given back by its close): %lld "
                    "bytes; ratio %.2f (target <= 1.5); the connection's message buffers "
                    "kept for the next reply: %lld bytes\n",
            heapForRows, double(heapForRows) / utf8, connectionKept);
    else
        std::printf("client heap: not measurable on this C library\n");
    return 0;
}
