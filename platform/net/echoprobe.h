#pragma once

#include <QByteArray>
#include <QString>

#include <memory>
#include <optional>

// The ICMP echo test of server selection. The system's ICMP service sits behind EchoProbe so
// that tests can replace it where a loopback address cannot show the case (lost replies,
// slow replies, a failing service).
namespace net {

// One opened ICMP service toward one address, for one series of requests on one thread.
class EchoChannel
{
public:
    virtual ~EchoChannel() = default;
    // Sends one echo request carrying payload and waits up to timeoutMs for its reply. The
    // round trip in milliseconds when a reply with status 0 came from the target, else
    // nullopt. May throw when the service fails; runEchoTest passes that on.
    virtual std::optional<int> echo(quint16 sequence, const QByteArray &payload, int timeoutMs) = 0;
};

class EchoProbe
{
public:
    virtual ~EchoProbe() = default;
    // The service toward a dotted IPv4 address, or nullptr when it cannot be opened.
    virtual std::unique_ptr<EchoChannel> open(const QString &address) = 0;
};

// The system's ICMP echo: an unprivileged datagram socket where the system grants one, else
// a raw socket (which needs the right to open it), else nothing can be opened.
std::unique_ptr<EchoProbe> makeSystemEchoProbe();

// The series the server selection sends.
struct EchoPlan
{
    int requests = 4;
    int payloadBytes = 1024; // of the letter "A"
    int replyTimeoutMs = 1000;
    int pauseMs = 50; // after every request but the last
};

struct EchoResult
{
    // False when the address is no dotted IPv4 address or the service could not be opened;
    // then nothing was sent, averageMs is -1 and loss 1.0.
    bool opened = false;
    int replies = 0;
    // The integer mean round trip of the replies; 1000 when no reply came; -1 when not opened.
    int averageMs = -1;
    double loss = 1.0; // 1 - replies / requests
    // At least one reply, a mean of 500 ms at most and at most half the requests lost.
    bool good = false;
};

// Runs the series against address. Exceptions of the channel reach the caller.
EchoResult runEchoTest(EchoProbe &probe, const QString &address, const EchoPlan &plan = {});

} // namespace net
