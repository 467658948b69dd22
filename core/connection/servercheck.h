#pragma once

#include "core/connection/serverinfo.h"
#include "platform/net/echoprobe.h"

#include <QByteArray>
#include <QString>

#include <condition_variable>
#include <memory>
#include <mutex>

// The check of one configured server, run on a thread of its own: the port test, the
// network-type look-up when the type is not known yet, and the echo test.

// A public service that server selection asks over plain HTTP.
struct LookupService
{
    QString host; // empty: no request is made, as if the service did not answer
    quint16 port = 80;
};

// The user agent both look-ups send.
extern const QByteArray kLookupUserAgent;
// An operator's name is a few words; a longer answer counts as no answer.
inline constexpr qint64 kLookupBodyLimit = 64 * 1024;

struct ServerCheckSettings
{
    LookupService serverTypeService; // answers /ipJson.jsp?ip=<address>&json=true in GBK
    int portTimeoutMs = 3000;
    int lookupTimeoutMs = 3000;
    net::EchoPlan echoPlan;
};

// One check's result, shared by the selection and the check thread so that neither can
// outlive it. The thread publishes each field as soon as it is known; the selection takes
// the result once, after which whatever the thread publishes is discarded.
class ServerCheckRecord
{
public:
    explicit ServerCheckRecord(ServerInfo initial);

    ServerInfo current() const;
    // The result as published so far; later publications are dropped.
    ServerInfo take();

    void publishReachable(bool reachable);
    void publishNetworkType(NetworkType type);
    void publishResult(bool reachable, const QString &status);
    // For a check that failed before it published its status.
    void publishFailure(const QString &status);

private:
    mutable std::mutex m_mutex;
    ServerInfo m_info;
    bool m_statusPublished = false;
    bool m_taken = false;
};

// The checks of one selection: the selection waits until all have ended or its time is up.
class ServerCheckBatch
{
public:
    void checkStarted();
    void checkEnded();
    // True when every started check ended within timeoutMs.
    bool waitForAll(int timeoutMs);

private:
    std::mutex m_mutex;
    std::condition_variable m_ended;
    int m_running = 0;
};

// The status text of an echo result.
QString echoStatus(const net::EchoResult &result);

// The network type of a server: Intranet for a private address without a request, else
// what the look-up service answers (Unknown when it answers nothing). Logs the answer.
NetworkType lookupServerType(const QString &address, const LookupService &service, int timeoutMs);

// The body of a check thread; never throws.
void runServerCheck(
    ServerCheckRecord &record, const ServerCheckSettings &settings, net::EchoProbe &probe);

// Starts runServerCheck on a thread of its own that holds its share of the record, the
// batch and the probe, and ends it on its own.
void startServerCheck(std::shared_ptr<ServerCheckRecord> record,
    std::shared_ptr<ServerCheckBatch> batch, const ServerCheckSettings &settings,
    std::shared_ptr<net::EchoProbe> probe);
