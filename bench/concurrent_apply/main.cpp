// Soak benchmark of concurrent applies (not a test): one appserver in process, with appserver's
// heap settings, on an ephemeral loopback port over a fresh database, and N clients (default
// 32, any number), each on a thread and a connection of its own. Every client owns the cssz rows
// whose code starts with its prefix and, until the time is up, opens them and applies one
// change: an update of one column with the values as fetched, an insert or a delete. Afterwards
// each client's rows in the database must equal what it last applied. Prints throughput, the
// apply latency (p50, p99, max), errors and lost updates, and exits non-zero on any error or
// lost update.
//
//   bench_concurrent_apply [--seconds N] [--clients N]
#include "platform/remote/socketconnection.h"
#include "server/core/appserver.h"
#include "server/core/heapsettings.h"
#include "server/methods/servermethods.h"
#include "server/sql/schema.h"
#include "server/sql/sqlengine.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QMap>
#include <QMutex>
#include <QTemporaryDir>

#include <algorithm>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <latch>
#include <thread>
#include <vector>

namespace {

const QString kProvider = QStringLiteral("DSP_tmp");
const QString kSelect = QStringLiteral("select bh, mc from cssz where bh like :prefix order by bh");
constexpr int kRowsPerClient = 4;
constexpr int kMessagesShown = 5;

using Clock = std::chrono::steady_clock;
using Rows = QMap<QString, QString>; // code -> value

QString prefixOf(int client)
{
    return QStringLiteral("c%1-").arg(client, 2, 10, QLatin1Char('0'));
}

Rows rowsOf(const DataPacket &packet)
{
    Rows rows;
    const int code = packet.fieldIndex(QStringLiteral("bh"));
    const int value = packet.fieldIndex(QStringLiteral("mc"));
    for (const PacketRow &row : packet.rows)
        rows.insert(row.values.value(code).toString(), row.values.value(value).toString());
    return rows;
}

class Messages
{
public:
    void add(const QString &text)
    {
        QMutexLocker locker(&m_mutex);
        if (m_texts.size() < kMessagesShown)
            m_texts.append(text);
    }
    QStringList texts() const
    {
        QMutexLocker locker(&m_mutex);
        return m_texts;
    }

private:
    mutable QMutex m_mutex;
    QStringList m_texts;
};

struct Client
{
    int index = 0;
    Rows applied; // what this client last applied, row by row
    int nextCode = 0; // the number of the next row it inserts
    qint64 applies = 0;
    qint64 errors = 0;
    std::vector<double> latencies; // of each apply, in milliseconds
    bool uncertain = false; // an apply failed in a way that leaves its outcome unknown
};

// One change of the client's rows, chosen by turn: an update of the first row's value, an
// insert of a new row, a delete of the oldest row (while there are more rows than at the start).
ApplyRequest nextChange(Client &client, const DataPacket &fetched, qint64 turn, Rows &expected)
{
    const QString prefix = prefixOf(client.index);
    ApplyRequest request { kProvider, kSelect,
        { Param { QStringLiteral("prefix"), prefix + QLatin1Char('%') } }, {} };
    request.delta.fields = fetched.fields;
    const int code = fetched.fieldIndex(QStringLiteral("bh"));
    const int value = fetched.fieldIndex(QStringLiteral("mc"));
    expected = client.applied;
    const int kind = int(turn % 3);
    if (kind == 1 || fetched.rows.isEmpty()) {
        QVariantList values(fetched.fields.size());
        values[code] = prefix + QString::number(client.nextCode);
        values[value] = QStringLiteral("new %1").arg(turn);
        request.delta.rows = { PacketRow { RowState::Inserted, values, {} } };
        expected.insert(values[code].toString(), values[value].toString());
    } else if (kind == 2 && fetched.rows.size() > kRowsPerClient) {
        const PacketRow &oldest = fetched.rows.first();
        request.delta.rows = { PacketRow { RowState::Deleted, oldest.values, {} } };
        expected.remove(oldest.values[code].toString());
    } else {
        const PacketRow &row = fetched.rows[int(turn / 3) % fetched.rows.size()];
        // The original is what this client last applied, not what it just fetched: an update
        // lost earlier then shows as a refused apply instead of being written over.
        PacketRow changed { RowState::Modified, row.values, row.values };
        changed.original[value] = client.applied.value(row.values[code].toString());
        changed.values[value] = QStringLiteral("set %1").arg(turn);
        request.delta.rows = { changed };
        expected.insert(row.values[code].toString(), changed.values[value].toString());
    }
    return request;
}

void runClient(
    Client &client, quint16 port, Clock::time_point deadline, std::latch &ready, Messages &messages)
{
    SocketConnection connection;
    connection.setReadTimeout(60000);
    connection.broker().addServer(QStringLiteral("127.0.0.1"), port);
    const Params params { Param { QStringLiteral("prefix"), prefixOf(client.index) + '%' } };
    try {
        connection.connectToServer();
    } catch (const std::exception &error) {
        ++client.errors;
        client.uncertain = true;
        messages.add(QStringLiteral("client %1: %2").arg(client.index).arg(error.what()));
        ready.count_down();
        return;
    }
    ready.arrive_and_wait();
    for (qint64 turn = 0; Clock::now() < deadline; ++turn) {
        try {
            const DataPacket fetched = connection.open(kProvider, kSelect, params);
            Rows expected;
            const ApplyRequest request = nextChange(client, fetched, turn, expected);
            const bool inserting = request.delta.rows[0].state == RowState::Inserted;
            const auto sent = Clock::now();
            const ApplyResult result = connection.apply({ request }, 0);
            client.latencies.push_back(
                std::chrono::duration<double, std::milli>(Clock::now() - sent).count());
            ++client.applies;
            if (result.errorCount > 0) {
                // Rolled back whole (no errors allowed), so the rows are as before.
                ++client.errors;
                messages.add(QStringLiteral("client %1: %2")
                                 .arg(client.index)
                                 .arg(result.errors.value(0).message));
                continue;
            }
            client.applied = expected;
            if (inserting)
                ++client.nextCode;
        } catch (const std::exception &error) {
            // The apply may or may not have reached the database: this client stops here.
            ++client.errors;
            client.uncertain = true;
            messages.add(QStringLiteral("client %1: %2").arg(client.index).arg(error.what()));
            return;
        }
    }
}

// Rows of the client that differ from what it last applied: missing, extra or changed.
int lostUpdates(const Client &client, const Rows &stored)
{
    int lost = 0;
    for (auto it = client.applied.cbegin(); it != client.applied.cend(); ++it)
        if (stored.value(it.key(), QStringLiteral("\x01")) != it.value())
            ++lost;
    for (auto it = stored.cbegin(); it != stored.cend(); ++it)
        if (!client.applied.contains(it.key()))
            ++lost;
    return lost;
}

// The value below which the given share of the sorted values lies (nearest rank); 0 without any.
double percentile(const std::vector<double> &sorted, double share)
{
    if (sorted.empty())
        return 0;
    const auto rank = size_t(std::ceil(share * double(sorted.size())));
    return sorted[std::clamp<size_t>(rank, 1, sorted.size()) - 1];
}

} // namespace

