// Benchmark of the claim query window (not a test): on a generated database of N claims of one
// supplier (default 100000), served by appserver over loopback, it signs a data module in and
// runs R searches (default 5) in the claim query window with the offscreen platform: 检索, the
// 近期索赔 days set wide enough to take every claim, 确定, until the window has painted the
// count. Each search is followed by the claim SELECT alone on the same connection, with the
// SQL the dialog built: (b) into a dataset without the window's fields and handlers, as the
// claim query benchmark opens it, and into the connection's plain packet. Prints the medians
// (wall, and the client's and the server's processor time), the ratio of the window to (b),
// the count, the longest time the GUI thread could not answer a 10 ms timer, and the client's
// resident memory at the peak of each search and with its rows open: after the last search
// against after the first, as ten searches in one window must give back what each held.
//
//   bench_claim_window [--cache DIR] [--claims N] [--runs R] [--searches-only]
//
// --searches-only leaves out the SELECTs alone, so that the resident memory across searches is
// the window's own.
//
// The database is generated once into the cache folder and reused while the file exists.
#include "bench/claim_window/benchdialogs.h"
#include "bench/claim_window/claimdatabase.h"
#include "bench/claim_window/windowsearch.h"
#include "bench/common/appserverprocess.h"
#include "bench/common/median.h"
#include "bench/common/offscreen.h"
#include "bench/common/processmemory.h"
#include "bench/common/processortime.h"
#include "claims/claimquerysql.h"
#include "claims/claimquerystate.h"
#include "claims/claimquerywindow.h"
#include "core/connection/datamodule.h"
#include "core/shell/signinstate.h"
#include "platform/dataset/clientdataset.h"
#include "platform/dataset/clientheapsettings.h"
#include "platform/dialogs/application.h"
#include "platform/dialogs/errorroute.h"
#include "platform/files/programfolders.h"

#include <QCommandLineParser>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QPointer>
#include <QTimer>
#include <QWindow>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

const QString kSupplier = QStringLiteral("100856");
constexpr int kSearchTimeoutMs = 600000;

double longest(const std::vector<double> &values)
{
    return values.empty() ? 0 : *std::max_element(values.begin(), values.end());
}

bool waitForExposed(QWidget &window, int timeoutMs)
{
    QElapsedTimer timer;
    timer.start();
    while (!(window.windowHandle() && window.windowHandle()->isExposed())) {
        if (timer.elapsed() > timeoutMs)
            return false;
        QEventLoop loop;
        QTimer::singleShot(5, &loop, &QEventLoop::quit);
        loop.exec();
    }
    return true;
}

// The wall and processor times of one call, in milliseconds.
struct CallTimes
{
    double wall = 0;
    double cpu = 0; // the client's processor time
    double server = -1; // the server's processor time, -1 when unknown
    qint64 rows = 0;
};

// Times a call that answers its row count.
template <typename Call> CallTimes timeCall(const AppServerProcess &server, Call call)
{
    CallTimes times;
    const double serverBefore = server.processorMs();
    const double cpuBefore = ownProcessorMs();
    QElapsedTimer timer;
    timer.start();
    times.rows = call();
    times.wall = double(timer.nsecsElapsed()) / 1e6;
    times.cpu = ownProcessorMs() - cpuBefore;
    times.server = serverBefore < 0 ? -1 : server.processorMs() - serverBefore;
    return times;
}

struct Series
{
    std::vector<double> wall, cpu, server;

    void add(double wallMs, double cpuMs, double serverMs)
    {
        wall.push_back(wallMs);
        cpu.push_back(cpuMs);
        server.push_back(serverMs);
    }
    void add(const CallTimes &times) { add(times.wall, times.cpu, times.server); }
};

// The client's resident memory during one search, in megabytes; -1 where it is not known.
struct SearchMemory
{
    double before = -1; // at the press, the previous rows closed
    double peak = -1;
    double open = -1; // once the window shows the count, its rows open
};

