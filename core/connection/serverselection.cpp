#include "core/connection/serverselection.h"

#include "core/connection/clientconfig.h"
#include "core/connection/serverinfo.h"
#include "core/services/logfiles.h"
#include "platform/dialogs/dialogs.h"
#include "platform/ini/inifile.h"
#include "platform/net/httpclient.h"
#include "platform/remote/socketconnection.h"

#include <array>

namespace {

QString utf8(const char *text)
{
    return QString::fromUtf8(text);
}

void logServerResult(const ServerInfo &server)
{
    const QString typeName = networkTypeName(server.networkType);
    if (server.reachable && server.status.contains(utf8("Ping失败")))
        WriteLog(utf8("√ 服务器 [%1] 可用。状态: [%2, 但端口可达], 类型: %3")
                     .arg(server.address, server.status, typeName));
    else if (server.reachable)
        WriteLog(utf8("√ 服务器 [%1] 可用。质量: [%2], 类型: %3")
                     .arg(server.address, server.status, typeName));
    else if (server.status.contains(utf8("质量不佳")))
        WriteLog(utf8("× 服务器 [%1] 被拒绝。原因: [%2]").arg(server.address, server.status));
    else
        WriteLog(utf8("× 服务器 [%1] 不可达。状态: [%2, 且端口不通]")
                     .arg(server.address, server.status));
}

// Steps 9 and 10 of the selection: what the client is, cached in config.ini.
NetworkType clientType(
    IniFile &config, bool intranetReachable, const ServerSelectionSettings &settings)
{
    WriteLog(utf8("正在检测客户端网络环境..."));
    if (intranetReachable) {
        WriteLog(
            utf8("有可用的内网服务器，则优先将客户端判断为内网环境，并记录客户端类型为内网环境。"));
        clientconfig::setClientNetworkType(config, networkTypeName(NetworkType::Intranet));
    } else if (networkTypeFromName(clientconfig::clientNetworkType(config))
        == NetworkType::Intranet) {
        WriteLog(utf8("当前没有内网连接池，但是之前记录的是内网用户,清空客户端类型。"));
        clientconfig::setClientNetworkType(config, QString());
    }

    NetworkType type = networkTypeFromName(clientconfig::clientNetworkType(config));
    if (type == NetworkType::Unknown) {
        type = lookupClientType(settings.clientIpService, settings.clientLookupTimeoutMs);
        if (type != NetworkType::Unknown)
            clientconfig::setClientNetworkType(config, networkTypeName(type));
    }
    WriteLog(utf8("客户端网络类型: ") + networkTypeName(type));
    return type;
}

} // namespace

NetworkType lookupClientType(const LookupService &service, int timeoutMs)
{
    net::HttpRequest request;
    request.url = net::makeHttpUrl(service.host, QStringLiteral("/"), service.port);
    request.userAgent = kLookupUserAgent;
    request.connectTimeoutMs = timeoutMs;
    request.readTimeoutMs = timeoutMs;
    // This runs on the caller's thread, which must not wait on a trickling answer for long.
    request.totalTimeoutMs = 2 * timeoutMs;
    request.maxBodyBytes = kLookupBodyLimit;

    QString body;
    if (!service.host.isEmpty()) {
        const net::HttpResponse response = net::httpGet(request);
        if (response.result.ok())
            body = QString::fromUtf8(response.body);
    }
    WriteLog(utf8("获取客户端IP信息:") + logfiles::untrustedText(body));
    return networkTypeFromOperatorText(body);
}

ServerGroupChoice chooseServerGroup(NetworkType client, const QStringList &intranet,
    const QStringList &telecom, const QStringList &unicom, const QStringList &unknown)
{
    struct Option
    {
        const QStringList &servers;
        const char *line;
    };
    auto firstOf = [](std::initializer_list<Option> options, const char *none) {
        for (const Option &option : options) {
            if (!option.servers.isEmpty())
                return ServerGroupChoice { option.servers, utf8(option.line) };
        }
        return ServerGroupChoice { {}, utf8(none) };
    };

    switch (client) {
    case NetworkType::Intranet:
        // A client is Intranet only while an intranet server is reachable, so this group is
        // never empty.
        return firstOf({ { intranet, "内网用户优选内网服务器。" } }, "内网用户优选内网服务器。");
    case NetworkType::Unicom:
        return firstOf({ { unicom, "网通/联通用户优选网通/联通服务器。" },
                           { telecom, "无可用网通/联通服务器, 备用选择电信服务器。" },
                           { unknown, "网通/联通备选未知类型服务器。" } },
            "客户端为网通/联通, 但无任何可用公网服务器。");
    case NetworkType::Telecom:
    case NetworkType::Unknown:
        break;
    }
    return firstOf({ { telecom, "电信用户优选电信服务器。" },
                       { unicom, "无可用电信服务器, 备用选择网通/联通服务器。" },
                       { unknown, "无可用电信服务器, 备选未知类型服务器。" } },
        "无任何可用公网服务器。");
}

