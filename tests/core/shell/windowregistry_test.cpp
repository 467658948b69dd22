#include "core/shell/mainwindowinterface.h"
#include "core/shell/shellstate.h"
#include "core/shell/windowregistry.h"

#include <QCoreApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QWidget>
#include <gtest/gtest.h>

#include <memory>

TEST(WindowRegistry, makesWindowsThroughTheFactoryAndRemembersTheLastWhileItLives)
{
    const QString name = QStringLiteral("Tregistrytest");
    EXPECT_EQ(WindowRegistry::create(name), nullptr);
    QStringList seen;
    WindowRegistry::registerFactory(name, [&](const WindowArguments &arguments) {
        seen = arguments.texts;
        return new QWidget;
    });
    ASSERT_TRUE(WindowRegistry::hasFactory(name));
    std::unique_ptr<QWidget> first(
        WindowRegistry::create(name, { nullptr, { QStringLiteral("a") }, 0 }));
    std::unique_ptr<QWidget> second(WindowRegistry::create(name));
    EXPECT_EQ(seen, QStringList());
    EXPECT_NE(first, nullptr);
    EXPECT_EQ(WindowRegistry::instance(name), second.get());
    second.reset();
    EXPECT_EQ(WindowRegistry::instance(name), nullptr);
    WindowRegistry::unregisterFactory(name);
    EXPECT_FALSE(WindowRegistry::hasFactory(name));
}

TEST(FindForm, findsWindowsAndFrameChildrenByNameWithoutRegardToCase)
{
    QWidget topLevel;
    topLevel.setObjectName(QStringLiteral("Form_tqfjgl"));
    QMdiArea frame;
    auto *child = new QWidget;
    child->setObjectName(QStringLiteral("clcxf"));
    frame.addSubWindow(child);
    QWidget container;
    auto *control = new QWidget(&container);
    control->setObjectName(QStringLiteral("cgywhf")); // a control, not a form

    EXPECT_EQ(findForm(QStringLiteral("form_TQFJGL")), &topLevel);
    EXPECT_EQ(findForm(QStringLiteral("CLCXF")), child);
    EXPECT_EQ(findForm(QStringLiteral("cgywhf")), nullptr);
    EXPECT_EQ(findForm(QStringLiteral("wlzcxf")), nullptr);
    EXPECT_EQ(findForm(QString()), nullptr);
}

namespace {

class RecordingMainWindow : public MainWindowInterface
{
public:
    void showStatusPanels() override { }
    bool setBackgroundPicture(const QString &) override { return false; }
    void showChild(QWidget *) override { }
    void bringForward(QWidget *) override { }
    void setTimerEnabled(ShellTimer timer, bool enabled) override
    {
        (timer == ShellTimer::MessagePoll ? messagePoll : noticePoll) = enabled;
    }
    bool isTimerEnabled(ShellTimer timer) const override
    {
        return timer == ShellTimer::MessagePoll ? messagePoll : noticePoll;
    }

    bool messagePoll = false;
    bool noticePoll = true;
};

} // namespace

TEST(ShellState, theHiddenAlertResumesBothPolls)
{
    RecordingMainWindow window;
    setMainWindow(&window);
    NoticeMode = 0;
    noticeAlertHidden();
    EXPECT_EQ(NoticeMode, 1);
    EXPECT_TRUE(window.messagePoll);
    EXPECT_TRUE(window.noticePoll);
    setMainWindow(nullptr);
    NoticeMode = 0;
    noticeAlertHidden(); // no main window: only the mode
    EXPECT_EQ(NoticeMode, 1);
}

TEST(ShellState, resetClearsEveryOpenFlag)
{
    for (QString *flag :
        { &OperatorsOpen, &OrderListOpen, &SettlementQueryOpen, &ClaimQueryOpen, &ClaimAnalysisOpen,
            &NoticeListOpen, &MessageBoxOpen, &ClaimAppListOpen, &QualityReportListOpen })
        *flag = QStringLiteral("1");
    resetOpenFlags();
    for (const QString *flag :
        { &OperatorsOpen, &OrderListOpen, &SettlementQueryOpen, &ClaimQueryOpen, &ClaimAnalysisOpen,
            &NoticeListOpen, &MessageBoxOpen, &ClaimAppListOpen, &QualityReportListOpen })
        EXPECT_EQ(*flag, QStringLiteral("0"));
    EXPECT_FALSE(isOpen(OrderListOpen));
}
