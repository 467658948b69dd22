// Commits are written to the log without a sync each and confirmed by one sync of the log for
// all that arrived meanwhile: a commit returns only once a sync begun after it has ended, and a
// failed sync fails the commit.
#include "server/sql/sqlengine.h"
#include "server/sql/walsyncer.h"
#include "server/sql/writergate.h"
#include "tests/support/testfolders.h"

#include <QFileInfo>
#include <QUuid>

#include <gtest/gtest.h>

#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <latch>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;

// Counts the syncs begun and, for the last one ended, the count at its beginning.
struct CountedSync
{
    std::atomic<int> begun { 0 };
    std::atomic<int> lastEnded { 0 }; // begun as counted when the last sync to end began
    int operator()(int descriptor)
    {
        const int number = ++begun;
        const int result = ::fdatasync(descriptor);
        int seen = lastEnded.load();
        while (seen < number && !lastEnded.compare_exchange_weak(seen, number)) { }
        return result;
    }
};

class CommitsTest : public testing::Test
{
protected:
    void SetUp() override
    {
        m_file = testfolders::freshFolder(QUuid::createUuid().toString(QUuid::Id128))
            + QStringLiteral("/commits.db");
        m_engine = std::make_unique<SqlEngine>(m_file, m_procedures);
        m_engine->executeScript(
            QStringLiteral("create table item (id integer primary key, owner integer, note text)"));
        walSyncer(logFile()).setSyncFunction([this](int d) { return m_sync(d); });
    }

    QString logFile() const
    {
        return QFileInfo(m_file).canonicalFilePath() + QStringLiteral("-wal");
    }
    qint64 count(SqlEngine &engine, const QString &where = QStringLiteral("1"))
    {
        return engine.nativeQuery(QStringLiteral("select count(*) from item where ") + where)
            .rows.value(0)
            .values.value(0)
            .toLongLong();
    }

    QString m_file;
    ProcedureRegistry m_procedures;
    std::unique_ptr<SqlEngine> m_engine;
    CountedSync m_sync;
};

TEST_F(CommitsTest, EveryWayOfWritingWaitsForASyncAndReadingForNone)
{
    m_engine->nativeExecute(QStringLiteral("insert into item (owner) values (0)"));
    struct Case
    {
        const char *name;
        std::function<void(SqlEngine &)> write;
    };
    const Case cases[] = {
        { "a transaction",
            [](SqlEngine &e) {
                e.begin();
                e.nativeExecute(QStringLiteral("insert into item (owner) values (1)"));
                e.commit();
            } },
        { "a native statement",
            [](SqlEngine &e) {
                e.nativeExecute(QStringLiteral("update item set note = 'n' where owner = 0"));
            } },
        { "a client statement",
            [](SqlEngine &e) { e.run(QStringLiteral("delete from item where owner = 1"), {}); } },
        { "a script",
            [](SqlEngine &e) {
                e.executeScript(QStringLiteral("insert into item (owner) values (2); "
                                               "insert into item (owner) values (3);"));
            } },
    };
    for (const Case &c : cases) {
        const int before = m_sync.begun;
        c.write(*m_engine);
        EXPECT_GT(m_sync.lastEnded.load(), before) << c.name;
    }
    const int before = m_sync.begun;
    EXPECT_EQ(count(*m_engine), 3);
    m_engine->run(QStringLiteral("select * from item"), {});
    m_engine->begin();
    m_engine->rollback();
    EXPECT_EQ(m_sync.begun.load(), before);
}

TEST_F(CommitsTest, ManyWritersAtOnceEachSeeTheirCommitDurableAndVisibleOnReturn)
{
    constexpr int kWriters = 16;
    constexpr int kCommits = 25;
    std::latch start(kWriters);
    std::vector<std::thread> writers;
    std::atomic<int> unsynced { 0 };
    std::atomic<int> unseen { 0 };
    for (int w = 0; w < kWriters; ++w)
        writers.emplace_back([&, w] {
            SqlEngine writer(m_file, m_procedures);
            SqlEngine reader(m_file, m_procedures);
            start.arrive_and_wait();
            for (int c = 0; c < kCommits; ++c) {
                writer.begin();
                writer.nativeExecute(
                    QStringLiteral("insert into item (owner, note) values (?, ?)"), { w, c });
                const int begunBeforeCommit = m_sync.begun;
                writer.commit();
                if (m_sync.lastEnded <= begunBeforeCommit)
                    ++unsynced;
                if (count(reader, QStringLiteral("owner = %1").arg(w)) != c + 1)
                    ++unseen;
            }
        });
    for (std::thread &t : writers)
        t.join();
    EXPECT_EQ(unsynced, 0);
    EXPECT_EQ(unseen, 0);
    EXPECT_EQ(count(*m_engine), kWriters * kCommits);
    // Writers that wait for the disk together share its syncs.
    EXPECT_LE(m_sync.begun.load(), kWriters * kCommits);
}

