#include "core/connection/servercheck.h"

#include "core/services/logfiles.h"
#include "platform/net/httpclient.h"
#include "platform/net/tcpprobe.h"
#include "platform/text/gbk.h"
#include "platform/text/trim.h"

#include <QUrlQuery>

#include <chrono>
#include <thread>

const QByteArray kLookupUserAgent = QByteArrayLiteral(
    "Mozilla/5.0 (Windows NT 10.0; Win64; x64) AppleWebKit/537.36 (KHTML, like Gecko) "
    "Chrome/138.0.0.0 Safari/537.36");

ServerCheckRecord::ServerCheckRecord(ServerInfo initial)
    : m_info(std::move(initial))
{ }

ServerInfo ServerCheckRecord::current() const
{
    std::lock_guard lock(m_mutex);
    return m_info;
}

ServerInfo ServerCheckRecord::take()
{
    std::lock_guard lock(m_mutex);
    m_taken = true;
    return m_info;
}

void ServerCheckRecord::publishReachable(bool reachable)
{
    std::lock_guard lock(m_mutex);
    if (!m_taken)
        m_info.reachable = reachable;
}

void ServerCheckRecord::publishNetworkType(NetworkType type)
{
    std::lock_guard lock(m_mutex);
    if (!m_taken)
        m_info.networkType = type;
}

void ServerCheckRecord::publishResult(bool reachable, const QString &status)
{
    // Both at once, so that nobody sees a poor echo result on a server still reachable.
    std::lock_guard lock(m_mutex);
    m_statusPublished = true;
    if (!m_taken) {
        m_info.reachable = reachable;
        m_info.status = status;
    }
}

void ServerCheckRecord::publishFailure(const QString &status)
{
    std::lock_guard lock(m_mutex);
    if (m_statusPublished)
        return;
    m_statusPublished = true;
    if (!m_taken)
        m_info.status = status;
}

void ServerCheckBatch::checkStarted()
{
    std::lock_guard lock(m_mutex);
    ++m_running;
}

void ServerCheckBatch::checkEnded()
{
    {
        std::lock_guard lock(m_mutex);
        --m_running;
    }
    m_ended.notify_all();
}

bool ServerCheckBatch::waitForAll(int timeoutMs)
{
    std::unique_lock lock(m_mutex);
    return m_ended.wait_for(
        lock, std::chrono::milliseconds(timeoutMs), [this] { return m_running <= 0; });
}

QString echoStatus(const net::EchoResult &result)
{
    const QString blocked = QStringLiteral("Ping失败(可能被禁止)");
    if (result.averageMs == -1)
        return blocked;
    const QString values = QStringLiteral("Ping: ") + QString::number(result.averageMs)
        + QStringLiteral("ms, Loss: ") + QString::number(result.loss * 100, 'f', 0)
        + QLatin1Char('%');
    if (result.good)
        return values;
    if (result.loss < 0.99)
        return values + QStringLiteral(" (质量不佳)");
    return blocked;
}

NetworkType lookupServerType(const QString &address, const LookupService &service, int timeoutMs)
{
    if (isPrivateAddress(address))
        return NetworkType::Intranet;

    QUrlQuery query;
    query.addQueryItem(QStringLiteral("ip"), address);
    query.addQueryItem(QStringLiteral("json"), QStringLiteral("true"));
    net::HttpRequest request;
    request.url
        = net::makeHttpUrl(service.host, QStringLiteral("/ipJson.jsp"), service.port, query);
    request.userAgent = kLookupUserAgent;
    request.headers.append(
        { QByteArrayLiteral("Accept-Charset"), QByteArrayLiteral("gbk, *;q=0.5") });
    request.connectTimeoutMs = timeoutMs;
    request.readTimeoutMs = timeoutMs;
    // A service that trickles its answer must not hold the check past its time either.
    request.totalTimeoutMs = 2 * timeoutMs;
    request.maxBodyBytes = kLookupBodyLimit;

    QString body;
    if (!service.host.isEmpty()) {
        const net::HttpResponse response = net::httpGet(request);
        if (response.result.ok())
            body = text::fromGbk(response.body);
    }
    WriteLog(address + QLatin1Char(':') + logfiles::untrustedText(text::Trim(body)));
    return networkTypeFromOperatorText(body);
}

void runServerCheck(
    ServerCheckRecord &record, const ServerCheckSettings &settings, net::EchoProbe &probe)
{
    try {
        const ServerInfo start = record.current();
        bool reachable = false;
        record.publishReachable(reachable);
        reachable = net::tcpPortOpen(start.address, quint16(start.port), settings.portTimeoutMs);
        record.publishReachable(reachable);

        if (start.networkType == NetworkType::Unknown)
            record.publishNetworkType(lookupServerType(
                start.address, settings.serverTypeService, settings.lookupTimeoutMs));

        QString status;
        try {
            status = echoStatus(net::runEchoTest(probe, start.address, settings.echoPlan));
        } catch (...) {
            status = QStringLiteral("Ping检测异常");
        }
        // A server that answers echoes badly is refused even when its port is open.
        if (status.contains(QStringLiteral("质量不佳")))
            reachable = false;
        record.publishResult(reachable, status);
    } catch (const std::exception &error) {
        record.publishFailure(
            QStringLiteral("线程异常[") + QString::fromUtf8(error.what()) + QLatin1Char(']'));
    } catch (...) {
        record.publishFailure(QStringLiteral("线程异常[unknown error]"));
    }
}

void startServerCheck(std::shared_ptr<ServerCheckRecord> record,
    std::shared_ptr<ServerCheckBatch> batch, const ServerCheckSettings &settings,
    std::shared_ptr<net::EchoProbe> probe)
{
    batch->checkStarted();
    try {
        std::thread([record, batch, settings, probe] {
            runServerCheck(*record, settings, *probe);
            batch->checkEnded();
        }).detach();
    } catch (...) {
        batch->checkEnded();
        throw;
    }
}
