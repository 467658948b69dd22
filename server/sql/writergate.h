#pragma once

#include <QString>

#include <mutex>

// The writers of one database file in this process take turns here before they take SQLite's
// write lock: a waiting writer wakes as soon as the one before it ends, where SQLite's busy
// handler sleeps and retries, so that under many writers an unlucky one waited past its
// time-out and its apply failed with "database is locked". Writers of other processes still
// meet at SQLite's lock.
std::timed_mutex &writerGate(const QString &databaseFile);