int main(int argc, char **argv)
{
    useServerHeapSettings();
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    const QCommandLineOption secondsOption(QStringLiteral("seconds"),
        QStringLiteral("How long the clients apply."), QStringLiteral("N"), QStringLiteral("30"));
    const QCommandLineOption clientsOption(QStringLiteral("clients"),
        QStringLiteral("Clients at once."), QStringLiteral("N"), QStringLiteral("32"));
    parser.addOptions({ secondsOption, clientsOption });
    parser.addHelpOption();
    parser.process(app);
    const int seconds = qBound(1, parser.value(secondsOption).toInt(), 3600);
    const int clientCount = qMax(1, parser.value(clientsOption).toInt());

    QTemporaryDir folder;
    if (!folder.isValid()) {
        std::fprintf(stderr, "no temporary folder: %s\n", qUtf8Printable(folder.errorString()));
        return 1;
    }
    const QString databaseFile = QDir(folder.path()).filePath(QStringLiteral("soak.db"));

    std::vector<Client> clients(static_cast<size_t>(clientCount));
    ProcedureRegistry procedures;
    MethodRegistry methods;
    registerServerMethods(methods, procedures);
    std::unique_ptr<AppServer> server;
    try {
        initializeDatabase(databaseFile, false);
        SqlEngine seeding(databaseFile, procedures);
        for (int c = 0; c < clientCount; ++c) {
            Client &client = clients[size_t(c)];
            client.index = c;
            for (; client.nextCode < kRowsPerClient; ++client.nextCode) {
                const QString code = prefixOf(c) + QString::number(client.nextCode);
                const QString value = QStringLiteral("start");
                seeding.nativeExecute(
                    QStringLiteral("insert into cssz (bh, mc) values (?, ?)"), { code, value });
                client.applied.insert(code, value);
            }
        }
        AppServer::Options options;
        options.address = QStringLiteral("127.0.0.1");
        options.port = 0;
        options.databaseFile = databaseFile;
        options.maxConnections = std::max(options.maxConnections, clientCount);
        options.logSink = [](const QString &) {}; // the figures, not the log, are the output
        server = std::make_unique<AppServer>(options, dataModuleProviders(), methods, procedures);
        server->start();
    } catch (const std::exception &error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 1;
    }

    Messages messages;
    std::latch ready(clientCount + 1);
    const auto started = Clock::now();
    const auto deadline = started + std::chrono::seconds(seconds);
    std::vector<std::thread> threads;
    threads.reserve(size_t(clientCount));
    for (Client &client : clients)
        threads.emplace_back([&client, &server, deadline, &ready, &messages] {
            runClient(client, server->port(), deadline, ready, messages);
        });
    ready.arrive_and_wait();
    const auto running = Clock::now();
    for (std::thread &thread : threads)
        thread.join();
    const double elapsed = std::chrono::duration<double>(Clock::now() - running).count();
    server->stop();

    qint64 applies = 0;
    qint64 errors = 0;
    qint64 lost = 0;
    int unchecked = 0;
    std::vector<double> latencies;
    try {
        SqlEngine engine(databaseFile, procedures);
        for (const Client &client : clients) {
            applies += client.applies;
            errors += client.errors;
            latencies.insert(latencies.end(), client.latencies.begin(), client.latencies.end());
            if (client.uncertain) {
                ++unchecked;
                continue;
            }
            const Rows stored = rowsOf(
                engine.nativeQuery(QStringLiteral("select bh, mc from cssz where bh like ?"),
                    { prefixOf(client.index) + '%' }));
            lost += lostUpdates(client, stored);
        }
    } catch (const std::exception &error) {
        std::fprintf(stderr, "checking the rows failed: %s\n", error.what());
        return 1;
    }

    std::printf("clients:         %d\n", clientCount);
    std::printf("seconds:         %.1f\n", elapsed);
    std::printf("applies:         %lld\n", applies);
    std::printf("applies/second:  %.1f\n", elapsed > 0 ? double(applies) / elapsed : 0.0);
    std::sort(latencies.begin(), latencies.end());
    std::printf("apply latency:   p50 %.1f ms, p99 %.1f ms, max %.1f ms\n",
        percentile(latencies, 0.50), percentile(latencies, 0.99),
        latencies.empty() ? 0.0 : latencies.back());
    std::printf("errors:          %lld\n", errors);
    std::printf("lost updates:    %lld\n", lost);
    if (unchecked > 0)
        std::printf("clients not checked (stopped by a failed request): %d\n", unchecked);
    for (const QString &text : messages.texts())
        std::printf("  %s\n", qUtf8Printable(text));
    return errors == 0 && lost == 0 ? 0 : 1;
}
