#pragma once

#include <QString>

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>

// Commits of one database file made durable together. The connections write their commits
// to the log without waiting for the disk (synchronous = normal); each then waits here until
// one sync of the log file covers its commit, so that one sync confirms every commit that
// arrived while the one before it ran, and the writer gate is already free for the next
// writer meanwhile. A client is still answered only once its commit is on disk.
//
// Sound because: a sync of any descriptor of the log file writes all of that file's data out,
// whoever wrote it; the log is opened afresh for each sync, and its file cannot be removed
// while the waiting connection keeps it open; SQLite syncs the log's header (and, the first
// time, the folder) itself when it starts or restarts the log, syncs the log before a
// checkpoint copies it into the database and the database before the log is restarted, so a
// commit that left the log for a checkpoint was on disk before its frames could be overwritten.
class WalSyncer
{
public:
    using SyncFunction = std::function<int(int descriptor)>; // 0, or -1 with errno set

    explicit WalSyncer(QString logFile, SyncFunction sync = {});
    WalSyncer(const WalSyncer &) = delete;
    WalSyncer &operator=(const WalSyncer &) = delete;

    // Returns once every commit written to the log before the call is on disk; throws
    // ServerError when the log could not be synced. After one failed sync no later commit of
    // the file is confirmed: its frames follow the ones that may be lost, and without them
    // the log is read back only up to the gap.
    void waitUntilDurable();

    // How the log is synced (fdatasync unless told): a test makes the disk fail.
    void setSyncFunction(SyncFunction sync);

private:
    QString syncOnce(const SyncFunction &sync) const; // the reason when the sync failed

    const QString m_logFile;
    std::mutex m_mutex;
    std::condition_variable m_synced;
    SyncFunction m_sync;
    std::uint64_t m_requested = 0; // waits asked for so far
    std::uint64_t m_durable = 0; // every wait up to this one is on disk
    bool m_syncing = false;
    QString m_failure;
};

// The one syncer in this process of the log file SQLite names (sqlite3_filename_wal).
WalSyncer &walSyncer(const QString &logFile);
