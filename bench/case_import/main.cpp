// Benchmark of the repair case import (not a test): a generated workbook (.xls) of N cases
// (default 20000) is imported R times (default 3), each time into an empty case table of a
// fresh database served by appserver over loopback, as the case list's 导入 does it (read,
// existence queries, rows appended, one apply). Beside it, on the same workbook: (a) the bare
// reader reading every cell, and (b) SQLite alone inserting the same rows into the same table
// in one transaction. Prints the medians, and the ratio of the import to (a) + (b).
//
//   bench_case_import [--folder DIR] [--rows N] [--runs R]
#include "bench/common/appserverprocess.h"
#include "bench/common/median.h"
#include "bench/common/offscreen.h"
#include "core/connection/datamodule.h"
#include "core/shell/signinstate.h"
#include "platform/dataset/clientdataset.h"
#include "platform/dataset/clientheapsettings.h"
#include "platform/dialogs/application.h"
#include "platform/files/programfolders.h"
#include "platform/sheet/xlsreader.h"
#include "platform/sheet/xlstablewriter.h"
#include "quality/repaircase.h"
#include "quality/repaircaseimporter.h"
#include "server/sql/schema.h"
#include "server/sql/sqlfunctions.h"
#include "server/sql/textcollation.h"

#include <QCommandLineParser>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>

#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <vector>