TEST_F(CommitsTest, AFailedSyncFailsThatCommitAndEveryLaterOne)
{
    m_engine->begin();
    m_engine->nativeExecute(QStringLiteral("insert into item (owner) values (1)"));
    walSyncer(logFile()).setSyncFunction([](int) {
        errno = EIO;
        return -1;
    });
    try {
        m_engine->commit();
        FAIL() << "the commit was confirmed";
    } catch (const ServerError &e) {
        EXPECT_TRUE(e.message().contains(QString::fromLocal8Bit(std::strerror(EIO)))) << e.what();
    }
    EXPECT_FALSE(m_engine->inTransaction());

    // The disk answers again, but what follows the lost sync cannot be confirmed.
    walSyncer(logFile()).setSyncFunction({});
    EXPECT_THROW(m_engine->nativeExecute(QStringLiteral("insert into item (owner) values (2)")),
        ServerError);
    // The failed writers left the gate free for the others.
    WriterGate &gate = writerGate(m_file);
    EXPECT_TRUE(gate.try_lock_for(0ms));
    gate.unlock();
}

TEST_F(CommitsTest, ALargeCommitCopiesTheLogIntoTheDatabaseAtOnceOrWhenToldLater)
{
    // Pages of the log past which a commit copies it: how many a commit of this size writes.
    const QString largeCommit = QStringLiteral(
        "with recursive n(i) as (select 1 union all select i + 1 from n where i < 1500) "
        "insert into item (owner, note) select i, randomblob(4000) from n");
    for (const bool later : { false, true }) {
        SCOPED_TRACE(later);
        SqlEngine engine(m_file, m_procedures);
        if (later)
            engine.checkpointAfterReplies();
        const qint64 before = QFileInfo(m_file).size();
        engine.begin();
        engine.nativeExecute(largeCommit);
        engine.commit();
        const qint64 committed = QFileInfo(m_file).size();
        engine.checkpointIfDue();
        const qint64 after = QFileInfo(m_file).size();
        EXPECT_EQ(committed > before, !later) << before << " " << committed;
        EXPECT_GT(after, before + 1500 * 4000);
        engine.checkpointIfDue(); // nothing more is due
        EXPECT_EQ(QFileInfo(m_file).size(), after);
    }
}

TEST_F(CommitsTest, ACopyOfTheLogLeftForLaterWaitsForTheWriterInItsTurn)
{
    // Every engine leaves its copies for later, as the server's sessions do.
    SqlEngine large(m_file, m_procedures);
    SqlEngine small(m_file, m_procedures);
    for (SqlEngine *engine : { &large, &small, m_engine.get() })
        engine->checkpointAfterReplies();
    large.nativeExecute(QStringLiteral(
        "with recursive n(i) as (select 1 union all select i + 1 from n where i < 1500) "
        "insert into item (owner, note) select i, randomblob(4000) from n"));
    small.begin();
    small.nativeExecute(QStringLiteral("insert into item (owner) values (1)"));
    std::thread copier([&] { large.checkpointIfDue(); });
    WriterGate &gate = writerGate(m_file);
    for (const auto deadline = std::chrono::steady_clock::now() + 10s;
         gate.waiting() == 0 && std::chrono::steady_clock::now() < deadline;)
        std::this_thread::yield();
    EXPECT_EQ(gate.waiting(), 1) << "the copy did not wait for the writer";
    small.commit(); // past the size too, but the copy is claimed already
    copier.join();

    // The copy took in the small commit as well, so that the next writer starts the log
    // afresh instead of adding to its end.
    const qint64 logSize = QFileInfo(logFile()).size();
    m_engine->nativeExecute(QStringLiteral("insert into item (owner) values (2)"));
    EXPECT_LE(QFileInfo(logFile()).size(), logSize);
    EXPECT_EQ(count(*m_engine), 1502);
}

TEST(WriterGateTest, AWaiterWhoseTimeRanOutIsPassedOver)
{
    WriterGate gate;
    ASSERT_TRUE(gate.try_lock_for(0ms));
    std::thread late([&] { EXPECT_FALSE(gate.try_lock_for(1ms)); });
    late.join();
    gate.unlock();
    // Had the gate been handed to the waiter that left, nobody could take it now.
    EXPECT_TRUE(gate.try_lock_for(0ms));
    gate.unlock();
}

TEST(WriterGateTest, WaitersGetInOneAtATime)
{
    WriterGate gate;
    constexpr int kThreads = 8;
    constexpr int kTurns = 200;
    int inside = 0;
    int overlaps = 0;
    qint64 total = 0;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&] {
            for (int i = 0; i < kTurns; ++i) {
                ASSERT_TRUE(gate.try_lock_for(10s));
                if (++inside != 1)
                    ++overlaps;
                ++total;
                --inside;
                gate.unlock();
            }
        });
    for (std::thread &t : threads)
        t.join();
    EXPECT_EQ(overlaps, 0);
    EXPECT_EQ(total, kThreads * kTurns);
}

} // namespace
