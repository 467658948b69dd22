#include "platform/net/tcpprobe.h"
#include "tests/platform/net/loopbackports.h"

#include <gtest/gtest.h>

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
