#include "app/mainwindow/mainwindowerrors.h"
#include "core/shell/rights.h"
#include "core/signin/programend.h"
#include "platform/dataset/clientdataset.h"
#include "platform/dialogs/dialogs.h"
#include "platform/dialogs/errorroute.h"
#include "platform/dialogs/modaldepth.h"
#include "platform/remote/remoteconnection.h"
#include "tests/app/mainwindowfixture.h"

#include <QLabel>
#include <QTest>
#include <QTimer>

namespace {

const QString kNewMessage = QStringLiteral("你有新消息,是否阅读？");
const QString kNetwork = QStringLiteral("因网络不稳定，此操作失败，请重试！");
const QString kReconnect = QStringLiteral("当前连接已经断开，是否要重新连接服务器吗？");

} // namespace

class PollTest : public MainWindowTest
{
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        showWindow();
    }

    void addUnread(const QString &number, const QString &operatorCode = QStringLiteral("000001"))
    {
        m_server.execute(QStringLiteral("insert into ywxx (bh, jsbm, jsrdm, jsrmc, zt) values "
                                        "(?, 'S001', ?, '王丽', '1')"),
            { number, operatorCode });
    }

    void addNotice(const QString &number, const QString &state, const QString &supplier)
    {
        m_server.execute(QStringLiteral("insert into tzggml (bh, zt, bm, lxr, lxdh) values "
                                        "(?, ?, ' 售后服务部 ', ' 张强 ', ' 0571-8888 ')"),
            { number, state });
        m_server.execute(
            QStringLiteral("insert into tzggnr (bh, fwzh) values (?, ?)"), { number, supplier });
    }
};

TEST_F(PollTest, noUnreadMessageAsksNothingAndPollsAgain)
{
    addUnread(QStringLiteral("M1"), QStringLiteral("000002")); // someone else's
    DialogScript dialogs;
    m_window->Timer1Timer();
    EXPECT_TRUE(MessagePollReady);
    addUnread(QStringLiteral("M2"));
    dialogs.expectMessage(DialogButton::No)
        .withTitle(QStringLiteral("提示"))
        .withText(kNewMessage)
        .withIcon(DialogIcon::Question);
    m_window->Timer1Timer();
    EXPECT_TRUE(MessagePollReady);
}

TEST_F(PollTest, answeringNoAsksAgainAtTheNextTick)
{
    addUnread(QStringLiteral("M1"));
    addUnread(QStringLiteral("M2"));
    DialogScript dialogs;
    dialogs.expectMessage(DialogButton::No).withText(kNewMessage);
    dialogs.expectMessage(DialogButton::No).withText(kNewMessage);
    m_window->Timer1Timer();
    m_window->Timer1Timer();
    EXPECT_TRUE(MessagePollReady);
}

TEST_F(PollTest, aPollThatIsNotReadyDoesNothing)
{
    addUnread(QStringLiteral("M1"));
    MessagePollReady = false;
    DialogScript dialogs;
    m_window->Timer1Timer();
    EXPECT_FALSE(MessagePollReady);
}

TEST_F(PollTest, yesWithoutRightSevenIsRefused)
{
    addUnread(QStringLiteral("M1"));
    signInState().OperatorRights = QStringLiteral("111111011111");
    RegisteredFactory messages(
        QStringLiteral("Tmessagef"), QStringLiteral("messagef"), &MessageBoxOpen);
    DialogScript dialogs;
    dialogs.expectMessage(DialogButton::Yes).withText(kNewMessage);
    dialogs.expectMessage().withTitle(QStringLiteral("警告")).withText(noRightMessage());
    m_window->Timer1Timer();
    EXPECT_EQ(messages.made(), 0);
    EXPECT_TRUE(OpenNewMessagesOnly);
    EXPECT_TRUE(MessagePollReady);
}

