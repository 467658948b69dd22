#include "app/mainwindow/mainwindowmenu.h"
#include "core/shell/rights.h"
#include "tests/app/mainwindowfixture.h"

#include <QAction>
#include <QDialog>
#include <QMenu>
#include <QMdiSubWindow>
#include <QMenuBar>

namespace {

struct TabledCommand
{
    const char *caption;
    int right; // 0: none
};

// The commands and their rights positions as the menu table of the main window gives them.
const TabledCommand kTabled[] = {
    { "单位信息", 1 },
    { "操作员", 0 },
    { "材料查询", 1 },
    { "采购员查询", 13 },
    { "采购员维护", 15 },
    { "版本升级", 0 },
    { "系统说明", 0 },
    { "背景设置", 0 },
    { "默认背景", 0 },
    { "系统退出", 0 },
    { "售后订单", 2 },
    { "订单处理", 2 },
    { "采购计划", 2 },
    { "往来帐查询", 14 },
    { "索赔查询", 4 },
    { "索赔结算", 3 },
    { "索赔分析", 5 },
    { "索赔申请", 12 },
    { "市场质量", 10 },
    { "技术援助", 11 },
    { "维修案例", 7 },
    { "索赔申诉", 13 },
    { "标签打印", 2 },
    { "通知公告", 6 },
    { "在线消息", 0 },
    { "包装信息", 0 },
    { "提前返件", 16 },
    { "分责工单", 17 },
    { "索赔调整", 0 },
    { "特殊市场调拨", 0 },
};

QString rightsWith(int position, QChar character)
{
    QString rights(kRightPositionCount, QLatin1Char('1'));
    rights[position - 1] = character;
    return rights;
}

bool opensWindow(const MenuCommand &command)
{
    return command.windowClass != nullptr;
}

} // namespace

TEST(MainMenuTable, holdsEveryCommandInOrderWithItsRight)
{
    QStringList captions;
    for (const MenuCommand &command : menuCommands())
        if (command.caption)
            captions << QString::fromUtf8(command.caption);
    ASSERT_EQ(captions.size(), int(std::size(kTabled)));
    for (int i = 0; i < captions.size(); ++i) {
        EXPECT_EQ(captions[i], QString::fromUtf8(kTabled[i].caption));
        EXPECT_EQ(findMenuCommand(captions[i])->right, kTabled[i].right) << kTabled[i].caption;
    }
}

TEST_F(MainWindowTest, everyRightsTestedCommandRefusesAndAllowsByItsPosition)
{
    showWindow();
    for (const MenuCommand &command : menuCommands()) {
        if (command.right == 0 || !opensWindow(command))
            continue;
        const QString caption = QString::fromUtf8(command.caption);
        SCOPED_TRACE(caption.toStdString());
        RegisteredFactory factory(QString::fromUtf8(command.windowClass),
            [&command](const WindowArguments &) -> QWidget * {
                if (command.action == CommandAction::ModalWindow)
                    return new QDialog;
                return new FakeFeatureWindow(QString::fromUtf8(command.formName), command.flag);
            });

        // "0" refuses under both tests.
        signInState().OperatorRights = rightsWith(command.right, QLatin1Char('0'));
        {
            DialogScript dialogs;
            dialogs.expectMessage()
                .withTitle(QStringLiteral("警告"))
                .withText(QStringLiteral("你无权执行该操作，请与管理员联系！"))
                .withIcon(DialogIcon::Warning);
            trigger(caption);
        }
        EXPECT_EQ(factory.made(), 0);

        // Any other character allows only where the position is refused by 0.
        signInState().OperatorRights = rightsWith(command.right, QLatin1Char('x'));
        {
            DialogScript dialogs;
            if (rightTestOf(command.right) == RightTest::NeedsOne)
                dialogs.expectMessage().withText(noRightMessage());
            else if (command.action == CommandAction::ModalWindow)
                dialogs.expectModal([](QDialog &dialog) { dialog.reject(); });
            trigger(caption);
        }
        EXPECT_EQ(factory.made(), rightTestOf(command.right) == RightTest::NeedsOne ? 0 : 1);

        signInState().OperatorRights = rightsWith(command.right, QLatin1Char('1'));
        {
            DialogScript dialogs;
            if (command.action == CommandAction::ModalWindow)
                dialogs.expectModal([](QDialog &dialog) { dialog.reject(); });
            trigger(caption);
        }
        EXPECT_GE(factory.made(), 1);
        closeChildren();
        resetOpenFlags();
    }
}

