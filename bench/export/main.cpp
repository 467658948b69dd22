// Writes 100,000 rows x 47 columns to xlsx and xls and prints the time and peak memory of
// each, next to a bare libxlsxwriter loop writing the same cells. Every case runs in its
// own child process so that each peak is its own.
//
//   bench_export [--rows N] [--folder DIR]
#include "platform/sheet/xlstablewriter.h"
#include "platform/sheet/xlsxtablewriter.h"
#include "platform/text/decimal.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <xlsxwriter.h>

#ifdef Q_OS_UNIX
#include <sys/resource.h>
#endif

#include <cstdio>

using namespace sheet;

namespace {

// Columns take their kind from c % 4, so 47 gives twelve code, twelve name and twelve number
// columns and eleven date columns (3, 7, …, 43).
constexpr int columnCount = 47;

// The header shared by both writer cases and by the bare loop's title row. Only the number columns
// get two decimals and right alignment, which is what the bare loop's single "0.00" right-aligned
// format stands for.
QList<Column> benchColumns()
{
    QList<Column> columns;
    for (int c = 0; c < columnCount; ++c) {
        Column column;
        column.title = QStringLiteral("字段%1").arg(c + 1);
        switch (c % 4) {
        case 0:
            column.kind = ColumnKind::Text; // codes with leading zeros
            break;
        case 1:
            column.kind = ColumnKind::Text; // Chinese names
            break;
        case 2:
            column.kind = ColumnKind::Number;
            column.decimals = 2;
            column.alignment = Alignment::Right;
            break;
        default:
            column.kind = ColumnKind::Date;
            break;
        }
        columns.append(column);
    }
    return columns;
}

// One row of cells, made afresh for every row so that no case holds the table.
void makeRow(int r, Row &row)
{
    // The same Row is reused from call to call and every cell is overwritten. For example, r = 3
    // with c = 0 gives "0000000021", ten digits padded with zeros. Columns 2, 10, 18, … (c % 8 ==
    // 2) hold a Decimal and columns 6, 14, … hold a double, so r = 3 with c = 6 gives 6.75. Date
    // cells pad the day r % 28 + 1 to two digits, so r = 30 gives day 03.
    row.resize(columnCount);
    for (int c = 0; c < columnCount; ++c) {
        switch (c % 4) {
        case 0:
            row[c] = QStringLiteral("%1").arg(r * 7 + c, 10, 10, QLatin1Char('0'));
            break;
        case 1:
            row[c] = QStringLiteral("前轮轴承总成%1").arg(r % 1000);
            break;
        case 2:
            row[c] = c % 8 == 2 ? QVariant::fromValue(Decimal(r * 100 + c, 2))
                                : QVariant(r * 0.25 + c);
            break;
        default:
            row[c] = QStringLiteral("2026-12-%1").arg(1 + r % 28, 2, 10, QLatin1Char('0'));
            break;
        }
    }
}

// Measures making the cells alone. It returns true only if every row had columnCount cells, so the
// loop's work is used.
bool runGenerateOnly(int rows)
{
    Row row;
    qsizetype touched = 0;
    for (int r = 0; r < rows; ++r) {
        makeRow(r, row);
        touched += row.size();
    }
    return touched == qsizetype(rows) * columnCount;
}

// The same cells through libxlsxwriter directly: the floor the writer is measured against.
bool runBareXlsx(int rows, const QString &path)
{
    // With constant_memory, libxlsxwriter writes each row out as it goes and needs rows in order,
    // which keeps this floor's peak low.
    lxw_workbook_options options = {};
    options.constant_memory = LXW_TRUE;
    lxw_workbook *workbook = workbook_new_opt(QFile::encodeName(path).constData(), &options);
    if (!workbook)
        return false;
    lxw_worksheet *sheet = workbook_add_worksheet(workbook, nullptr);
    lxw_format *money = workbook_add_format(workbook);
    format_set_align(money, LXW_ALIGN_RIGHT);
    format_set_num_format(money, "0.00");
    const QList<Column> columns = benchColumns();
    // The titles fill row 0, so data row r is written at r + 1.
    for (int c = 0; c < columnCount; ++c)
        worksheet_write_string(
            sheet, 0, lxw_col_t(c), columns[c].title.toUtf8().constData(), nullptr);
    Row row;
    for (int r = 0; r < rows; ++r) {
        makeRow(r, row);
        for (int c = 0; c < columnCount; ++c) {
            const QVariant &cell = row[c];
            // Number columns become doubles whether they hold a Decimal or a double. Every other
            // kind, dates included, is written as plain text.
            if (c % 4 == 2) {
                const double value = cell.metaType().id() == qMetaTypeId<Decimal>()
                    ? cell.value<Decimal>().toDouble()
                    : cell.toDouble();
                worksheet_write_number(sheet, lxw_row_t(r + 1), lxw_col_t(c), value, money);
            } else {
                worksheet_write_string(sheet, lxw_row_t(r + 1), lxw_col_t(c),
                    cell.toString().toUtf8().constData(), nullptr);
            }
        }
    }
    // Closing the workbook writes the file and frees the workbook; its result decides the case.
    return workbook_close(workbook) == LXW_NO_ERROR;
}

// Calls begin, then addRow for each row, then finish, stopping at the first failure. Only a failed
// finish prints the writer's error text.
bool runWriter(TableWriter &writer, int rows)
{
    if (!writer.begin(benchColumns()))
        return false;
    Row row;
    for (int r = 0; r < rows; ++r) {
        makeRow(r, row);
        if (!writer.addRow(row))
            return false;
    }
    if (!writer.finish()) {
        std::fprintf(stderr, "%s\n", qPrintable(writer.errorString()));
        return false;
    }
    return true;
}

// Peak memory and processor time come from getrusage where there is one; elsewhere the
// figures read 0 and only the wall clock counts.
long peakKilobytes()
{
#ifdef Q_OS_UNIX
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    // The parent divides this by 1024 to print megabytes.
    return usage.ru_maxrss; // kilobytes on Linux
#else
    return 0;
#endif
}

// Processor time of this process: steadier than the wall clock on a busy machine.
double processorSeconds()
{
#ifdef Q_OS_UNIX
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    // Adds user and system time, seconds and microseconds separately.
    return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec
        + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
#else
    return 0;
#endif
}

// Child: runs one case and prints "wall-seconds processor-seconds peak-kB bytes".
int runCase(const QString &name, int rows, const QString &folder)
{
    // Names containing "xlsx" get .xlsx and the rest get .xls. The generate case writes nothing at
    // this path.
    const QString path = folder + "/" + name + (name.contains("xlsx") ? ".xlsx" : ".xls");
    QElapsedTimer timer;
    timer.start();
    bool ok = false;
    if (name == "generate") {
        ok = runGenerateOnly(rows);
    } else if (name == "bare-xlsx") {
        ok = runBareXlsx(rows, path);
    } else if (name == "writer-xlsx") {
        XlsxTableWriter writer(path);
        ok = runWriter(writer, rows);
    } else if (name == "writer-xls") {
        XlsTableWriter writer(path);
        ok = runWriter(writer, rows);
    }
    // Timed before the failure check. A failed case prints no figures and exits with 1, which the
    // parent reports as failed.
    const double seconds = timer.nsecsElapsed() / 1e9;
    if (!ok)
        return 1;
    std::printf("%.3f %.3f %ld %lld\n", seconds, processorSeconds(), peakKilobytes(),
        QFileInfo(path).size());
    // Removed only after its size has been printed.
    QFile::remove(path);
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments();
    int rows = 100000;
    QString folder;
    QString childCase;
    // A flag given without a following value is ignored. --case is passed only by the parent to
    // its children.
    for (int i = 1; i < args.size(); ++i) {
        if (args[i] == "--rows" && i + 1 < args.size())
            rows = args[++i].toInt();
        else if (args[i] == "--folder" && i + 1 < args.size())
            folder = args[++i];
        else if (args[i] == "--case" && i + 1 < args.size())
            childCase = args[++i];
    }
    // Child mode runs one case and returns its exit code.
    if (!childCase.isEmpty())
        return runCase(childCase, rows, folder);

    // The scratch folder is used only when --folder is absent, and it is removed with its contents
    // when main returns.
    QTemporaryDir scratch;
    if (folder.isEmpty())
        folder = scratch.path();
    std::printf("%d rows x %d columns (%lld cells), files in %s\n", rows, columnCount,
        qlonglong(rows) * columnCount, qPrintable(QDir::toNativeSeparators(folder)));
    std::printf("%-12s %9s %9s %10s %10s\n", "case", "wall s", "cpu s", "peak MB", "file MB");
    QMap<QString, double> wall;
    QMap<QString, double> cpu;
    // A fresh process per case makes getrusage's peak that case's own. waitForFinished(-1) waits
    // with no time limit.
    for (const char *name : { "generate", "bare-xlsx", "writer-xlsx", "writer-xls" }) {
        QProcess child;
        child.start(app.applicationFilePath(),
            { "--case", name, "--rows", QString::number(rows), "--folder", folder });
        if (!child.waitForFinished(-1) || child.exitCode() != 0) {
            std::printf("%-12s failed: %s\n", name, child.readAllStandardError().constData());
            continue;
        }
        // The child's line must split into exactly four figures; otherwise the case is skipped
        // silently and stays out of the ratios.
        const QList<QByteArray> figures = child.readAllStandardOutput().trimmed().split(' ');
        if (figures.size() != 4)
            continue;
        wall[name] = figures[0].toDouble();
        cpu[name] = figures[1].toDouble();
        // Kilobytes divided by 1024 and bytes by 1024 × 1024 give megabytes.
        std::printf("%-12s %9.2f %9.2f %10.1f %10.1f\n", name, wall[name], cpu[name],
            figures[2].toDouble() / 1024, figures[3].toDouble() / (1024 * 1024));
    }
    // Prints only when both cases succeeded. For example, a writer-xlsx wall time of 2.6 s against
    // a bare-xlsx time of 2.0 s prints 1.30, which meets the "1.3 or less" target.
    auto ratio = [&](const char *what, const char *a, const char *b, const char *target) {
        if (wall.contains(a) && wall.contains(b))
            std::printf("%s: wall %.2f, cpu %.2f (target %s)\n", what, wall[a] / wall[b],
                cpu[a] / cpu[b], target);
    };
    ratio("writer-xlsx / bare-xlsx", "writer-xlsx", "bare-xlsx", "1.3 or less");
    ratio("writer-xls / writer-xlsx", "writer-xls", "writer-xlsx", "1.0 or less");
    return 0;
}
