#include "platform/net/tcpprobe.h"
#include "tests/platform/net/loopbackports.h"

#include <gtest/gtest.h>

#ifndef _WIN32
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <vector>
#endif

TEST(TcpPortOpen, TellsAListeningPortFromARefusingOne)
{
    const SilentPort open;
    const ClosedPort closed;
    ASSERT_NE(open.port(), 0);
    ASSERT_NE(closed.port(), 0);
    EXPECT_TRUE(net::tcpPortOpen("127.0.0.1", open.port(), 3000));
    EXPECT_FALSE(net::tcpPortOpen("127.0.0.1", closed.port(), 3000));
}

TEST(TcpPortOpen, AnythingButDottedIPv4IsFalseAtOnce)
{
    const SilentPort open;
    ASSERT_NE(open.port(), 0);
    for (const char *address : { "localhost", "::1", "127.0.0", "127.0.0.1.5", "127.0.0.256",
             " 127.0.0.1", "", "１２７.0.0.1" })
        EXPECT_FALSE(net::tcpPortOpen(QString::fromUtf8(address), open.port(), 3000)) << address;
}

#ifndef _WIN32

namespace {

// A listening port whose queue of unaccepted connections is full: the system drops further
// connection requests without an answer, as a firewall does, so a connect can only time out.
class FullPort
{
public:
    FullPort()
    {
        m_listener = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address {};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (::bind(m_listener, reinterpret_cast<sockaddr *>(&address), length) != 0
            || ::listen(m_listener, 0) != 0
            || ::getsockname(m_listener, reinterpret_cast<sockaddr *>(&address), &length) != 0)
            return;
        for (int i = 0; i < 3; ++i) {
            const int s = ::socket(AF_INET, SOCK_STREAM, 0);
            ::fcntl(s, F_SETFL, O_NONBLOCK);
            ::connect(s, reinterpret_cast<sockaddr *>(&address), length);
            m_fillers.push_back(s);
        }
        m_port = ntohs(address.sin_port);
    }
    ~FullPort()
    {
        for (const int s : m_fillers)
            ::close(s);
        ::close(m_listener);
    }
    quint16 port() const { return m_port; }

private:
    int m_listener = -1;
    std::vector<int> m_fillers;
    quint16 m_port = 0;
};

} // namespace

TEST(TcpPortOpen, APortThatNeverAnswersIsFalseAfterTheTimeOut)
{
    const FullPort full;
    ASSERT_NE(full.port(), 0);
    EXPECT_FALSE(net::tcpPortOpen("127.0.0.1", full.port(), 300));
}

#endif