struct Figures
{
    std::vector<double> started, loaded, accepted, gaps, closed, peaks, peakGrowths;
    std::vector<double> openResident; // every search's, the untimed first one's included
    // The untimed first search's: the SELECTs alone, which leave their heap resident, have not
    // run yet, so its growth is the window's own.
    SearchMemory first;
    Series shown, dataSet, packet;
};

void printRun(int run, const SearchTimes &search, double searchServer, double closeMs,
    const SearchMemory &memory, const CallTimes &dataSet, const CallTimes &packet)
{
    std::printf(
        "run %d: close %6.1f | press->open %6.1f, ->rows %8.1f, ->accepted %8.1f, "
        "->shown %8.1f%s (cpu %7.1f, server %7.1f), longest gap %8.1f, peak %7.1f MB "
        "(from %7.1f, open %7.1f) | (b) dataset %8.1f (cpu %7.1f, server %7.1f) | packet %8.1f "
        "(cpu %7.1f, server %7.1f)\n",
        run, closeMs, search.queryStarted, search.queryLoaded, search.accepted, search.shown,
        search.shownByFlush ? "" : " (label paint)", search.cpuShown, searchServer,
        search.longestGap, memory.peak, memory.before, memory.open, dataSet.wall, dataSet.cpu,
        dataSet.server, packet.wall, packet.cpu, packet.server);
    std::fflush(stdout);
}

void printMedians(const char *what, const Series &series)
{
    std::printf("  %9.1f   cpu %8.1f   server %8.1f   %s\n", median(series.wall),
        median(series.cpu), median(series.server), what);
}

void printFigures(const Figures &figures, int runs)
{
    std::printf(
        "medians over %d runs, ms (wall; the client's and the server's processor time):\n", runs);
    std::printf(
        "  %9.1f   press of 确定 to the claims' dataset opening\n", median(figures.started));
    std::printf("  %9.1f   press to the dataset open with its rows\n", median(figures.loaded));
    std::printf("  %9.1f   press to 确定 returned (label set)\n", median(figures.accepted));
    printMedians("(w) press to the count on screen", figures.shown);
    printMedians("(b) the claim SELECT into a dataset", figures.dataSet);
    printMedians("    the claim SELECT into a packet", figures.packet);
    const double w = median(figures.shown.wall);
    const double b = median(figures.dataSet.wall);
    const double wCpu = median(figures.shown.cpu);
    const double bCpu = median(figures.dataSet.cpu);
    std::printf("ratio w/b: %.2f wall, %.2f client processor time\n", b > 0 ? w / b : 0.0,
        bCpu > 0 ? wCpu / bCpu : 0.0);
    if (figures.first.peak >= 0)
        std::printf("client's resident memory at the peak of the first search: %.1f MB, %.1f MB "
                    "above what it held at the press\n",
            figures.first.peak, figures.first.peak - figures.first.before);
    if (!figures.peaks.empty())
        std::printf("client's resident memory at the peak of a timed search: %.1f MB, %.1f MB "
                    "above what it held at the press\n",
            median(figures.peaks), median(figures.peakGrowths));
    if (figures.openResident.size() > 1 && figures.openResident.front() > 0)
        std::printf("client's resident memory with a search's rows open: %.1f MB after the first "
                    "search, %.1f MB after search %zu, ratio %.2f\n",
            figures.openResident.front(), figures.openResident.back(), figures.openResident.size(),
            figures.openResident.back() / figures.openResident.front());
    std::printf("closing the previous search's rows (before the press, untimed): %.1f\n",
        median(figures.closed));
    std::printf("GUI thread blocked at most: %.1f ms (the longest gap between 10 ms ticks; the "
                "runs' longest have the median %.1f ms)\n",
        longest(figures.gaps), median(figures.gaps));
}

