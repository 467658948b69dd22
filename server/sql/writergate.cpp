#include "server/sql/writergate.h"

#include <QFileInfo>

#include <algorithm>
#include <map>
#include <memory>

bool WriterGate::try_lock_for(std::chrono::milliseconds timeout)
{
    std::unique_lock lock(m_mutex);
    if (!m_taken && m_waiting.empty()) {
        m_taken = true;
        return true;
    }
    const auto me = std::make_shared<Waiter>();
    m_waiting.push_back(me);
    if (me->wake.wait_for(lock, timeout, [&me] { return me->admitted; }))
        return true;
    m_waiting.erase(std::find(m_waiting.begin(), m_waiting.end(), me));
    return false;
}

void WriterGate::unlock()
{
    std::shared_ptr<Waiter> next;
    {
        std::lock_guard lock(m_mutex);
        if (m_waiting.empty()) {
            m_taken = false;
            return;
        }
        // Handed straight to the oldest waiter: the gate stays taken.
        next = std::move(m_waiting.front());
        m_waiting.pop_front();
        next->admitted = true;
    }
    next->wake.notify_one();
}

qsizetype WriterGate::waiting()
{
    std::lock_guard lock(m_mutex);
    return qsizetype(m_waiting.size());
}

WriterGate &writerGate(const QString &databaseFile)
{
    static std::mutex guard;
    static std::map<QString, std::unique_ptr<WriterGate>> gates;
    const QFileInfo info(databaseFile);
    const QString key = info.exists() ? info.canonicalFilePath() : info.absoluteFilePath();
    std::lock_guard lock(guard);
    std::unique_ptr<WriterGate> &gate = gates[key];
    if (!gate)
        gate = std::make_unique<WriterGate>();
    return *gate;
}