TEST_F(MainWindowTest, aShortRightsStringReadsTheMissingPositionsAsEmpty)
{
    showWindow();
    RegisteredFactory notices(
        QStringLiteral("Tinformf"), QStringLiteral("informf"), &NoticeListOpen);
    RegisteredFactory quality(
        QStringLiteral("Tpzbgf_0"), QStringLiteral("pzbgf_0"), &QualityReportListOpen);
    for (const QString &rights : { QStringLiteral("11111"), QString() }) {
        SCOPED_TRACE(rights.toStdString());
        signInState().OperatorRights = rights;
        DialogScript dialogs;
        dialogs.expectMessage().withText(noRightMessage());
        trigger(QStringLiteral("通知公告"));
        trigger(QStringLiteral("市场质量"));
        closeChildren();
    }
    EXPECT_EQ(notices.made(), 0);
    EXPECT_EQ(quality.made(), 2);
}

TEST_F(MainWindowTest, aSecondCommandBringsTheOpenFlagWindowForward)
{
    showWindow();
    RegisteredFactory orders(
        QStringLiteral("Tordermanaf"), QStringLiteral("ordermanaf"), &OrderListOpen);
    trigger(QStringLiteral("售后订单"));
    ASSERT_EQ(OrderListOpen, QStringLiteral("1"));
    QMdiSubWindow *first = m_window->mdiArea()->subWindowList().value(0);
    ASSERT_NE(first, nullptr);
    first->showNormal();

    trigger(QStringLiteral("售后订单"));
    EXPECT_EQ(orders.made(), 1);
    EXPECT_EQ(childCount(), 1);
    EXPECT_TRUE(first->isMaximized());

    // The label window opens beside the list.
    RegisteredFactory labels(QStringLiteral("Tbqdyf"), QStringLiteral("bqdyf"));
    trigger(QStringLiteral("标签打印"));
    EXPECT_EQ(labels.made(), 1);
    EXPECT_EQ(childCount(), 2);

    // Once the list closed (and cleared its flag) the command makes a new one.
    first->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(OrderListOpen, QStringLiteral("0"));
    trigger(QStringLiteral("售后订单"));
    EXPECT_EQ(orders.made(), 2);
}

TEST_F(MainWindowTest, aSecondCommandBringsTheNamedWindowForwardWhateverTheCaseOfItsName)
{
    showWindow();
    RegisteredFactory buyers(QStringLiteral("Tcgywhf"), QStringLiteral("CGYWHF"));
    trigger(QStringLiteral("采购员维护"));
    RegisteredFactory other(QStringLiteral("Tbzxxptf"), QStringLiteral("bzxxptf"));
    trigger(QStringLiteral("包装信息"));
    ASSERT_EQ(childCount(), 2);
    ASSERT_NE(
        m_window->mdiArea()->activeSubWindow()->widget()->objectName(), QStringLiteral("CGYWHF"));

    trigger(QStringLiteral("采购员维护"));
    EXPECT_EQ(buyers.made(), 1);
    EXPECT_EQ(childCount(), 2);
    EXPECT_EQ(
        m_window->mdiArea()->activeSubWindow()->widget()->objectName(), QStringLiteral("CGYWHF"));
}

TEST_F(MainWindowTest, newWindowCommandsMakeANewWindowEachTime)
{
    showWindow();
    signInState().OperatorRights = QString(kRightPositionCount, QLatin1Char('1'));
    for (const char *caption :
        { "订单处理", "采购计划", "技术援助", "标签打印", "系统说明", "背景设置" }) {
        const MenuCommand *command = findMenuCommand(QString::fromUtf8(caption));
        ASSERT_NE(command, nullptr);
        SCOPED_TRACE(caption);
        RegisteredFactory factory(QString::fromUtf8(command->windowClass), QStringLiteral("same"));
        trigger(QString::fromUtf8(caption));
        trigger(QString::fromUtf8(caption));
        EXPECT_EQ(factory.made(), 2);
        EXPECT_EQ(childCount(), 2);
        closeChildren();
    }
}

