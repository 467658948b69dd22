#include "platform/net/tcpprobe.h"

#include "platform/net/socketsupport.h"

#ifdef _WIN32
#include <winsock2.h>
#include <ws2tcpip.h>
#else
#include <arpa/inet.h>
#include <cerrno>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>
#endif

#include <chrono>

namespace net {

namespace detail {

std::optional<std::uint32_t> parseDottedIPv4(const QString &address)
{
    in_addr parsed {};
    if (inet_pton(AF_INET, address.toLatin1().constData(), &parsed) != 1)
        return std::nullopt;
    // inet_pton takes nothing but four dotted decimals; toLatin1 turned any other character
    // into "?", which it refuses too.
    return std::uint32_t(parsed.s_addr);
}

} // namespace detail

#ifdef _WIN32

bool tcpPortOpen(const QString &address, quint16 port, int timeoutMs)
{
    const auto ip = detail::parseDottedIPv4(address);
    if (!ip)
        return false;
    WSADATA data;
    if (WSAStartup(MAKEWORD(2, 2), &data) != 0)
        return false;
    bool open = false;
    SOCKET s = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    if (s != INVALID_SOCKET) {
        u_long nonBlocking = 1;
        ioctlsocket(s, FIONBIO, &nonBlocking);
        sockaddr_in target {};
        target.sin_family = AF_INET;
        target.sin_port = htons(port);
        target.sin_addr.s_addr = *ip;
        if (connect(s, reinterpret_cast<sockaddr *>(&target), sizeof target) == 0) {
            open = true;
        } else if (WSAGetLastError() == WSAEWOULDBLOCK) {
            fd_set writable, failed;
            FD_ZERO(&writable);
            FD_ZERO(&failed);
            FD_SET(s, &writable);
            FD_SET(s, &failed);
            timeval wait { timeoutMs / 1000, (timeoutMs % 1000) * 1000 };
            open = select(0, nullptr, &writable, &failed, &wait) > 0 && FD_ISSET(s, &writable)
                && !FD_ISSET(s, &failed);
        }
        closesocket(s);
    }
    WSACleanup();
    return open;
}

#else

namespace {

struct SocketCloser
{
    int fd;
    ~SocketCloser()
    {
        if (fd >= 0)
            ::close(fd);
    }
};

} // namespace

bool tcpPortOpen(const QString &address, quint16 port, int timeoutMs)
{
    const auto ip = detail::parseDottedIPv4(address);
    if (!ip)
        return false;
    SocketCloser s { ::socket(AF_INET, SOCK_STREAM, 0) };
    if (s.fd < 0)
        return false;
    const int flags = ::fcntl(s.fd, F_GETFL, 0);
    if (flags < 0 || ::fcntl(s.fd, F_SETFL, flags | O_NONBLOCK) < 0)
        return false;

    sockaddr_in target {};
    target.sin_family = AF_INET;
    target.sin_port = htons(port);
    target.sin_addr.s_addr = *ip;
    if (::connect(s.fd, reinterpret_cast<sockaddr *>(&target), sizeof target) == 0)
        return true;
    if (errno != EINPROGRESS)
        return false;

    using Clock = std::chrono::steady_clock;
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    pollfd waiting { s.fd, POLLOUT, 0 };
    while (true) {
        const auto left
            = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now())
                  .count();
        if (left <= 0)
            return false;
        const int ready = ::poll(&waiting, 1, int(left));
        if (ready > 0)
            break;
        if (ready == 0 || errno != EINTR)
            return false;
    }
    // A refused connect also wakes the socket as writable; only SO_ERROR tells them apart.
    int error = 0;
    socklen_t length = sizeof error;
    if (::getsockopt(s.fd, SOL_SOCKET, SO_ERROR, &error, &length) < 0)
        return false;
    return error == 0 && (waiting.revents & POLLOUT) != 0;
}

#endif

} // namespace net
