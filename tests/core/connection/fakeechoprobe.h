#pragma once

#include "platform/net/echoprobe.h"

#include <QString>

#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <stdexcept>
#include <vector>

// The ICMP echo of server selection, replaced where a loopback address cannot show the
// case: lost replies, slow replies, a failing or blocked service. Safe for the check
// threads, which all open their channels at the same time.
class FakeEchoProbe : public net::EchoProbe
{
public:
    struct Script
    {
        std::vector<int> roundTrips; // one per request, -1 for a lost reply
        bool opens = true;
        bool throws = false;
        bool waitsForRelease = false; // every request waits until release()
    };

    struct Request
    {
        QString address;
        int payloadBytes;
        bool payloadIsLetterA;
        int timeoutMs;
    };

    // Every address without a script of its own answers each request in this time.
    explicit FakeEchoProbe(int defaultRoundTrip = 3)
        : m_defaultRoundTrip(defaultRoundTrip)
    { }

    void script(const QString &address, Script script)
    {
        std::lock_guard lock(m_mutex);
        m_scripts[address] = std::move(script);
    }

    void release()
    {
        {
            std::lock_guard lock(m_mutex);
            m_released = true;
        }
        m_changed.notify_all();
    }

    // Waits until count channels have been closed, at most timeoutMs.
    bool waitForClosedChannels(int count, int timeoutMs)
    {
        std::unique_lock lock(m_mutex);
        return m_changed.wait_for(
            lock, std::chrono::milliseconds(timeoutMs), [&] { return m_closedChannels >= count; });
    }

    std::vector<Request> requests() const
    {
        std::lock_guard lock(m_mutex);
        return m_requests;
    }

    std::unique_ptr<net::EchoChannel> open(const QString &address) override
    {
        std::lock_guard lock(m_mutex);
        Script script;
        if (const auto found = m_scripts.find(address); found != m_scripts.end())
            script = found->second;
        else
            script.roundTrips.assign(4, m_defaultRoundTrip);
        if (!script.opens)
            return nullptr;
        return std::make_unique<Channel>(*this, address, script);
    }

private:
    class Channel : public net::EchoChannel
    {
    public:
        Channel(FakeEchoProbe &probe, QString address, Script script)
            : m_probe(probe)
            , m_address(std::move(address))
            , m_script(std::move(script))
        { }

        ~Channel() override
        {
            {
                std::lock_guard lock(m_probe.m_mutex);
                ++m_probe.m_closedChannels;
            }
            m_probe.m_changed.notify_all();
        }

        std::optional<int> echo(quint16, const QByteArray &payload, int timeoutMs) override
        {
            std::unique_lock lock(m_probe.m_mutex);
            m_probe.m_requests.push_back({ m_address, int(payload.size()),
                payload == QByteArray(payload.size(), 'A'), timeoutMs });
            if (m_script.waitsForRelease) {
                // Bounded, so that a test that forgets to release cannot hang.
                m_probe.m_changed.wait_for(
                    lock, std::chrono::seconds(30), [this] { return m_probe.m_released; });
            }
            if (m_script.throws)
                throw std::runtime_error("echo service failed");
            const int roundTrip
                = m_next < m_script.roundTrips.size() ? m_script.roundTrips[m_next] : -1;
            ++m_next;
            if (roundTrip < 0)
                return std::nullopt;
            return roundTrip;
        }

    private:
        FakeEchoProbe &m_probe;
        QString m_address;
        Script m_script;
        std::size_t m_next = 0;
    };

    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    std::map<QString, Script> m_scripts;
    std::vector<Request> m_requests;
    int m_defaultRoundTrip;
    int m_closedChannels = 0;
    bool m_released = false;
};
