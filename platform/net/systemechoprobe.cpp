#include "platform/net/echoprobe.h"

#include "platform/net/socketsupport.h"

#ifndef _WIN32
#include <arpa/inet.h>
#include <cerrno>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>
#endif

#include <atomic>
#include <chrono>
#include <cstring>

namespace net {

namespace {

#ifdef _WIN32

// The system's ICMP helper library is not wired up here; the selection then judges a server
// by its port alone, as it does wherever the service cannot be opened.
class SystemEchoProbe : public EchoProbe
{
public:
    std::unique_ptr<EchoChannel> open(const QString &) override { return nullptr; }
};

#else

constexpr std::uint8_t kEchoRequest = 8;
constexpr std::uint8_t kEchoReply = 0;
constexpr int kIcmpHeaderBytes = 8;

std::uint16_t checksum(const unsigned char *data, size_t size)
{
    std::uint32_t sum = 0;
    for (size_t i = 0; i + 1 < size; i += 2)
        sum += std::uint32_t(data[i] << 8 | data[i + 1]);
    if (size % 2 != 0)
        sum += std::uint32_t(data[size - 1] << 8);
    while (sum >> 16)
        sum = (sum & 0xffff) + (sum >> 16);
    return std::uint16_t(~sum);
}

std::uint16_t nextIdentifier()
{
    static std::atomic<std::uint16_t> counter { std::uint16_t(::getpid()) };
    return counter.fetch_add(1);
}

class SocketChannel : public EchoChannel
{
public:
    SocketChannel(int fd, bool raw, std::uint32_t target)
        : m_fd(fd)
        , m_raw(raw)
        , m_target(target)
        , m_identifier(nextIdentifier())
    { }
    ~SocketChannel() override { ::close(m_fd); }

    std::optional<int> echo(quint16 sequence, const QByteArray &payload, int timeoutMs) override
    {
        QByteArray packet(kIcmpHeaderBytes, '\0');
        packet += payload;
        auto *bytes = reinterpret_cast<unsigned char *>(packet.data());
        bytes[0] = kEchoRequest;
        bytes[4] = std::uint8_t(m_identifier >> 8);
        bytes[5] = std::uint8_t(m_identifier);
        bytes[6] = std::uint8_t(sequence >> 8);
        bytes[7] = std::uint8_t(sequence);
        const std::uint16_t sum = checksum(bytes, size_t(packet.size()));
        bytes[2] = std::uint8_t(sum >> 8);
        bytes[3] = std::uint8_t(sum);

        sockaddr_in to {};
        to.sin_family = AF_INET;
        to.sin_addr.s_addr = m_target;
        using Clock = std::chrono::steady_clock;
        const auto sent = Clock::now();
        if (::sendto(m_fd, packet.constData(), size_t(packet.size()), 0,
                reinterpret_cast<sockaddr *>(&to), sizeof to)
            != packet.size())
            return std::nullopt;

        const auto deadline = sent + std::chrono::milliseconds(timeoutMs);
        unsigned char reply[2048];
        while (true) {
            const auto left
                = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now())
                      .count();
            if (left <= 0)
                return std::nullopt;
            pollfd waiting { m_fd, POLLIN, 0 };
            const int ready = ::poll(&waiting, 1, int(left));
            if (ready < 0 && errno == EINTR)
                continue;
            if (ready <= 0)
                return std::nullopt;
            sockaddr_in from {};
            socklen_t fromLength = sizeof from;
            const ssize_t got = ::recvfrom(
                m_fd, reply, sizeof reply, 0, reinterpret_cast<sockaddr *>(&from), &fromLength);
            if (got < 0)
                continue;
            if (from.sin_addr.s_addr != m_target)
                continue;
            if (isOurReply(reply, size_t(got), sequence))
                return int(
                    std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - sent)
                        .count());
        }
    }

private:
    bool isOurReply(const unsigned char *data, size_t size, quint16 sequence) const
    {
        size_t offset = 0;
        if (m_raw) {
            // A raw socket hands over the IP header too, and every ICMP packet of the host.
            if (size < 20)
                return false;
            offset = size_t(data[0] & 0x0f) * 4;
        }
        if (size < offset + kIcmpHeaderBytes)
            return false;
        const unsigned char *icmp = data + offset;
        if (icmp[0] != kEchoReply || icmp[1] != 0)
            return false;
        if ((quint16(icmp[6] << 8) | icmp[7]) != sequence)
            return false;
        // A datagram socket's identifier is set by the system, which also sorts the replies.
        return !m_raw || (quint16(icmp[4] << 8) | icmp[5]) == m_identifier;
    }

    int m_fd;
    bool m_raw;
    std::uint32_t m_target;
    std::uint16_t m_identifier;
};

class SystemEchoProbe : public EchoProbe
{
public:
    std::unique_ptr<EchoChannel> open(const QString &address) override
    {
        const auto target = detail::parseDottedIPv4(address);
        if (!target)
            return nullptr;
        int fd = ::socket(AF_INET, SOCK_DGRAM, IPPROTO_ICMP);
        bool raw = false;
        if (fd < 0) {
            fd = ::socket(AF_INET, SOCK_RAW, IPPROTO_ICMP);
            raw = true;
        }
        if (fd < 0)
            return nullptr;
        return std::make_unique<SocketChannel>(fd, raw, *target);
    }
};

#endif

} // namespace

std::unique_ptr<EchoProbe> makeSystemEchoProbe()
{
    return std::make_unique<SystemEchoProbe>();
}

} // namespace net
