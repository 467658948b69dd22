#pragma once

#include <QString>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>

// The writers of one database file in this process take turns here before they take SQLite's
// write lock: a waiting writer wakes as soon as the one before it ends, where SQLite's busy
// handler sleeps and retries, so that under many writers an unlucky one waited past its
// time-out and its apply failed with "database is locked". Writers of other processes still
// meet at SQLite's lock.
//
// Turns go in the order of arrival: a plain mutex lets a writer that just left take it again
// ahead of those asleep on it, so that under load most writers got in at once and a few waited
// a hundred times as long.
class WriterGate
{
public:
    // False when the gate did not come free within the time-out.
    bool try_lock_for(std::chrono::milliseconds timeout);
    void unlock();

    // The copy of the log into the database that a writer whose commit left the log past its
    // size makes once its reply is out: claimed by the first such writer, so that the others
    // whose commits pass the size before the copy leave it to that one instead of each taking
    // a turn for it.
    bool claimLogCopy() { return !m_logCopyClaimed.exchange(true); }
    void endLogCopy() { m_logCopyClaimed = false; }

    // Writers waiting for their turn.
    qsizetype waiting();

private:
    struct Waiter
    {
        std::condition_variable wake;
        bool admitted = false;
    };
    std::mutex m_mutex;
    bool m_taken = false;
    // Oldest first. Shared, since the one who lets a waiter in wakes it after letting go of
    // m_mutex (woken under it, the waiter would at once sleep again on m_mutex), by which time
    // a waiter whose time just ran out may have left.
    std::deque<std::shared_ptr<Waiter>> m_waiting;
    std::atomic<bool> m_logCopyClaimed { false };
};

WriterGate &writerGate(const QString &databaseFile);