int runBenchmark(const QString &cacheFolder, int claims, int runs, bool searchesOnly)
{
    QDir().mkpath(cacheFolder);
    // The data module logs its connects into the program folder: the cache, not the build.
    const QString programFolder = QDir(cacheFolder).filePath(QStringLiteral("program"));
    QDir().mkpath(programFolder);
    programfolders::overrideFolders(programFolder, programFolder);

    const ClaimDatabase database = prepareClaimDatabase(
        QDir(cacheFolder).filePath(QStringLiteral("claims-%1.db").arg(claims)), kSupplier, claims);
    std::printf("database %s: %lld claims, %lld of supplier %s, repaired from %s\n",
        qUtf8Printable(database.file), database.allClaims, database.supplierClaims,
        qUtf8Printable(kSupplier), qUtf8Printable(database.earliestRepair.toString(Qt::ISODate)));

    AppServerProcess server;
    if (!server.start(database.file))
        return 1;

    BenchDialogs dialogs;
    int errors = 0;
    ErrorRoute::setHook([&errors](std::exception_ptr error) {
        ++errors;
        std::fprintf(stderr, "error: %s\n", qUtf8Printable(ErrorRoute::messageOf(error)));
    });
    // The hook counts into this function's frame: it goes when the function does.
    struct HookRemoval
    {
        ~HookRemoval() { ErrorRoute::setHook({}); }
    } hookRemoval;

    Tdm dm;
    const quint16 port = server.port();
    dm.SocketConnection1.setReadTimeout(kSearchTimeoutMs);
    dm.SocketConnection1.setBeforeConnect([port](SocketConnection &connection) {
        connection.broker().clear();
        connection.broker().addServer(QStringLiteral("127.0.0.1"), port);
    });
    dm.SocketConnection1.connectToServer();
    setDataModule(&dm);

    // Signed in as the claim window tests are: the supplier, every right, the server's date.
    QString serverDate;
    QString unused;
    dm.getdate(serverDate, unused);
    SignInState &state = signInState();
    state = SignInState();
    state.SupplierCode = kSupplier;
    state.OperatorRights = QStringLiteral("11111111111111111");
    state.ServerDate = serverDate;
    const QDate today = QDate::fromString(serverDate, QStringLiteral("yyyyMMdd"));
    const qint64 days = std::max<qint64>(0, database.earliestRepair.daysTo(today));
    std::printf("server date %s; 近期索赔 set to %lld days\n", qUtf8Printable(serverDate), days);

    // It frees itself when closed, as in the program.
    QPointer<Tcountqurryf> window = new Tcountqurryf(dm);
    auto closeWindow = [&window] {
        if (window)
            window->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        delete window.data();
        setDataModule(nullptr);
    };
    window->show();
    if (!waitForExposed(*window, 30000)) {
        std::fprintf(stderr, "the claim query window was never shown\n");
        closeWindow();
        return 1;
    }
    Figures figures;
    qint64 count = -1;
    qint64 selectRows = -1;
    QString countText;
    bool ok = true;
    {
        WindowSearch windowSearch(*window, *dm.CDS_spcx);
        ClientDataSet plain(QStringLiteral("claims"));
        plain.setConnection(&dm.SocketConnection1);
        plain.setProviderName(dm.CDS_spcx->providerName());
        // One search and one SELECT first, untimed, so every timed run meets warm caches.
        for (int run = 0; run <= runs && ok; ++run) {
            QElapsedTimer timer;
            timer.start();
            dm.CDS_spcx->close();
            const double closeMs = double(timer.nsecsElapsed()) / 1e6;

            SearchMemory memory;
            const qint64 residentBefore = statusBytes("VmRSS");
            const bool peakKnown = resetPeak() && residentBefore >= 0;
            const double serverBefore = server.processorMs();
            const SearchTimes search = windowSearch.run(QString::number(days), kSearchTimeoutMs);
            if (peakKnown) {
                memory.before = double(residentBefore) / 1e6;
                memory.peak = double(statusBytes("VmHWM")) / 1e6;
                memory.open = double(statusBytes("VmRSS")) / 1e6;
                figures.openResident.push_back(memory.open);
            }
            const double searchServer = serverBefore < 0 ? -1 : server.processorMs() - serverBefore;
            if (!search.ok || errors > 0 || dialogs.unexpected() > 0) {
                std::fprintf(stderr, "search %d failed\n", run);
                ok = false;
                break;
            }
            count = dm.CDS_spcx->recordCount();
            countText = search.countText;

            // The same SQL, as the dialog built it, into a dataset without the window's fields
            // and handlers, and into the connection's plain packet.
            const QString sql = claimsql::claimSelect(ClaimQueryCondition, kSupplier);
            CallTimes dataSet;
            CallTimes packet;
            if (!searchesOnly) {
                plain.setCommandText(sql);
                dataSet = timeCall(server, [&plain] {
                    plain.open();
                    return qint64(plain.recordCount());
                });
                selectRows = dataSet.rows;
                plain.close();
                packet = timeCall(server, [&dm, &sql] {
                    return qint64(dm.SocketConnection1.open(dm.CDS_spcx->providerName(), sql, {})
                                      .rows.size());
                });
            }

            printRun(run, search, searchServer, closeMs, memory, dataSet, packet);
            if (run == 0) {
                figures.first = memory;
                std::printf("the dialog's SQL: %s\n", qUtf8Printable(sql));
                continue;
            }
            figures.started.push_back(search.queryStarted);
            figures.loaded.push_back(search.queryLoaded);
            figures.accepted.push_back(search.accepted);
            figures.gaps.push_back(search.longestGap);
            figures.closed.push_back(closeMs);
            if (memory.peak >= 0) {
                figures.peaks.push_back(memory.peak);
                figures.peakGrowths.push_back(memory.peak - memory.before);
            }
            figures.shown.add(search.shown, search.cpuShown, searchServer);
            figures.dataSet.add(dataSet);
            figures.packet.add(packet);
        }
    }
    closeWindow();
    if (!ok)
        return 1;

    std::printf("\ncount shown: %s (%lld rows in the window, %lld from the SELECT alone)\n",
        qUtf8Printable(countText), count, selectRows);
    printFigures(figures, runs);
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    // The heap as the client program sets it up, so that its resident memory is the program's.
    useClientHeapSettings();
    useOffscreenUnlessSet();
    Application app(argc, argv, QStringLiteral("bench_claim_window"));
    QCommandLineParser parser;
    const QCommandLineOption cacheOption(QStringLiteral("cache"),
        QStringLiteral("Folder of the generated database."), QStringLiteral("DIR"),
        QStringLiteral("claim_window_cache"));
    const QCommandLineOption claimsOption(QStringLiteral("claims"),
        QStringLiteral("Claims of the supplier to generate."), QStringLiteral("N"),
        QStringLiteral("100000"));
    const QCommandLineOption runsOption(QStringLiteral("runs"), QStringLiteral("Timed searches."),
        QStringLiteral("R"), QStringLiteral("5"));
    const QCommandLineOption searchesOnlyOption(QStringLiteral("searches-only"),
        QStringLiteral("Only the window's searches, without the SELECTs alone between them."));
    parser.addOptions({ cacheOption, claimsOption, runsOption, searchesOnlyOption });
    parser.addHelpOption();
    parser.process(app);
    const QString cacheFolder = QDir(parser.value(cacheOption)).absolutePath();
    std::printf("cache folder: %s; platform %s\n", qUtf8Printable(cacheFolder),
        qUtf8Printable(QGuiApplication::platformName()));
    try {
        return runBenchmark(cacheFolder, qMax(1, parser.value(claimsOption).toInt()),
            qMax(1, parser.value(runsOption).toInt()), parser.isSet(searchesOnlyOption));
    } catch (const std::exception &error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 1;
    }
}
