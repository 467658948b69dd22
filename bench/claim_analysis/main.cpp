// Benchmark of the claim analysis (not a test): on a generated database (default 1,000,000
// claims), each of the seven dimensions without conditions for supplier 100856, (a) straight on
// SQLite with the translated text of the dimension query and (b) through the analysis window
// with the offscreen platform: the dialog's 确定 to the rows post-processed in the data
// module's CDS_analy, served by appserver over loopback. Prints a table of the medians and the
// ratio b/a per dimension (target <= 1.2). The runs of the two sides alternate.
//
//   bench_claim_analysis [--db FILE] [--claims N] [--runs R]
//
// The database is generated once (appserver's generator) and reused while the file exists;
// keep it outside the source tree.
#include "bench/common/appserverprocess.h"
#include "bench/common/median.h"
#include "bench/common/offscreen.h"
#include "bench/common/sqlitedirect.h"
#include "claims/analysisdialog.h"
#include "claims/analysissql.h"
#include "claims/analysiswindow.h"
#include "core/connection/datamodule.h"
#include "core/shell/signinstate.h"
#include "platform/dataset/clientdataset.h"
#include "platform/dialogs/application.h"
#include "platform/dialogs/errorroute.h"
#include "platform/dialogs/scripteddialogs.h"
#include "platform/files/programfolders.h"
#include "server/sql/claimgenerator.h"
#include "server/sql/schema.h"
#include "server/sql/schematypes.h"
#include "server/sql/sqldialect.h"
#include "server/sql/sqlengine.h"
#include "server/sql/sqlfunctions.h"
#include "server/sql/textcollation.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QRadioButton>

#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

const QString kSupplier = QStringLiteral("100856");
const char *const kNames[]
    = { "零件+ 故障", "车系", "使用月数", "行驶里程", "生产月份", "地区", "零件" };

// The scope the window reads for the dimension, read here the same way for SQLite alone.
analysissql::AnalysisScope scopeOf(SqlEngine &engine, ClaimDimension dimension)
{
    analysissql::AnalysisScope scope;
    scope.supplierCode = kSupplier;
    const QString lowest = engine.nativeQuery(QStringLiteral("select mc from cssz where bh = '31'"))
                               .rows.value(0)
                               .values.value(0)
                               .toString()
                               .trimmed();
    scope.lowestState = lowest.isEmpty() ? QStringLiteral("2") : lowest;
    if (dimension == ClaimDimension::Mileage) {
        auto top = [&engine](const QString &owner) -> std::optional<QString> {
            const QVariant value
                = engine
                      .nativeQuery(
                          QStringLiteral("select max(xslc) from xslc_ptc where bjzzcdm = ?"),
                          { owner })
                      .rows.value(0)
                      .values.value(0);
            return value.isNull() ? QString() : value.toString();
        };
        scope.bands = analysissql::mileageBands(
            kSupplier, top(kSupplier), top(analysissql::kDefaultBandOwner));
    }
    return scope;
}

} // namespace

