#pragma once

#include "core/connection/networktype.h"
#include "core/connection/servercheck.h"
#include "platform/net/echoprobe.h"

#include <QString>
#include <QStringList>

#include <memory>

class IniFile;
class SocketConnection;

// Server selection ("智能连接池"): before every connect, every configured server is checked
// in parallel and the broker gets the servers of one network group only: the intranet
// servers when any is reachable, else those of the client's own network operator, with
// fall-backs. Every step writes a line to the connection log.

// The hosts of the two public look-up services; what they answer only has to name the
// network operator in Chinese.
inline constexpr char kDefaultServerTypeHost[] = "whois.pconline.com.cn";
inline constexpr char kDefaultClientIpHost[] = "myip.ipip.net";

struct ServerSelectionSettings
{
    // Answers /ipJson.jsp?ip=<address>&json=true with the operator of that address, in GBK.
    LookupService serverTypeService { QString::fromLatin1(kDefaultServerTypeHost) };
    // Answers its root page with the caller's own address and operator, in UTF-8.
    LookupService clientIpService { QString::fromLatin1(kDefaultClientIpHost) };
    int totalWaitMs = 15000; // for all checks together
    int portTimeoutMs = 3000;
    int serverLookupTimeoutMs = 3000;
    int clientLookupTimeoutMs = 5000;
    net::EchoPlan echoPlan;
    // nullptr: the system's ICMP echo.
    std::shared_ptr<net::EchoProbe> echoProbe;
};

// The addresses of the chosen group in configuration order, possibly none. Reads and
// writes config through IniFile; throws only on an unexpected failure (the log or the file
// cannot be written), which makes the connect fail.
QStringList SelectServers(IniFile &config, const ServerSelectionSettings &settings = {});

// The connection's before-connect handler: runs the selection on the program's config.ini
// and refills the broker with the chosen servers in their order, each with the configured
// port; with none, logs it and shows the warning "Warning" box, so that the connect then
// fails for want of a server.
void fillBrokerBeforeConnect(
    SocketConnection &connection, const ServerSelectionSettings &settings = {});

// The client's own network type as the public service reports it; Unknown when it answers
// nothing. Logs the answer.
NetworkType lookupClientType(const LookupService &service, int timeoutMs);

// The group a client of the given type connects to, and the line that says why.
struct ServerGroupChoice
{
    QStringList servers;
    QString logLine;
};
ServerGroupChoice chooseServerGroup(NetworkType client, const QStringList &intranet,
    const QStringList &telecom, const QStringList &unicom, const QStringList &unknown);
