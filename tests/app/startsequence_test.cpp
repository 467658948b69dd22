#include "app/mainwindow/mainwindow.h"
#include "app/mainwindow/mainwindowsettlement.h"
#include "app/startsequence.h"
#include "core/messaging/messagecompose.h"
#include "core/services/filetransferjob.h"
#include "core/signin/loginwindow.h"

#include "platform/dialogs/dialogscript.h"
#include "platform/widgets/inputlineedit.h"
#include "platform/widgets/lazycombobox.h"
#include "tests/core/connection/selectionfixture.h"
#include "tests/support/testserver.h"

#include <QApplication>
#include <QPushButton>

namespace {

QString utf8(const char *text)
{
    return QString::fromUtf8(text);
}

// The start sequence in a test's own program folder, against the in-process server or
// against a loopback port nobody listens on; the look-up services are switched off.
class StartSequenceTest : public SelectionTest
{
protected:
    // The program's own sign-in and main window, counting what was created.
    StartOptions options()
    {
        StartOptions result = programStartOptions();
        result.echoProbe = m_probe;
        const auto signIn = result.signIn;
        result.signIn = [this, signIn](Tdm &dataModule) {
            ++m_signIns;
            return signIn(dataModule);
        };
        const auto createMainWindow = result.createMainWindow;
        result.createMainWindow = [this, createMainWindow](Tdm &dataModule) {
            ++m_mainWindows;
            EXPECT_EQ(&dataModule, dm());
            return createMainWindow(dataModule);
        };
        return result;
    }

    int m_signIns = 0;
    int m_mainWindows = 0;
};

TEST_F(StartSequenceTest, NoServerEndsTheProgramWithoutAnyWindow)
{
    writeLoopbackConfig(closedPort());
    DialogScript dialogs;
    dialogs.expectMessage().withTitle(QStringLiteral("Warning"));
    dialogs.expectMessage()
        .withTitle(utf8("警告"))
        .withText(utf8("服务器连接不上，请检查连接的服务器参数设置！"))
        .withIcon(DialogIcon::Warning);

    StartedProgram program = startProgram(options());
    ASSERT_NE(program.dataModule, nullptr);
    EXPECT_FALSE(program.dataModule->ServerConnected);
    EXPECT_EQ(program.mainWindow, nullptr);
    EXPECT_EQ(m_signIns, 0);
    EXPECT_EQ(m_mainWindows, 0);
    EXPECT_EQ(dialogs.calls().size(), 2);
    bool logged = false;
    for (const QString &line : logTexts())
        logged = logged || line.startsWith(utf8("服务器连接出错:"));
    EXPECT_TRUE(logged);
}

TEST_F(StartSequenceTest, ARefusedSignInEndsTheProgramWithoutTheMainWindow)
{
    TestServer server(true);
    writeLoopbackConfig(server.port());
    DialogScript dialogs;
    dialogs.expectModal<Tloginf>([](Tloginf &window) { window.SpeedButton2Click(); });

    StartedProgram program = startProgram(options());
    EXPECT_TRUE(program.dataModule->ServerConnected);
    EXPECT_EQ(dm(), program.dataModule.get());
    EXPECT_EQ(m_signIns, 1);
    EXPECT_EQ(m_mainWindows, 0);
    EXPECT_EQ(program.mainWindow, nullptr);
}

TEST_F(StartSequenceTest, TheFileServersPortsAndTheFtpAccountAreSetBeforeTheSignIn)
{
    TestServer server(true);
    writeLoopbackConfig(
        server.port(), QByteArrayLiteral("[FileServers]\r\nHttpPort=21180\r\nFtpPort=21121\r\n"));
    const FileTransferSettings saved = fileTransferSettings();
    const quint16 savedAttachmentPort = Txxhfxf::attachmentFtpPort();
    DialogScript dialogs;
    FileTransferSettings seen;
    quint16 attachmentPort = 0;
    QString background;
    dialogs.expectModal<Tloginf>([&](Tloginf &window) {
        seen = fileTransferSettings();
        attachmentPort = Txxhfxf::attachmentFtpPort();
        background = backgroundUrl(QStringLiteral("127.0.0.1"), QStringLiteral("bg/a.jpg"));
        window.SpeedButton2Click();
    });

    StartedProgram program = startProgram(options());
    setFileTransferSettings(saved);
    Txxhfxf::setAttachmentFtpPort(savedAttachmentPort);
    EXPECT_EQ(seen.httpPort, 21180);
    EXPECT_EQ(seen.downloadFtpPort, 21121);
    EXPECT_EQ(attachmentPort, 21121);
    EXPECT_EQ(background, QStringLiteral("http://127.0.0.1:21180/bg/a.jpg"));
    // The account of downloads whose address names none: the server's FtpUser and FtpPassword.
    EXPECT_EQ(seen.ftpUser, program.dataModule->FtpUser);
    EXPECT_EQ(seen.ftpPassword, program.dataModule->FtpPassword);
    EXPECT_FALSE(seen.ftpUser.isEmpty());
}

TEST_F(StartSequenceTest, ASignedInOperatorGetsTheMainWindow)
{
    TestServer server(true);
    writeLoopbackConfig(server.port());
    DialogScript dialogs;
    dialogs.expectModal<Tloginf>([](Tloginf &window) {
        window.Edit2->setText(QStringLiteral("100856"));
        window.ComboBox1->setEditText(utf8("刘建国"));
        window.Edit1->setText(QStringLiteral("Huarui#2026"));
        window.SpeedButton1Click();
    });

    StartedProgram program = startProgram(options());
    EXPECT_EQ(m_signIns, 1);
    ASSERT_NE(program.mainWindow, nullptr);
    EXPECT_NE(qobject_cast<Tmainf *>(program.mainWindow.get()), nullptr);
    // Nothing is shown before the message loop runs it.
    EXPECT_FALSE(program.mainWindow->isVisible());
    program.mainWindow.reset();
    program.dataModule.reset();
    EXPECT_EQ(dm(), nullptr);
}

} // namespace
