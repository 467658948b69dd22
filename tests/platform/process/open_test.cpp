#include "platform/process/externalprograms.h"
#include "platform/process/recordinglauncher.h"
#include "tests/support/testfolders.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace {

TEST(ExternalPrograms, OpensOnlyWebAddressesAndExistingLocalFiles)
{
    const QString folder = testfolders::freshFolder("open-documents");
    const QString document = folder + QStringLiteral("/包装说明.pdf");
    {
        QFile file(document);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("%PDF-1.4\n");
    }
    struct Case
    {
        QUrl url;
        LaunchError error;
    };
    const QList<Case> cases {
        { QUrl(QStringLiteral("http://files.example/notice/附件.doc")), LaunchError::None },
        { QUrl(QStringLiteral("HTTPS://video.example/a.mp4?sig=1")), LaunchError::None },
        { QUrl::fromLocalFile(document), LaunchError::None },
        { QUrl::fromLocalFile(folder + QStringLiteral("/missing.pdf")),
            LaunchError::DocumentMissing },
        { QUrl::fromLocalFile(folder), LaunchError::DocumentMissing },
        { QUrl(QStringLiteral("ftp://files.example/a.doc")), LaunchError::AddressRefused },
        { QUrl(QStringLiteral("javascript:alert(1)")), LaunchError::AddressRefused },
        { QUrl(QStringLiteral("mailto:someone@example.com")), LaunchError::AddressRefused },
        { QUrl(QStringLiteral("smb://server/share/a.exe")), LaunchError::AddressRefused },
        { QUrl(QStringLiteral("ms-settings:network")), LaunchError::AddressRefused },
        { QUrl(QStringLiteral("http:///no-host")), LaunchError::AddressRefused },
        { QUrl(QStringLiteral("notice/附件.doc")), LaunchError::AddressRefused },
        { QUrl(), LaunchError::AddressRefused },
    };
    for (const Case &c : cases) {
        RecordingLauncher launcher;
        const LaunchResult result = ExternalPrograms::openUrl(c.url);
        EXPECT_EQ(result.error, c.error) << c.url.toString().toStdString();
        if (c.error == LaunchError::None) {
            ASSERT_EQ(launcher.launches().size(), 1) << c.url.toString().toStdString();
            EXPECT_EQ(launcher.launches()[0].kind, RecordedLaunch::Kind::Open);
            EXPECT_EQ(launcher.launches()[0].url, c.url);
        } else {
            EXPECT_TRUE(launcher.launches().isEmpty()) << c.url.toString().toStdString();
            EXPECT_FALSE(result.message.isEmpty());
        }
    }
}

TEST(ExternalPrograms, RefusedAddressesShowNoCredentials)
{
    RecordingLauncher launcher;
    const LaunchResult result
        = ExternalPrograms::openUrl(QUrl(QStringLiteral("ftp://user:s3cret@files.example/a")));
    EXPECT_EQ(result.error, LaunchError::AddressRefused);
    EXPECT_FALSE(result.message.contains(QStringLiteral("s3cret")));
    EXPECT_TRUE(result.message.contains(QStringLiteral("files.example")));
}

TEST(ExternalPrograms, OpenDocumentTakesLocalPaths)
{
    const QString folder = testfolders::freshFolder("open-paths");
    const QString document = folder + QStringLiteral("/附件 1.xls");
    {
        QFile file(document);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    RecordingLauncher launcher;
    EXPECT_TRUE(ExternalPrograms::openDocument(document).ok());
    EXPECT_EQ(ExternalPrograms::openDocument(QString()).error, LaunchError::DocumentMissing);
    EXPECT_EQ(ExternalPrograms::openDocument(folder + "/nothing.xls").error,
        LaunchError::DocumentMissing);
    ASSERT_EQ(launcher.launches().size(), 1);
    EXPECT_EQ(launcher.launches()[0].url, QUrl::fromLocalFile(document));
}

TEST(RecordingLauncher, RecordsStartsAnswersAndPutsTheSystemLauncherBack)
{
    ProgramLauncher *system = ExternalPrograms::launcher();
    {
        RecordingLauncher launcher;
        EXPECT_EQ(ExternalPrograms::launcher(), &launcher);
        const ProgramStart upgrader { QStringLiteral("/opt/client/download"),
            { QStringLiteral("配套厂客户端"), QStringLiteral("bbh") },
            QStringLiteral("/opt/client") };
        EXPECT_TRUE(ExternalPrograms::startDetached(upgrader).ok());

        LaunchResult refused;
        refused.error = LaunchError::ProgramMissing;
        refused.message = QStringLiteral("程序不存在: CodeBarPrint");
        launcher.setAnswer(refused);
        EXPECT_EQ(ExternalPrograms::runAndWait({ { QStringLiteral("CodeBarPrint") }, 5000 }).error,
            LaunchError::ProgramMissing);

        ASSERT_EQ(launcher.launches().size(), 2);
        EXPECT_EQ(launcher.launches()[0].kind, RecordedLaunch::Kind::Detached);
        EXPECT_EQ(launcher.launches()[0].start.program, upgrader.program);
        EXPECT_EQ(launcher.launches()[0].start.arguments, upgrader.arguments);
        EXPECT_EQ(launcher.launches()[0].start.workingFolder, upgrader.workingFolder);
        EXPECT_EQ(launcher.launches()[1].kind, RecordedLaunch::Kind::Wait);
        EXPECT_EQ(launcher.launches()[1].timeoutMs, 5000);
    }
    EXPECT_EQ(ExternalPrograms::launcher(), system);
}

} // namespace