TEST_F(MainWindowTest, supplierInformationIsModalAndNewEachTime)
{
    showWindow();
    RegisteredFactory information(QStringLiteral("Tbjcxxf"),
        [](const WindowArguments &) -> QWidget * { return new QDialog; });
    DialogScript dialogs;
    dialogs.expectModal([](QDialog &dialog) { dialog.accept(); });
    dialogs.expectModal([](QDialog &dialog) { dialog.reject(); });
    trigger(QStringLiteral("单位信息"));
    trigger(QStringLiteral("单位信息"));
    EXPECT_EQ(information.made(), 2);
    EXPECT_EQ(childCount(), 0);
}

TEST_F(MainWindowTest, theTransferListGetsItsConnectionProvidersRoleAndOperator)
{
    showWindow();
    RegisteredFactory transfers(QStringLiteral("Ttsscxqdbgl_f"), QStringLiteral("tsscxqdbgl_f"));
    trigger(QStringLiteral("特殊市场调拨"));
    ASSERT_EQ(transfers.made(), 1);
    const WindowArguments &arguments = transfers.lastArguments();
    EXPECT_EQ(arguments.connection, &m_dm.SocketConnection1);
    EXPECT_EQ(arguments.texts,
        QStringList({ QStringLiteral("DSP_czyzc"), QStringLiteral("DSP_jsrcx"),
            QStringLiteral("DSP_pzbg"), QStringLiteral("bjc"), QString(), QString(), QString(),
            QStringLiteral("王丽"), QString() }));
    EXPECT_EQ(arguments.number, 0);
}

TEST_F(MainWindowTest, theOnlineMessageCommandAsksForAllMessagesWhenItOpensTheWindow)
{
    showWindow();
    OpenNewMessagesOnly = true;
    RegisteredFactory messages(
        QStringLiteral("Tmessagef"), QStringLiteral("messagef"), &MessageBoxOpen);
    trigger(QStringLiteral("在线消息"));
    EXPECT_FALSE(OpenNewMessagesOnly);
    EXPECT_EQ(messages.made(), 1);
}

TEST_F(MainWindowTest, aCommandWhoseWindowIsNotBuiltOnlyLogs)
{
    showWindow();
    DialogScript dialogs; // no box at all
    trigger(QStringLiteral("索赔调整"));
    trigger(QStringLiteral("操作员"));
    EXPECT_EQ(childCount(), 0);
}

TEST_F(MainWindowTest, aFlagWindowThatFailsToOpenShowsNothing)
{
    showWindow();
    RegisteredFactory broken(QStringLiteral("Tcountqurryf"),
        [](const WindowArguments &) -> QWidget * { throw std::runtime_error("broken window"); });
    DialogScript dialogs;
    trigger(QStringLiteral("索赔查询"));
    EXPECT_EQ(broken.made(), 1);
    EXPECT_EQ(childCount(), 0);
}

TEST_F(MainWindowTest, aChildThatAsksToBeMaximisedFillsTheFrame)
{
    showWindow();
    signInState().OperatorRights = QString(kRightPositionCount, QLatin1Char('1'));
    RegisteredFactory claims(QStringLiteral("Tcountqurryf"), [](const WindowArguments &) -> QWidget * {
        auto *window = new QWidget;
        window->setWindowState(Qt::WindowMaximized);
        return window;
    });
    trigger(QStringLiteral("索赔查询"));
    const QList<QMdiSubWindow *> children = m_window->findChildren<QMdiSubWindow *>();
    ASSERT_EQ(children.size(), 1);
    EXPECT_TRUE(children.first()->isMaximized());
    closeChildren();
}

TEST_F(MainWindowTest, theHiddenCommandsAreInTheMenuButNeverShown)
{
    showWindow();
    for (const char *caption : { "索赔申诉", "特殊市场调拨" }) {
        QAction *action = m_window->commandAction(QString::fromUtf8(caption));
        ASSERT_NE(action, nullptr) << caption;
        EXPECT_FALSE(action->isVisible()) << caption;
    }
    int visible = 0;
    for (QAction *action : m_window->findChildren<QAction *>())
        if (!action->menu() && !action->isSeparator() && action->isVisible())
            ++visible;
    EXPECT_EQ(visible, 28);
}
