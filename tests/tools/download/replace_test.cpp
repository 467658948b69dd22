#include "tests/support/fileservers.h"
#include "tests/support/testfolders.h"
#include "tests/tools/download/folders.h"
#include "tools/download/programreplacer.h"

#include <QDir>
#include <gtest/gtest.h>

using downloadtest::snapshot;
using fileservers::writeFile;
using programreplace::replaceProgramFiles;

namespace {

class Replace : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_staging = testfolders::freshFolder("replace-staging");
        m_program = testfolders::freshFolder("replace-program");
        m_backup = m_program + QStringLiteral("/upgrade-backup");
        ASSERT_TRUE(writeFile(m_program + "/tarvik", "old client"));
        ASSERT_TRUE(writeFile(m_program + "/config.ini", "[server]\n"));
        ASSERT_TRUE(writeFile(m_program + "/report/claim.rpt", "old template"));
    }

    QString m_staging;
    QString m_program;
    QString m_backup;
};

TEST_F(Replace, ReplacesAndAddsFilesAndKeepsTheOldOnesInTheBackup)
{
    ASSERT_TRUE(writeFile(m_backup + "/stale", "from the upgrade before"));
    ASSERT_TRUE(writeFile(m_staging + "/tarvik", "new client"));
    ASSERT_TRUE(writeFile(m_staging + "/report/claim.rpt", "new template"));
    ASSERT_TRUE(writeFile(m_staging + "/report/pictures/logo.png", "logo"));

    const programreplace::ReplaceResult result
        = replaceProgramFiles(m_staging, m_program, m_backup);
    ASSERT_TRUE(result.ok) << result.message.toStdString();
    EXPECT_EQ(result.replaced, 2);
    EXPECT_EQ(result.added, 1);
    const QMap<QString, QByteArray> expected {
        { "tarvik", "new client" },
        { "config.ini", "[server]\n" },
        { "report", "<folder>" },
        { "report/claim.rpt", "new template" },
        { "report/pictures", "<folder>" },
        { "report/pictures/logo.png", "logo" },
        { "upgrade-backup", "<folder>" },
        { "upgrade-backup/tarvik", "old client" },
        { "upgrade-backup/report", "<folder>" },
        { "upgrade-backup/report/claim.rpt", "old template" },
    };
    EXPECT_EQ(snapshot(m_program), expected);
}

TEST_F(Replace, AFailureHalfWayPutsEveryOldFileBack)
{
    // "report" sorts before "tarvik" and "zz" after it: the client and a new folder are
    // already in place when the folder entry "zz" meets a file of that name.
    ASSERT_TRUE(writeFile(m_program + "/zz", "a file where the archive has a folder"));
    ASSERT_TRUE(writeFile(m_staging + "/report/claim.rpt", "new template"));
    ASSERT_TRUE(writeFile(m_staging + "/report/new/added.rpt", "added"));
    ASSERT_TRUE(writeFile(m_staging + "/tarvik", "new client"));
    ASSERT_TRUE(writeFile(m_staging + "/zz/inside", "x"));
    const QMap<QString, QByteArray> before = snapshot(m_program);

    const programreplace::ReplaceResult result
        = replaceProgramFiles(m_staging, m_program, m_backup);
    EXPECT_FALSE(result.ok);
    EXPECT_TRUE(result.message.contains(QStringLiteral("zz"))) << result.message.toStdString();
    EXPECT_TRUE(result.message.contains(QStringLiteral("已恢复"))) << result.message.toStdString();
    EXPECT_EQ(snapshot(m_program), before);
}

TEST_F(Replace, RefusesAnArchiveThatWouldWriteIntoTheBackup)
{
    ASSERT_TRUE(writeFile(m_staging + "/upgrade-backup/tarvik", "x"));
    const QMap<QString, QByteArray> before = snapshot(m_program);
    EXPECT_FALSE(replaceProgramFiles(m_staging, m_program, m_backup).ok);
    EXPECT_EQ(snapshot(m_program), before);
}

} // namespace
