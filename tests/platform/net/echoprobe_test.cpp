#include "platform/net/echoprobe.h"

#include <gtest/gtest.h>

#include <map>
#include <stdexcept>
#include <vector>

namespace {

// Replays one planned answer per request: a round trip in ms, or -1 for a lost reply.
class ScriptedChannel : public net::EchoChannel
{
public:
    ScriptedChannel(std::vector<int> answers, std::vector<QByteArray> *payloads, bool fail)
        : m_answers(std::move(answers))
        , m_payloads(payloads)
        , m_fail(fail)
    { }
    std::optional<int> echo(quint16, const QByteArray &payload, int timeoutMs) override
    {
        if (m_fail)
            throw std::runtime_error("echo service failed");
        EXPECT_EQ(timeoutMs, 1000);
        m_payloads->push_back(payload);
        const int answer = m_next < m_answers.size() ? m_answers[m_next] : -1;
        ++m_next;
        if (answer < 0)
            return std::nullopt;
        return answer;
    }

private:
    std::vector<int> m_answers;
    std::vector<QByteArray> *m_payloads;
    bool m_fail;
    size_t m_next = 0;
};

class ScriptedProbe : public net::EchoProbe
{
public:
    std::unique_ptr<net::EchoChannel> open(const QString &address) override
    {
        opened.push_back(address);
        if (cannotOpen)
            return nullptr;
        return std::make_unique<ScriptedChannel>(answers, &payloads, fail);
    }
    std::vector<int> answers;
    bool cannotOpen = false;
    bool fail = false;
    std::vector<QString> opened;
    std::vector<QByteArray> payloads;
};

net::EchoPlan withoutPauses()
{
    net::EchoPlan plan;
    plan.pauseMs = 0;
    return plan;
}

} // namespace

struct SeriesCase
{
    const char *name;
    std::vector<int> answers;
    int replies;
    int averageMs;
    double loss;
    bool good;
};

// Names the case in test listings by its input, escaped to plain ASCII.
void PrintTo(const SeriesCase &c, std::ostream *out)
{
    *out << ::testing::PrintToString(std::string(c.name));
}

class EchoSeries : public ::testing::TestWithParam<SeriesCase>
{
};

TEST_P(EchoSeries, SummarisesRepliesAsTheSelectionJudgesThem)
{
    const SeriesCase &c = GetParam();
    ScriptedProbe probe;
    probe.answers = c.answers;
    const net::EchoResult result = net::runEchoTest(probe, "10.0.0.8", withoutPauses());
    EXPECT_TRUE(result.opened);
    EXPECT_EQ(result.replies, c.replies);
    EXPECT_EQ(result.averageMs, c.averageMs);
    EXPECT_DOUBLE_EQ(result.loss, c.loss);
    EXPECT_EQ(result.good, c.good);
    ASSERT_EQ(probe.payloads.size(), 4u) << "four requests, whatever the answers";
    for (const QByteArray &payload : probe.payloads)
        EXPECT_EQ(payload, QByteArray(1024, 'A'));
}

INSTANTIATE_TEST_SUITE_P(Replies, EchoSeries,
    ::testing::Values(SeriesCase { "AllFast", { 3, 5, 4, 4 }, 4, 4, 0.0, true },
        // Integer mean: 7 / 2.
        SeriesCase { "HalfLost", { 3, -1, 4, -1 }, 2, 3, 0.5, true },
        SeriesCase { "HalfLostAndSlow", { 600, -1, 600, -1 }, 2, 600, 0.5, false },
        SeriesCase { "MeanAtTheLimit", { 500, 500, 500, 500 }, 4, 500, 0.0, true },
        SeriesCase { "MeanJustOver", { 500, 502, 500, 500 }, 4, 500, 0.0, true },
        SeriesCase { "SlowMean", { 501, 501, 501, 501 }, 4, 501, 0.0, false },
        SeriesCase { "ThreeLost", { -1, -1, -1, 20 }, 1, 20, 0.75, false },
        SeriesCase { "NoReply", { -1, -1, -1, -1 }, 0, 1000, 1.0, false }),
    [](const ::testing::TestParamInfo<SeriesCase> &info) { return info.param.name; });

TEST(EchoTest, NotOpenedWhenTheAddressIsNoDottedIPv4OrTheServiceIsClosed)
{
    ScriptedProbe probe;
    for (const char *address : { "server.example", "10.0.0", "", "::1" }) {
        const net::EchoResult result = net::runEchoTest(probe, address, withoutPauses());
        EXPECT_FALSE(result.opened) << address;
        EXPECT_EQ(result.averageMs, -1);
        EXPECT_DOUBLE_EQ(result.loss, 1.0);
        EXPECT_FALSE(result.good);
    }
    EXPECT_TRUE(probe.opened.empty()) << "no service is opened for such an address";

    probe.cannotOpen = true;
    const net::EchoResult closed = net::runEchoTest(probe, "10.0.0.8", withoutPauses());
    EXPECT_EQ(probe.opened, std::vector<QString> { "10.0.0.8" });
    EXPECT_FALSE(closed.opened);
    EXPECT_EQ(closed.averageMs, -1);
    EXPECT_TRUE(probe.payloads.empty());
}

TEST(EchoTest, AFailingServiceReachesTheCaller)
{
    ScriptedProbe probe;
    probe.fail = true;
    EXPECT_THROW(net::runEchoTest(probe, "10.0.0.8", withoutPauses()), std::runtime_error);
}

TEST(SystemEchoProbe, LoopbackAnswersWhenTheMachineAllowsIt)
{
    const std::unique_ptr<net::EchoProbe> probe = net::makeSystemEchoProbe();
    if (!probe->open("127.0.0.1"))
        GTEST_SKIP() << "this machine opens neither an unprivileged ICMP socket nor a raw one";
    const net::EchoResult result = net::runEchoTest(*probe, "127.0.0.1");
    EXPECT_TRUE(result.opened);
    EXPECT_EQ(result.replies, 4);
    EXPECT_DOUBLE_EQ(result.loss, 0.0);
    EXPECT_TRUE(result.good);
}