namespace {

const char *const kTitles[] = { "编号", "故障名称", "型号", "底盘号", "行驶里程", "故障现象",
    "故障原因", "诊断排除", "级别", "大类", "小类", "上报人", "部门编号", "上报单位", "备注" };

bool writeWorkbook(const QString &file, int rows)
{
    QList<sheet::Column> columns;
    for (const char *title : kTitles)
        columns.append({ QString::fromUtf8(title), sheet::ColumnKind::Text });
    sheet::XlsTableWriter writer(file);
    if (!writer.begin(columns))
        return false;
    const QStringList faults { QStringLiteral("前制动异响"), QStringLiteral("ABS故障灯常亮"),
        QStringLiteral("制动跑偏"), QStringLiteral("踏板发软") };
    for (int n = 0; n < rows; ++n) {
        const sheet::Row row { QStringLiteral("B%1").arg(n, 7, 10, QLatin1Char('0')),
            faults.at(n % faults.size()), QStringLiteral("JH6-%1").arg(n % 17),
            double(91000000 + n), double(1000 + (n * 37) % 300000),
            QStringLiteral("低速制动时前轮有明显异响，车速越低越明显。"),
            QStringLiteral("摩擦片磨损到极限，制动盘表面有沟槽。"),
            QStringLiteral("更换摩擦片并光盘，试车异响消失。"), QStringLiteral("B"),
            QStringLiteral("制动"), QStringLiteral("盘式"), QStringLiteral("李工"),
            QStringLiteral("100856"), QStringLiteral("华锐制动售后部"), QStringLiteral("演示") };
        if (!writer.addRow(row))
            return false;
    }
    return writer.finish();
}

QList<sheet::Row> readRows(const QString &file)
{
    sheet::XlsReader reader;
    return reader.open(file) ? reader.readSheet(0) : QList<sheet::Row>();
}

// (a): every cell read and turned into its text. The cells are freed before the import reads
// the workbook again, so that each reads into a heap the same work has just left: fresh memory
// is dear here, and the import's reading would otherwise pay for pages that (a) did not.
double bareReader(const QString &file)
{
    QElapsedTimer timer;
    timer.start();
    sheet::XlsReader reader;
    if (!reader.open(file))
        return -1;
    const QList<sheet::Row> rows = reader.readSheet(0);
    qint64 characters = 0;
    for (const sheet::Row &row : rows)
        for (const QVariant &cell : row)
            characters += repaircase::cellText(cell).size();
    const double ms = timer.nsecsElapsed() / 1e6;
    return characters > 0 ? ms : -1;
}

// An empty database of the schema, as each import and each (b) starts from: rows written
// into a file that grows cost more than rows written where deleted rows were.
void freshDatabase(const QString &database)
{
    for (const char *suffix : { "", "-wal", "-shm" })
        QFile::remove(database + QLatin1String(suffix));
    initializeDatabase(database, false);
}

// (b): the same rows inserted by SQLite alone in one transaction, into an empty case table of
// a fresh database.
double sqliteInsert(const QString &database, const QList<sheet::Row> &rows)
{
    freshDatabase(database);
    sqlite3 *db = nullptr;
    if (sqlite3_open(QFile::encodeName(database).constData(), &db) != SQLITE_OK)
        return -1;
    // The table's text columns use the server's collation, which its key index needs, and its
    // triggers check the texts' lengths with the server's functions.
    registerTextCollation(db);
    const QDateTime now = QDateTime::currentDateTime();
    registerSqlFunctions(db, &now);
    sqlite3_stmt *insert = nullptr;
    QElapsedTimer timer;
    timer.start();
    sqlite3_exec(db, "begin", nullptr, nullptr, nullptr);
    sqlite3_prepare_v2(db,
        "insert into gzal (bh, gzmc, xh, dph, xslc, gzxx, gzyy, zd, jb, dl, xl, xlg, fwzh, bmmc, "
        "memo, zt) values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, '1')",
        -1, &insert, nullptr);
    bool ok = insert != nullptr;
    for (qsizetype r = 1; ok && r < rows.size(); ++r) {
        const sheet::Row &row = rows.at(r);
        for (int c = 0; c < 15; ++c) {
            if (c == 4) {
                sqlite3_bind_int(insert, c + 1, int(row.value(c).toDouble()));
                continue;
            }
            const QByteArray text = repaircase::cellText(row.value(c)).toUtf8();
            sqlite3_bind_text(insert, c + 1, text.constData(), int(text.size()), SQLITE_TRANSIENT);
        }
        ok = sqlite3_step(insert) == SQLITE_DONE;
        sqlite3_reset(insert);
    }
    if (!ok)
        std::fprintf(stderr, "sqlite: %s\n", sqlite3_errmsg(db));
    sqlite3_finalize(insert);
    ok = sqlite3_exec(db, "commit", nullptr, nullptr, nullptr) == SQLITE_OK && ok;
    const double ms = timer.nsecsElapsed() / 1e6;
    sqlite3_close(db);
    return ok ? ms : -1;
}

// The import into an empty case table served by appserver; -1 when it did not import all rows.
double import(const QString &database, const QString &workbook, int rows, double &serverMs)
{
    freshDatabase(database);
    AppServerProcess server;
    if (!server.start(database))
        return -1;
    Tdm dm;
    const quint16 port = server.port();
    dm.SocketConnection1.setReadTimeout(600000);
    dm.SocketConnection1.setBeforeConnect([port](SocketConnection &connection) {
        connection.broker().clear();
        connection.broker().addServer(QStringLiteral("127.0.0.1"), port);
    });
    dm.SocketConnection1.connectToServer();
    setDataModule(&dm);
    ClientDataSet &cases = *dm.cds_gzal;
    cases.setCommandText(repaircase::emptySearchSql());
    cases.open();

    const double serverBefore = server.processorMs();
    QElapsedTimer timer;
    timer.start();
    const repaircase::ImportTarget target { cases, *dm.CDS_tmp, QStringLiteral("100856"),
        QStringLiteral("华锐制动") };
    const repaircase::ImportOutcome outcome = repaircase::importCases(target, workbook);
    const double ms = timer.nsecsElapsed() / 1e6;
    serverMs = server.processorMs() - serverBefore;

    dm.CDS_tmp->setCommandText(QStringLiteral("select count(*) as n from gzal where zt='1'"));
    dm.CDS_tmp->open();
    const int stored = dm.CDS_tmp->fieldByName(QStringLiteral("n"))->value().toInt();
    dm.CDS_tmp->close();
    setDataModule(nullptr);
    if (!outcome.imported || stored != rows) {
        std::fprintf(stderr, "import: %s (%d of %d stored)\n", qUtf8Printable(outcome.failure),
            stored, rows);
        return -1;
    }
    return ms;
}

int run(const QString &folder, int rows, int runs)
{
    QDir().mkpath(folder);
    programfolders::overrideFolders(folder, folder);
    const QString workbook = QDir(folder).filePath(QStringLiteral("cases-%1.xls").arg(rows));
    if (!QFile::exists(workbook) && !writeWorkbook(workbook, rows)) {
        std::fprintf(stderr, "cannot write %s\n", qUtf8Printable(workbook));
        return 1;
    }
    std::printf("workbook %s: %d cases, %lld bytes\n", qUtf8Printable(workbook), rows,
        QFileInfo(workbook).size());
    const QString database = QDir(folder).filePath(QStringLiteral("cases.db"));
    std::vector<double> reads, inserts, imports, servers;
    for (int r = 0; r < runs; ++r) {
        reads.push_back(bareReader(workbook));
        double serverMs = -1;
        const double importMs = import(database, workbook, rows, serverMs);
        inserts.push_back(sqliteInsert(database, readRows(workbook)));
        imports.push_back(importMs);
        servers.push_back(serverMs);
        std::printf("run %d: import %.1f ms (server processor time %.0f ms), reader %.1f ms, "
                    "sqlite %.1f ms\n",
            r + 1, importMs, serverMs, reads.back(), inserts.back());
        std::fflush(stdout);
        if (importMs < 0 || reads.back() < 0 || inserts.back() < 0)
            return 1;
    }
    const double a = median(reads), b = median(inserts), i = median(imports);
    std::printf("medians of %d runs: import %.1f ms (server processor time %.0f ms); (a) bare "
                "reader %.1f ms; (b) SQLite in one transaction %.1f ms\n",
        runs, i, median(servers), a, b);
    std::printf("ratio import / (a + b): %.2f (target <= 1.5)\n", i / (a + b));
    // The host's cores differ in speed from run to run, so that each median depends on how
    // many of its runs fell on slow ones; the shortest run of each is one on a fast core.
    const auto least = [](const std::vector<double> &values) {
        return *std::min_element(values.begin(), values.end());
    };
    std::printf("shortest runs: import %.1f ms; (a) %.1f ms; (b) %.1f ms; ratio %.2f\n",
        least(imports), least(reads), least(inserts),
        least(imports) / (least(reads) + least(inserts)));
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    useClientHeapSettings();
    useOffscreenUnlessSet();
    Application app(argc, argv, QStringLiteral("bench_case_import"));
    QCommandLineParser parser;
    const QCommandLineOption folderOption(QStringLiteral("folder"),
        QStringLiteral("Folder of the workbook and the database."), QStringLiteral("DIR"),
        QStringLiteral("case_import_bench"));
    const QCommandLineOption rowsOption(QStringLiteral("rows"), QStringLiteral("Cases."),
        QStringLiteral("N"), QStringLiteral("20000"));
    const QCommandLineOption runsOption(QStringLiteral("runs"), QStringLiteral("Timed imports."),
        QStringLiteral("R"), QStringLiteral("3"));
    parser.addOptions({ folderOption, rowsOption, runsOption });
    parser.addHelpOption();
    parser.process(app);
    try {
        return run(QDir(parser.value(folderOption)).absolutePath(),
            qMax(1, parser.value(rowsOption).toInt()), qMax(1, parser.value(runsOption).toInt()));
    } catch (const std::exception &error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 1;
    }
}