int main(int argc, char **argv)
{
    useOffscreenUnlessSet();
    QApplication app(argc, argv);
    QCommandLineParser parser;
    const QCommandLineOption dbOption(QStringLiteral("db"), QStringLiteral("Database file."),
        QStringLiteral("FILE"), QStringLiteral("/tmp/claim_analysis.db"));
    const QCommandLineOption claimsOption(QStringLiteral("claims"),
        QStringLiteral("Claims to generate."), QStringLiteral("N"), QStringLiteral("1000000"));
    const QCommandLineOption runsOption(QStringLiteral("runs"), QStringLiteral("Runs of each."),
        QStringLiteral("R"), QStringLiteral("3"));
    parser.addOptions({ dbOption, claimsOption, runsOption });
    parser.addHelpOption();
    parser.process(app);
    const QString databaseFile = QFileInfo(parser.value(dbOption)).absoluteFilePath();
    const int runs = qMax(1, parser.value(runsOption).toInt());
    const QString programFolder = QDir::temp().filePath(QStringLiteral("bench_claim_analysis"));
    QDir().mkpath(programFolder);
    programfolders::overrideFolders(programFolder, programFolder);

    ProcedureRegistry procedures;
    std::vector<analysissql::AnalysisScope> scopes;
    try {
        if (!QFileInfo::exists(databaseFile)) {
            std::printf("generating %d claims into %s\n", parser.value(claimsOption).toInt(),
                qUtf8Printable(databaseFile));
            std::fflush(stdout);
            initializeDatabase(databaseFile, true);
            SqlEngine engine(databaseFile, procedures);
            generateClaims(engine, parser.value(claimsOption).toInt());
        }
        SqlEngine engine(databaseFile, procedures);
        const auto count = [&engine](const char *sql) {
            return engine.nativeQuery(QString::fromUtf8(sql))
                .rows.value(0)
                .values.value(0)
                .toLongLong();
        };
        std::printf("claims in the database: %lld; supplier %s has %lld\n",
            count("select count(*) from gzd"), qUtf8Printable(kSupplier),
            count("select count(*) from gzd where bjzzcdm = '100856'"));
        for (int d = 0; d < 7; ++d)
            scopes.push_back(scopeOf(engine, ClaimDimension(d)));
    } catch (const std::exception &error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 1;
    }
    const AnalysisConditions noConditions = buildAnalysisConditions({}, {});

    // SQLite itself on the translated text of each dimension, and the same dimension through
    // the window (确定 of the analysis dialog to the rows in CDS_analy), run by run in turn, so
    // that neither side has the warmer cache or the quieter machine.
    sqlite3 *db = nullptr;
    sqlite3_open_v2(databaseFile.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    registerTextCollation(db);
    const QDateTime now = QDateTime::currentDateTime();
    registerSqlFunctions(db, &now);
    const SchemaTypes types = schemaTypesOf(db);
    std::vector<QByteArray> translated(7);
    for (int d = 0; d < 7; ++d) {
        const QString sql
            = analysissql::dimensionSelect(ClaimDimension(d), noConditions, scopes[size_t(d)]);
        try {
            translated[size_t(d)] = translateClientSql(sql, types).sql.toUtf8();
        } catch (const std::exception &error) {
            std::fprintf(stderr, "translation failed: %s\n", error.what());
            return 1;
        }
    }

    AppServerProcess server;
    if (!server.start(databaseFile))
        return 1;
    ScriptedDialogs dialogs([](const QString &failure) {
        std::fprintf(stderr, "unexpected dialog: %s\n", qUtf8Printable(failure));
    });
    ErrorRoute::setHook([](std::exception_ptr error) {
        std::fprintf(stderr, "error: %s\n", qUtf8Printable(ErrorRoute::messageOf(error)));
    });
    Tdm dm;
    const quint16 port = server.port();
    dm.SocketConnection1.setReadTimeout(600000);
    dm.SocketConnection1.setBeforeConnect([port](SocketConnection &connection) {
        connection.broker().clear();
        connection.broker().addServer(QStringLiteral("127.0.0.1"), port);
    });
    std::vector<double> direct(7);
    std::vector<qint64> directRows(7);
    std::vector<double> window(7);
    std::vector<qint64> windowRows(7);
    try {
        dm.SocketConnection1.connectToServer();
        setDataModule(&dm);
        signInState().SupplierCode = kSupplier;
        Tcountanalyzef analysis(dm);
        for (int d = 0; d < 7; ++d) {
            std::vector<double> directTimes;
            std::vector<double> windowTimes;
            for (int i = 0; i < runs; ++i) {
                QElapsedTimer timer;
                timer.start();
                directRows[size_t(d)] = runDirect(db, translated[size_t(d)]);
                directTimes.push_back(double(timer.nsecsElapsed()) / 1e6);

                Tfilterf dialog(&analysis, [&analysis](const AnalysisRequest &request) {
                    return analysis.runAnalysis(request);
                });
                dialog.findChild<QRadioButton *>(QStringLiteral("RadioButton%1").arg(d + 1))
                    ->setChecked(true);
                timer.restart();
                dialog.BitBtn1Click();
                windowTimes.push_back(double(timer.nsecsElapsed()) / 1e6);
                if (dialog.result() != QDialog::Accepted) {
                    std::fprintf(stderr, "the analysis by %s failed\n", kNames[d]);
                    return 1;
                }
                windowRows[size_t(d)] = dm.CDS_analy->recordCount();
            }
            direct[size_t(d)] = median(directTimes);
            window[size_t(d)] = median(windowTimes);
            std::printf("%-10s SQLite alone %10.1f ms, %lld rows; through the window %10.1f ms, "
                        "%lld rows after post-processing\n",
                kNames[d], direct[size_t(d)], directRows[size_t(d)], window[size_t(d)],
                windowRows[size_t(d)]);
            std::fflush(stdout);
        }
    } catch (const std::exception &error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 1;
    }
    sqlite3_close(db);
    setDataModule(nullptr);
    ErrorRoute::setHook({});

    std::printf("\nmedians over %d runs, ms\n", runs);
    std::printf("| dimension | SQLite alone | through the window | ratio |\n|---|---|---|---|\n");
    for (int d = 0; d < 7; ++d) {
        std::printf("| %s | %.1f | %.1f | %.2f |\n", kNames[d], direct[size_t(d)],
            window[size_t(d)], direct[size_t(d)] > 0 ? window[size_t(d)] / direct[size_t(d)] : 0.0);
    }
    std::printf("target: ratio <= 1.2 for every dimension\n");
    return 0;
}
