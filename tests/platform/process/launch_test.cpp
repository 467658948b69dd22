#include "platform/process/externalprograms.h"
#include "tests/platform/process/scripts.h"
#include "tests/support/testfolders.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>
#include <gtest/gtest.h>

using processtest::argumentRecorder;
using processtest::recordedArguments;
using processtest::writeScript;

namespace {

#ifdef Q_OS_UNIX
const QList<QStringList> argumentCases {
    // As the client starts the upgrader: seven separate arguments, no quoting of our own.
    { QStringLiteral("配套厂客户端"), QStringLiteral("bbh"), QStringLiteral("bbh"),
        QStringLiteral("http://127.0.0.1:8080/UPGRADE/tarvik.rar"), QStringLiteral("tarvik.rar"),
        QStringLiteral("1.3"), QStringLiteral("tarvik.exe") },
    // What a shell or a Windows command line would split, expand or strip.
    { QStringLiteral("two words"), QStringLiteral("\"quoted\""), QString(), QStringLiteral("$HOME"),
        QStringLiteral("a;b|c&d"), QStringLiteral("*"), QStringLiteral(" leading and trailing "),
        QStringLiteral("back\\slash\\") },
};

TEST(ExternalPrograms, StartDetachedPassesEveryArgumentIntact)
{
    const QString folder = testfolders::freshFolder("detached-arguments");
    const QString recorder = argumentRecorder(folder);
    for (int i = 0; i < argumentCases.size(); ++i) {
        const QString out = folder + QStringLiteral("/out%1").arg(i);
        const LaunchResult result
            = ExternalPrograms::startDetached({ recorder, QStringList { out } + argumentCases[i] });
        ASSERT_TRUE(result.ok()) << result.message.toStdString();
        EXPECT_GT(result.processId, 0);
        ASSERT_TRUE(QTest::qWaitFor([&] { return QFileInfo::exists(out); }, 20000)) << i;
        bool ok = false;
        EXPECT_EQ(recordedArguments(out, &ok), argumentCases[i]) << i;
        EXPECT_TRUE(ok);
    }
}

TEST(ExternalPrograms, RunAndWaitPassesArgumentsAndTheWorkingFolder)
{
    const QString folder = testfolders::freshFolder("wait-arguments");
    const QString work = testfolders::freshFolder("wait-working-folder");
    const QString recorder = argumentRecorder(folder);
    for (int i = 0; i < argumentCases.size(); ++i) {
        // A relative output name lands in the working folder the program was given.
        const QString out = QStringLiteral("out%1").arg(i);
        const LaunchResult result = ExternalPrograms::runAndWait(
            { { recorder, QStringList { out } + argumentCases[i], work }, 20000 });
        ASSERT_TRUE(result.ok()) << result.message.toStdString();
        EXPECT_EQ(result.exitCode, 0);
        bool ok = false;
        EXPECT_EQ(recordedArguments(work + u'/' + out, &ok), argumentCases[i]) << i;
        EXPECT_TRUE(ok);
    }
}

TEST(ExternalPrograms, RunAndWaitAnswersHowTheProgramEnded)
{
    const QString folder = testfolders::freshFolder("wait-endings");
    struct Case
    {
        QByteArray body;
        LaunchError error;
        int exitCode;
    };
    const QList<Case> cases {
        { "exit 0\n", LaunchError::None, 0 },
        { "exit 3\n", LaunchError::None, 3 },
        { "kill -9 $$\n", LaunchError::Crashed, 0 },
    };
    for (int i = 0; i < cases.size(); ++i) {
        const QString script = writeScript(folder, QStringLiteral("end%1").arg(i), cases[i].body);
        const LaunchResult result = ExternalPrograms::runAndWait({ { script }, 20000 });
        EXPECT_EQ(result.error, cases[i].error) << i << result.message.toStdString();
        EXPECT_EQ(result.exitCode, cases[i].exitCode) << i;
    }
}

TEST(ExternalPrograms, StartFailuresAreReportedWithTheirReason)
{
    const QString folder = testfolders::freshFolder("start-failures");
    const QString notExecutable = folder + QStringLiteral("/plain.txt");
    {
        QFile file(notExecutable);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("#!/bin/sh\nexit 0\n");
    }
    // A script whose interpreter does not exist passes every check and fails in the system.
    const QString badInterpreter = folder + QStringLiteral("/bad-interpreter");
    {
        QFile file(badInterpreter);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("#!/no/such/interpreter\n");
        file.close();
        file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    struct Case
    {
        QString program;
        LaunchError error;
    };
    const QList<Case> cases {
        { folder + QStringLiteral("/download"), LaunchError::ProgramMissing },
        { QStringLiteral("no-such-program-anywhere"), LaunchError::ProgramMissing },
        { QString(), LaunchError::ProgramMissing },
        { notExecutable, LaunchError::NotExecutable },
        { folder, LaunchError::NotExecutable },
        { badInterpreter, LaunchError::StartFailed },
    };
    for (const Case &c : cases) {
        const LaunchResult detached = ExternalPrograms::startDetached({ c.program, { "x" } });
        EXPECT_EQ(detached.error, c.error) << c.program.toStdString();
        EXPECT_FALSE(detached.ok());
        EXPECT_TRUE(detached.message.contains(c.program)) << detached.message.toStdString();

        const LaunchResult waited = ExternalPrograms::runAndWait({ { c.program }, 20000 });
        EXPECT_EQ(waited.error, c.error) << c.program.toStdString();
        EXPECT_EQ(waited.exitCode, 0);
        EXPECT_FALSE(waited.message.isEmpty());
    }
    const LaunchResult noFolder = ExternalPrograms::startDetached(
        { argumentRecorder(folder), { "x" }, folder + QStringLiteral("/missing-folder") });
    EXPECT_EQ(noFolder.error, LaunchError::StartFailed);
}
#endif

} // namespace