QStringList SelectServers(IniFile &config, const ServerSelectionSettings &settings)
{
    WriteLog(utf8("开始初始化智能连接池..."));
    const int port = clientconfig::serverPort(config);

    std::array<std::shared_ptr<ServerCheckRecord>, clientconfig::kServerSlots> records;
    for (int slot = 1; slot <= clientconfig::kServerSlots; ++slot) {
        const QString address = clientconfig::serverAddress(config, slot);
        if (address.isEmpty())
            continue;
        ServerInfo server;
        server.address = address;
        server.port = port;
        server.networkType = clientconfig::cachedServerType(config, address);
        records[slot - 1] = std::make_shared<ServerCheckRecord>(server);
    }

    WriteLog(utf8("开始并行检测服务器状态及质量..."));
    ServerCheckSettings checkSettings;
    checkSettings.serverTypeService = settings.serverTypeService;
    checkSettings.portTimeoutMs = settings.portTimeoutMs;
    checkSettings.lookupTimeoutMs = settings.serverLookupTimeoutMs;
    checkSettings.echoPlan = settings.echoPlan;
    std::shared_ptr<net::EchoProbe> probe = settings.echoProbe;
    if (!probe)
        probe = net::makeSystemEchoProbe();
    // The checks use libcurl on their own threads; it must be set up here first.
    net::initializeNetwork();

    auto batch = std::make_shared<ServerCheckBatch>();
    int started = 0;
    for (const auto &record : records) {
        if (record) {
            startServerCheck(record, batch, checkSettings, probe);
            ++started;
        }
    }
    if (started > 0) {
        WriteLog(utf8("等待 ") + QString::number(started) + utf8(" 个服务器检测任务完成..."));
        batch->waitForAll(settings.totalWaitMs);
        WriteLog(utf8("所有服务器检测完成。"));
    }

    clientconfig::eraseServerTypes(config);
    QStringList intranet, telecom, unicom, unknown;
    for (const auto &record : records) {
        if (!record)
            continue;
        // A check still running is taken as far as it got; what it publishes later is lost.
        const ServerInfo server = record->take();
        if (server.networkType != NetworkType::Unknown
            && clientconfig::canCacheServerType(server.address))
            clientconfig::cacheServerType(config, server.address, server.networkType);
        logServerResult(server);
        if (!server.reachable)
            continue;
        switch (server.networkType) {
        case NetworkType::Intranet:
            intranet << server.address;
            break;
        case NetworkType::Telecom:
            telecom << server.address;
            break;
        case NetworkType::Unicom:
            unicom << server.address;
            break;
        case NetworkType::Unknown:
            unknown << server.address;
            break;
        }
    }

    const NetworkType client = clientType(config, !intranet.isEmpty(), settings);
    WriteLog(utf8("根据客户端网络类型智能选择服务器..."));
    const ServerGroupChoice choice = chooseServerGroup(client, intranet, telecom, unicom, unknown);
    WriteLog(choice.logLine);
    return choice.servers;
}

void fillBrokerBeforeConnect(SocketConnection &connection, const ServerSelectionSettings &settings)
{
    IniFile config = clientconfig::open();
    const QStringList servers = SelectServers(config, settings);
    ObjectBroker &broker = connection.broker();
    broker.clear();
    if (servers.isEmpty()) {
        WriteLog(utf8("警告: 未找到任何可用的服务器!"));
        Dialogs::warning(
            QStringLiteral("Warning"), utf8("所有服务器均无法正常连接，请检查网络或联系管理员！"));
        return;
    }
    const int port = clientconfig::serverPort(config);
    WriteLog(
        utf8("正在将 ") + QString::number(servers.size()) + utf8(" 个最优服务器加入连接池..."));
    for (const QString &address : servers) {
        broker.addServer(address, quint16(port));
        WriteLog(utf8(" -> 已添加: ") + address);
    }
    WriteLog(utf8("连接池准备完毕。"));
    // The broker always hands out its servers in random order, which is the load balancing
    // the connection asks of it.
}