TEST_F(PollTest, yesOpensTheMessageWindowOrFiltersTheOpenOne)
{
    addUnread(QStringLiteral("M1"));
    m_server.execute(QStringLiteral("insert into ywxx (bh, jsbm, jsrdm, jsrmc, zt) values ('M0', "
                                    "'S001', '000001', '王丽', '2')"));
    RegisteredFactory messages(
        QStringLiteral("Tmessagef"), QStringLiteral("messagef"), &MessageBoxOpen);
    DialogScript dialogs;
    dialogs.expectMessage(DialogButton::Yes).withText(kNewMessage);
    m_window->Timer1Timer();
    ASSERT_EQ(messages.made(), 1);
    EXPECT_TRUE(OpenNewMessagesOnly);
    ASSERT_EQ(MessageBoxOpen, QStringLiteral("1"));

    m_dm.cds_ywxx->open();
    ASSERT_EQ(m_dm.cds_ywxx->recordCount(), 2);
    dialogs.expectMessage(DialogButton::Yes).withText(kNewMessage);
    m_window->Timer1Timer();
    EXPECT_EQ(messages.made(), 1);
    EXPECT_TRUE(m_dm.cds_ywxx->isFiltered());
    EXPECT_EQ(m_dm.cds_ywxx->recordCount(), 1);
    EXPECT_TRUE(m_window->mdiArea()->subWindowList().value(0)->isMaximized());
}

TEST_F(PollTest, aTickDuringAModalBoxWaitsUntilItCloses)
{
    addUnread(QStringLiteral("M1"));
    DialogScript dialogs;
    {
        ModalScope modal;
        m_window->Timer1Tick();
        m_window->Timer2Tick();
        EXPECT_TRUE(dialogs.calls().isEmpty());
    }
    dialogs.expectMessage(DialogButton::No).withText(kNewMessage);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !dialogs.calls().isEmpty(); }, 5000));
    // Only once, however long the box was open.
    QCoreApplication::processEvents();
    EXPECT_EQ(dialogs.calls().size(), 1);
}

TEST_F(PollTest, aNoticeShowsTheAlertAndThenOnlyKeepsTheConnectionAlive)
{
    addNotice(QStringLiteral("N0"), QStringLiteral("0"), QStringLiteral("S001")); // withdrawn
    addNotice(QStringLiteral("N9"), QStringLiteral("1"), QStringLiteral("S002")); // not ours
    QStringList shownLabels;
    RegisteredFactory alert(QStringLiteral("Ttztsf"), [&](const WindowArguments &arguments) {
        shownLabels = arguments.texts;
        return new QWidget;
    });
    DialogScript dialogs;
    m_window->Timer2Timer();
    EXPECT_EQ(alert.made(), 0);
    EXPECT_EQ(NoticeMode, 1);

    addNotice(QStringLiteral("N1"), QStringLiteral("1"), QStringLiteral("S001"));
    m_window->Timer2Timer();
    ASSERT_EQ(alert.made(), 1);
    EXPECT_EQ(shownLabels,
        QStringList({ QStringLiteral("【售后服务部】发来新通知,请查阅！"),
            QStringLiteral("联系人:张强，联系电话:0571-8888") }));
    EXPECT_EQ(NoticeMode, 0);
    EXPECT_EQ(KeepAliveCount, 0);
    EXPECT_FALSE(m_window->Timer1->isActive());

    for (int expected : { 1, 2, 3, 3 }) {
        m_window->Timer2Timer();
        EXPECT_EQ(KeepAliveCount, expected);
    }
    EXPECT_EQ(alert.made(), 1);

    // The alert hides: notices are looked for again and the message poll runs again.
    noticeAlertHidden();
    EXPECT_EQ(NoticeMode, 1);
    EXPECT_TRUE(m_window->Timer1->isActive());
    m_window->Timer2Timer();
    EXPECT_EQ(alert.made(), 2);
    delete WindowRegistry::instance(QStringLiteral("Ttztsf"));
}

