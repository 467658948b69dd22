// appserver: the stand-in application server.
//
//   appserver [--listen ADDR] [--port N] [--db FILE] [--log FILE] [--init] [--generate-claims N]
//
// Serves the database FILE (default: appserver.db beside the executable) on ADDR:N (default
// 127.0.0.1:211) until SIGINT or SIGTERM. --init creates the schema and loads the demo data
// first; --generate-claims adds N generated claims for benchmarks.
#include "server/core/appserver.h"
#include "server/methods/servermethods.h"
#include "server/sql/claimgenerator.h"
#include "server/sql/schema.h"
#include "server/sql/sqlengine.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QSocketNotifier>

#include <csignal>
#include <cstdio>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif
#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace {

#ifdef Q_OS_UNIX
int g_signalPipe[2] = { -1, -1 };

void onSignal(int)
{
    const char byte = 1;
    [[maybe_unused]] const auto written = ::write(g_signalPipe[1], &byte, 1);
}

// Quits the event loop on SIGINT or SIGTERM. The handler only writes to a pipe; the loop does
// the rest, since almost nothing is safe inside a signal handler.
void quitOnSignals(QCoreApplication &app)
{
    if (::pipe(g_signalPipe) != 0)
        return;
    auto *notifier = new QSocketNotifier(g_signalPipe[0], QSocketNotifier::Read, &app);
    QObject::connect(notifier, &QSocketNotifier::activated, &app, &QCoreApplication::quit);
    std::signal(SIGINT, onSignal);
    std::signal(SIGTERM, onSignal);
}
#else
void quitOnSignals(QCoreApplication &) { }
#endif

int fail(const QString &message)
{
    std::fprintf(stderr, "appserver: %s\n", qUtf8Printable(message));
    return 1;
}

} // namespace

int main(int argc, char **argv)
{
#ifdef __GLIBC__
    // Each connection builds its results on its own thread, whose heap glibc would otherwise
    // hand back to the system after every request and fault in again for the next one; that
    // made a query several times slower than the same query on the main thread.
    mallopt(M_TOP_PAD, 64 * 1024 * 1024);
    mallopt(M_TRIM_THRESHOLD, 256 * 1024 * 1024);
#endif
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("appserver"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Stand-in application server"));
    parser.addHelpOption();
    const QCommandLineOption listen(QStringLiteral("listen"),
        QStringLiteral("Address to listen on."), QStringLiteral("ADDR"),
        QStringLiteral("127.0.0.1"));
    const QCommandLineOption port(QStringLiteral("port"), QStringLiteral("Port to listen on."),
        QStringLiteral("N"), QStringLiteral("211"));
    const QCommandLineOption db(
        QStringLiteral("db"), QStringLiteral("Database file."), QStringLiteral("FILE"));
    const QCommandLineOption log(QStringLiteral("log"),
        QStringLiteral("Log file (default stderr)."), QStringLiteral("FILE"));
    const QCommandLineOption init(
        QStringLiteral("init"), QStringLiteral("Create the schema and load the demo data."));
    const QCommandLineOption generate(QStringLiteral("generate-claims"),
        QStringLiteral("Add N generated claims."), QStringLiteral("N"));
    parser.addOptions({ listen, port, db, log, init, generate });
    parser.process(app);

    const QString databaseFile = parser.isSet(db)
        ? parser.value(db)
        : QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("appserver.db"));
    bool portOk = false;
    const uint portNumber = parser.value(port).toUInt(&portOk);
    if (!portOk || portNumber > 65535)
        return fail(QStringLiteral("not a port: %1").arg(parser.value(port)));
    int claimCount = 0;
    if (parser.isSet(generate)) {
        bool countOk = false;
        claimCount = parser.value(generate).toInt(&countOk);
        if (!countOk || claimCount < 0)
            return fail(QStringLiteral("not a claim count: %1").arg(parser.value(generate)));
    }

    MethodRegistry methods;
    ProcedureRegistry procedures;
    registerServerMethods(methods, procedures);

    try {
        if (parser.isSet(init))
            initializeDatabase(databaseFile, true);
        if (claimCount > 0) {
            SqlEngine engine(databaseFile, procedures);
            generateClaims(engine, claimCount);
        }
    } catch (const std::exception &error) {
        return fail(QString::fromUtf8(error.what()));
    }
    AppServer::Options options;
    options.address = parser.value(listen);
    options.port = quint16(portNumber);
    options.databaseFile = databaseFile;
    options.logFile = parser.value(log);
    AppServer server(options, dataModuleProviders(), methods, procedures);
    try {
        server.start();
    } catch (const std::exception &error) {
        return fail(QString::fromUtf8(error.what()));
    }
    quitOnSignals(app);
    const int status = app.exec();
    server.stop();
    return status;
}
