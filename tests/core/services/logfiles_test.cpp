#include "core/services/logfiles.h"
#include "tests/core/services/logfolderfixture.h"

#include "platform/text/gbk.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <thread>
#include <vector>

namespace {

QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

const QDateTime kMorning(QDate(2026, 12, 14), QTime(9, 5, 3));

} // namespace

using LogFiles = LogFolderTest;

TEST_F(LogFiles, WriteLogCreatesTheFolderAndAppendsGbkLinesToTheDayFile)
{
    ASSERT_FALSE(QFileInfo::exists(m_folder + "/Logs"));
    logfiles::writeLogAt(kMorning, QStringLiteral("开始初始化智能连接池..."));
    logfiles::writeLogAt(kMorning.addSecs(3600 * 5), QStringLiteral("second"));

    const QString file = m_folder + "/Logs/20261214.log";
    EXPECT_EQ(logfiles::logFilePath(QDate(2026, 12, 14)), file);
    EXPECT_EQ(readAll(file),
        text::toGbk(QStringLiteral("9:05:03:开始初始化智能连接池...\r\n14:05:03:second\r\n")));
}

TEST_F(LogFiles, WriteLogAfterMidnightStartsTheNextDayFile)
{
    logfiles::writeLogAt(QDateTime(QDate(2026, 12, 14), QTime(23, 59, 59)), "late");
    logfiles::writeLogAt(QDateTime(QDate(2026, 12, 15), QTime(0, 0, 0)), "early");
    EXPECT_EQ(readAll(m_folder + "/Logs/20261214.log"), "23:59:59:late\r\n");
    EXPECT_EQ(readAll(m_folder + "/Logs/20261215.log"), "0:00:00:early\r\n");
}

TEST_F(LogFiles, WriteLogWritesToTodaysFile)
{
    const QDate before = QDate::currentDate();
    WriteLog("now");
    const QDate after = QDate::currentDate();
    // The one file is the day's, whichever day it was when the line was written.
    const QStringList files = QDir(m_folder + "/Logs").entryList(QDir::Files);
    ASSERT_EQ(files.size(), 1);
    const QString file = m_folder + "/Logs/" + files.first();
    EXPECT_TRUE(file == logfiles::logFilePath(before) || file == logfiles::logFilePath(after))
        << file.toStdString();
    const QByteArray content = readAll(file);
    EXPECT_TRUE(content.endsWith(":now\r\n")) << content.toStdString();
}

TEST_F(LogFiles, WriteExeLogNamesTheFileAfterTheExecutableAndTheDay)
{
    logfiles::writeExeLogAt(kMorning, QStringLiteral("提前返还单保存"));
    logfiles::writeExeLogAt(QDateTime(QDate(2026, 1, 2), QTime(0, 0)), "midnight");
    logfiles::writeExeLogAt(QDateTime(QDate(2026, 1, 2), QTime(0, 0, 0, 1)), "just after");

    const QString base = QFileInfo(QCoreApplication::applicationFilePath()).fileName();
    EXPECT_EQ(readAll(m_folder + "/" + base + "20261214.log"),
        text::toGbk(QStringLiteral("2026/12/14 9:05:03 : 提前返还单保存\r\n")));
    EXPECT_EQ(readAll(m_folder + "/" + base + "20260102.log"),
        "2026/1/2 : midnight\r\n2026/1/2 0:00:00 : just after\r\n");
}

TEST(LogLines, CredentialsOfAddressesNeverReachALine)
{
    const QString text = QStringLiteral("fjxz-FTP1-ERR:ftp://user:p@ss@10.0.0.1/xev/a.jpg");
    EXPECT_EQ(
        logfiles::logLine(QTime(8, 0), text), "8:00:00:fjxz-FTP1-ERR:ftp://10.0.0.1/xev/a.jpg");
    EXPECT_EQ(
        logfiles::exeLogLine(kMorning, "http://a:b@host/x"), "2026/12/14 9:05:03 : http://host/x");
}

TEST(LogLines, UntrustedTextBecomesOneBoundedLine)
{
    EXPECT_EQ(logfiles::untrustedText("a\r\nb\tc"), "a  b c");
    EXPECT_EQ(logfiles::untrustedText(QString(600, 'x')), QString(512, 'x') + "...");
    EXPECT_EQ(logfiles::untrustedText(QString(512, 'x')), QString(512, 'x'));
    EXPECT_EQ(logfiles::untrustedText(QString(), 5), QString());
}

TEST_F(LogFiles, ConcurrentWritersNeverInterleaveLines)
{
    constexpr int kThreads = 8;
    constexpr int kLines = 200;
    const QString payload = QString(300, QChar(0x8FDE)); // 连, two GBK bytes each
    std::vector<std::thread> writers;
    for (int t = 0; t < kThreads; ++t) {
        writers.emplace_back([t, &payload] {
            for (int i = 0; i < kLines; ++i)
                logfiles::writeLogAt(kMorning, QStringLiteral("%1-%2-").arg(t).arg(i) + payload);
        });
    }
    for (std::thread &writer : writers)
        writer.join();

    const QList<QByteArray> lines = readAll(m_folder + "/Logs/20261214.log").split('\n');
    ASSERT_EQ(lines.size(), kThreads * kLines + 1);
    EXPECT_TRUE(lines.last().isEmpty());
    std::vector<int> perThread(kThreads);
    for (int i = 0; i < kThreads * kLines; ++i) {
        const QString line = text::fromGbk(lines[i]);
        ASSERT_TRUE(line.startsWith("9:05:03:")) << i;
        ASSERT_TRUE(line.endsWith(payload + "\r")) << i;
        const QStringList parts = line.mid(8).split('-');
        const int thread = parts[0].toInt();
        // Each writer's lines arrive in its own order.
        EXPECT_EQ(parts[1].toInt(), perThread[thread]++);
    }
}

TEST_F(LogFiles, AFolderThatCannotBeCreatedThrows)
{
    QFile blocker(m_folder + "/Logs");
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly)); // a file where the folder belongs
    blocker.close();
    EXPECT_THROW(logfiles::writeLogAt(kMorning, "x"), LogWriteError);
}