TEST(ErrorRules, pickTheFirstMatchingRule)
{
    struct Case
    {
        const char *message;
        ErrorRule rule;
        const char *text;
        DialogIcon icon;
    };
    const Case cases[] = {
        { "Windows socket error: 10054", ErrorRule::Network, "因网络不稳定，此操作失败，请重试！",
            DialogIcon::Warning },
        { "no reply, socket error 灾难性", ErrorRule::Network, "因网络不稳定，此操作失败，请重试！",
            DialogIcon::Warning },
        { "在一个非套接字上尝试了一个操作", ErrorRule::Network,
            "因网络不稳定，此操作失败，请重试！", DialogIcon::Warning },
        { "RPC 服务器不可用", ErrorRule::Network, "因网络不稳定，此操作失败，请重试！",
            DialogIcon::Warning },
        { "socketless", ErrorRule::Other, "socketless", DialogIcon::Warning },
        { "灾难性故障", ErrorRule::Catastrophic, "   操作出错，请重新登录系统！",
            DialogIcon::Error },
        { "Cannot get http://u:p@10.0.0.1/a.jpg", ErrorRule::Download,
            "附件下载失败，请检查服务器文件是否存在以及网络是否畅通！\nCannot get "
            "http://10.0.0.1/a.jpg",
            DialogIcon::Warning },
        { "cds_tmp: field 'mc' not found", ErrorRule::MissingField,
            "因网络不稳定，此操作失败，请重试！", DialogIcon::Warning },
        { "CDS_tmp: Field 'mc' is missing", ErrorRule::Other, "CDS_tmp: Field 'mc' is missing",
            DialogIcon::Warning },
        { "login ftp://user:secret@10.0.0.2/x failed", ErrorRule::Other,
            "login ftp://10.0.0.2/x failed", DialogIcon::Warning },
    };
    for (const Case &c : cases) {
        const ErrorResponse response = errorResponse(QString::fromUtf8(c.message));
        EXPECT_EQ(int(response.rule), int(c.rule)) << c.message;
        EXPECT_EQ(response.text, QString::fromUtf8(c.text)) << c.message;
        EXPECT_EQ(int(response.icon), int(c.icon)) << c.message;
        EXPECT_EQ(response.closeConnection, c.rule == ErrorRule::Network) << c.message;
        EXPECT_EQ(response.endProgram, c.rule == ErrorRule::Catastrophic) << c.message;
    }
}

TEST(ErrorRules, keepAtMostAThousandCharactersAfterTheUserInformation)
{
    const QString tail(1500, QLatin1Char('x'));
    const QString shown = withoutHttpUserInfo(QStringLiteral("see HTTP://a:b@") + tail);
    EXPECT_EQ(shown, QStringLiteral("see HTTP://") + tail.left(1000));
    EXPECT_EQ(withoutHttpUserInfo(QStringLiteral("a@b http://host/")),
        QStringLiteral("a@b http://host/"));
}

TEST_F(PollTest, theHandlerShowsItsBoxResetsTheCursorAndEndsOnlyForACatastrophe)
{
    bool ended = false;
    const programend::Handler previous = programend::setHandler([&] { ended = true; });
    QApplication::setOverrideCursor(Qt::WaitCursor);
    QApplication::setOverrideCursor(Qt::BusyCursor);
    {
        DialogScript dialogs;
        dialogs.expectMessage()
            .withTitle(QStringLiteral("提示"))
            .withText(QStringLiteral("单据已被删除"))
            .withIcon(DialogIcon::Warning);
        ErrorRoute::report(std::make_exception_ptr(ServerError("单据已被删除")));
    }
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_FALSE(ended);
    EXPECT_TRUE(m_dm.SocketConnection1.connected());
    {
        DialogScript dialogs;
        dialogs.expectMessage()
            .withTitle(QStringLiteral("提示"))
            .withText(QStringLiteral("   操作出错，请重新登录系统！"))
            .withIcon(DialogIcon::Error);
        ErrorRoute::report(std::make_exception_ptr(std::runtime_error("灾难性故障")));
    }
    EXPECT_TRUE(ended);
    programend::setHandler(previous);
    programend::clearRequest();
}

