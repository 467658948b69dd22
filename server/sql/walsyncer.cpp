#include "server/sql/walsyncer.h"

#include "platform/remote/remoteconnection.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <map>
#include <memory>
#include <utility>

WalSyncer::WalSyncer(QString logFile, SyncFunction sync)
    : m_logFile(std::move(logFile))
    , m_sync(sync ? std::move(sync) : SyncFunction(&::fdatasync))
{ }

void WalSyncer::setSyncFunction(SyncFunction sync)
{
    std::lock_guard lock(m_mutex);
    m_sync = sync ? std::move(sync) : SyncFunction(&::fdatasync);
}

void WalSyncer::waitUntilDurable()
{
    std::unique_lock lock(m_mutex);
    const std::uint64_t ticket = ++m_requested;
    for (;;) {
        if (!m_failure.isEmpty())
            throw ServerError(m_failure.toStdString());
        if (m_durable >= ticket)
            return;
        if (m_syncing) {
            m_synced.wait(lock);
            continue;
        }
        // This wait syncs for all that asked so far; those asking meanwhile wait for the next.
        m_syncing = true;
        const std::uint64_t covered = m_requested;
        const SyncFunction sync = m_sync;
        lock.unlock();
        const QString failure = syncOnce(sync);
        lock.lock();
        m_syncing = false;
        if (failure.isEmpty())
            m_durable = covered;
        else
            m_failure = failure;
        // Woken with m_mutex free, so that they need not sleep on it straight away.
        lock.unlock();
        m_synced.notify_all();
        lock.lock();
    }
}

QString WalSyncer::syncOnce(const SyncFunction &sync) const
{
    auto reason = [this](int error) {
        return QStringLiteral("The commit could not be written to disk (%1): %2")
            .arg(m_logFile, QString::fromLocal8Bit(std::strerror(error)));
    };
    const int descriptor = ::open(m_logFile.toLocal8Bit().constData(), O_RDONLY | O_CLOEXEC);
    if (descriptor < 0)
        return reason(errno);
    const int result = sync(descriptor);
    const int error = errno;
    ::close(descriptor);
    return result == 0 ? QString() : reason(error);
}

WalSyncer &walSyncer(const QString &logFile)
{
    static std::mutex guard;
    static std::map<QString, std::unique_ptr<WalSyncer>> syncers;
    std::lock_guard lock(guard);
    std::unique_ptr<WalSyncer> &syncer = syncers[logFile];
    if (!syncer)
        syncer = std::make_unique<WalSyncer>(logFile);
    return *syncer;
}
