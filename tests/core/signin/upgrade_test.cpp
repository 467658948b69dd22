#include "tests/core/signin/signinfixture.h"

#include "core/services/upgrade.h"
#include "platform/dialogs/dialogscript.h"
#include "platform/process/recordinglauncher.h"

#include <QCoreApplication>

// The upgrade offer of the sign-in window and the menu command, on the demo parameters.
class Upgrade : public SignInFixture
{
protected:
    void publish(const char *latest, const char *compulsory)
    {
        m_server.execute(QStringLiteral("update cssz set mc = ? where bh = '17'"),
            { QString::fromLatin1(latest) });
        m_server.execute(QStringLiteral("update cssz set mc = ? where bh = '71'"),
            { QString::fromLatin1(compulsory) });
    }

    void refuseStarts()
    {
        m_launcher.setAnswer(
            { LaunchError::ProgramMissing, QStringLiteral("download: no such file") });
    }

    void expectUpgraderStarted(const QString &version)
    {
        ASSERT_EQ(m_launcher.launches().size(), 1);
        const ProgramStart &start = m_launcher.launches().first().start;
        EXPECT_EQ(start.program, upgrade::upgraderProgram());
        ASSERT_EQ(start.arguments.size(), 7);
        EXPECT_EQ(start.arguments[3], QStringLiteral("http://127.0.0.1:8080/UPGRADE/tarvik.rar"));
        EXPECT_EQ(start.arguments[5], version);
    }

    UpgradeSource source()
    {
        return { &m_tmp, QStringLiteral("127.0.0.1"), QStringLiteral("8080"),
            QStringLiteral("1.25.0918.01") };
    }

    RecordingLauncher m_launcher;
};

namespace {

const QString kFailed = QStringLiteral("升级程序启动失败：download: no such file");

} // namespace

TEST_F(Upgrade, NoOfferWhenTheClientIsCurrent)
{
    const char *const latest[] = { "1.25.0918.01", "1.100", "" };
    for (const char *version : latest) {
        SCOPED_TRACE(version);
        publish(version, "1");
        DialogScript dialogs;
        auto window = shownLogin();
        EXPECT_TRUE(m_launcher.launches().isEmpty());
        EXPECT_EQ(signInState().LatestVersion, QString::fromLatin1(version));
        type(*window, text(kSupplier), text(kOperator), text(kPassword));
        window->SpeedButton1Click();
        EXPECT_TRUE(window->LoginOk);
    }
}

TEST_F(Upgrade, ACompulsoryUpgradeStartsWithoutAQuestionAndEndsTheProgram)
{
    publish("1.3", "1");
    DialogScript dialogs;
    auto window = shownLogin();
    expectUpgraderStarted(QStringLiteral("1.3"));
    EXPECT_FALSE(window->LoginOk);
    EXPECT_EQ(m_endRequests, 1);
    QCoreApplication::sendPostedEvents(window.get());
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(window->result(), QDialog::Rejected);
}

TEST_F(Upgrade, AnOfferedUpgradeAsksFirst)
{
    const QString question = QStringLiteral("系统已升级到【1.3】版本，现在要下载更新吗？");
    publish("1.3", "0");
    {
        DialogScript dialogs;
        dialogs.expectMessage(DialogButton::No)
            .withTitle(QStringLiteral("提示"))
            .withText(question)
            .withIcon(DialogIcon::Question);
        auto window = shownLogin();
        EXPECT_TRUE(m_launcher.launches().isEmpty());
        EXPECT_EQ(m_endRequests, 0);
        type(*window, text(kSupplier), text(kOperator), text(kPassword));
        window->SpeedButton1Click();
        EXPECT_TRUE(window->LoginOk);
    }
    DialogScript dialogs;
    dialogs.expectMessage(DialogButton::Yes).withText(question);
    auto window = shownLogin();
    expectUpgraderStarted(QStringLiteral("1.3"));
    EXPECT_EQ(m_endRequests, 1);
}

TEST_F(Upgrade, ARefusedStartIsReportedAndOnlyACompulsoryOneEnds)
{
    refuseStarts();
    const struct
    {
        const char *compulsory;
        bool ends;
    } cases[] = { { "1", true }, { "0", false } };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.compulsory);
        publish("1.3", c.compulsory);
        programend::clearRequest();
        m_endRequests = 0;
        DialogScript dialogs;
        if (!c.ends)
            dialogs.expectMessage(DialogButton::Yes).withIcon(DialogIcon::Question);
        dialogs.expectMessage()
            .withTitle(QStringLiteral("错误"))
            .withText(kFailed)
            .withIcon(DialogIcon::Error);
        auto window = shownLogin();
        EXPECT_EQ(m_endRequests, c.ends ? 1 : 0);
        QCoreApplication::sendPostedEvents(window.get());
        EXPECT_EQ(window->isVisible(), !c.ends);
    }
}

TEST_F(Upgrade, TheMenuCommandSaysWhenTheClientIsCurrent)
{
    const char *const latest[] = { "1.25.0918.01", "" };
    for (const char *version : latest) {
        SCOPED_TRACE(version);
        publish(version, "1");
        DialogScript dialogs;
        dialogs.expectMessage()
            .withTitle(QStringLiteral("警告"))
            .withText(
                QStringLiteral("您当前使用的版本为<1.25.0918.01>，已经是最新版本，不需要再升级！"))
            .withIcon(DialogIcon::Warning);
        EXPECT_FALSE(UpgradeFromMenu(source()));
        EXPECT_TRUE(m_launcher.launches().isEmpty());
    }
}

TEST_F(Upgrade, TheMenuCommandStartsWithoutAQuestionAndStaysOnAFailedStart)
{
    publish("1.3", "0");
    {
        DialogScript dialogs;
        EXPECT_TRUE(UpgradeFromMenu(source()));
        expectUpgraderStarted(QStringLiteral("1.3"));
    }
    refuseStarts();
    DialogScript dialogs;
    dialogs.expectMessage().withTitle(QStringLiteral("错误")).withText(kFailed);
    EXPECT_FALSE(UpgradeFromMenu(source()));
}