TEST_F(PollTest, aDroppedConnectionFailsFastUntilTheOperatorReconnects)
{
    // Connected: activation asks nothing.
    {
        DialogScript dialogs;
        m_window->ApplicationActivate();
    }
    m_server.server().stop();
    {
        DialogScript dialogs;
        for (int tick = 0; tick < 2; ++tick)
            dialogs.expectMessage()
                .withTitle(QStringLiteral("提示"))
                .withText(kNetwork)
                .withIcon(DialogIcon::Warning);
        m_window->Timer2Timer();
        EXPECT_FALSE(m_dm.SocketConnection1.connected());
        m_window->Timer2Timer();
    }
    {
        DialogScript dialogs;
        dialogs.expectMessage(DialogButton::No)
            .withTitle(QStringLiteral("提示！"))
            .withText(kReconnect)
            .withIcon(DialogIcon::Question);
        dialogs.expectMessage(DialogButton::Yes).withText(kReconnect);
        // The server selection tells of the servers it could not reach first.
        dialogs.expectMessage();
        dialogs.expectMessage()
            .withTitle(QStringLiteral("警告"))
            .withText(QStringLiteral("无法连接到服务器，请检查网络是否正常！"))
            .withIcon(DialogIcon::Warning);
        m_window->ApplicationActivate();
        m_window->ApplicationActivate(); // the server is still down
        EXPECT_FALSE(m_dm.SocketConnection1.connected());
    }

    m_server.server().start();
    writeConfig(m_server.port());
    signInState().LoginDate = QStringLiteral("2026-12-16");
    {
        DialogScript dialogs;
        dialogs.expectMessage(DialogButton::Yes).withText(kReconnect);
        m_window->ApplicationActivate();
    }
    EXPECT_TRUE(m_dm.SocketConnection1.connected());
    EXPECT_EQ(m_window->findChild<QLabel *>(QStringLiteral("StatusPanel3"))->text(),
        QStringLiteral("当前日期：2026-12-16"));
    const DataPacket signIns = m_server.query(
        QStringLiteral("select bjzzcdm, czydm, pcid from bjcdlrz where bjzzcdm='S001'"));
    ASSERT_EQ(signIns.rows.size(), 1);
    EXPECT_EQ(signIns.rows[0].values.value(2).toString(), QStringLiteral("PC-01"));
    DialogScript quiet;
    m_window->Timer2Timer();
}

namespace {

// Answers No to every box and, while a box is open, activates the application again, as the
// boxes of a reconnect do.
class ReactivatingDialogs : public DialogBackend
{
public:
    explicit ReactivatingDialogs(Tmainf &window)
        : m_window(window)
        , m_previous(Dialogs::setBackend(this))
    { }
    ~ReactivatingDialogs() override { Dialogs::setBackend(m_previous); }

    DialogButton message(const MessageRequest &request) override
    {
        texts << request.text;
        m_window.ApplicationActivate();
        return DialogButton::No;
    }
    std::optional<FileChoice> openFile(const FileRequest &) override { return std::nullopt; }
    std::optional<FileChoice> saveFile(const FileRequest &) override { return std::nullopt; }
    std::optional<QString> input(const InputRequest &) override { return std::nullopt; }
    int execModal(QDialog *) override { return 0; }

    QStringList texts;

private:
    Tmainf &m_window;
    DialogBackend *m_previous;
};

} // namespace

TEST_F(PollTest, anActivationDuringTheReconnectQuestionAsksNothingMore)
{
    m_dm.SocketConnection1.close();
    ReactivatingDialogs dialogs(*m_window);
    m_window->ApplicationActivate();
    EXPECT_EQ(dialogs.texts, QStringList { kReconnect });
    // Refused: the next activation asks again.
    m_window->ApplicationActivate();
    EXPECT_EQ(dialogs.texts.size(), 2);
}
