#include "platform/net/echoprobe.h"

#include "platform/net/socketsupport.h"

#include <chrono>
#include <thread>

namespace net {

EchoResult runEchoTest(EchoProbe &probe, const QString &address, const EchoPlan &plan)
{
    EchoResult result;
    if (!detail::parseDottedIPv4(address) || plan.requests <= 0)
        return result;
    const std::unique_ptr<EchoChannel> channel = probe.open(address);
    if (!channel)
        return result;
    result.opened = true;

    const QByteArray payload(plan.payloadBytes, 'A');
    qint64 sum = 0;
    for (int i = 0; i < plan.requests; ++i) {
        if (const std::optional<int> roundTrip
            = channel->echo(quint16(i + 1), payload, plan.replyTimeoutMs)) {
            ++result.replies;
            sum += *roundTrip;
        }
        if (i + 1 < plan.requests && plan.pauseMs > 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(plan.pauseMs));
    }
    result.averageMs = result.replies > 0 ? int(sum / result.replies) : 1000;
    result.loss = 1.0 - double(result.replies) / plan.requests;
    result.good = result.replies >= 1 && result.averageMs <= 500 && result.loss <= 0.5;
    return result;
}

} // namespace net
