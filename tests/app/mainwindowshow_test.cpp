#include "app/mainwindow/mainwindowsettlement.h"
#include "core/shell/rights.h"
#include "platform/dataset/clientdataset.h"
#include "tests/app/mainwindowfixture.h"

#include <QDir>
#include <QImage>
#include <QLabel>
#include <QStatusBar>
#include <QTimer>

namespace {

const QString kReminder = QStringLiteral(
    "通过服务市场反馈贵公司产品的质量信息，系统已完成费用核算，请前往“索赔结算”模块进行查看。");

void writePicture(const QString &file)
{
    QImage image(4, 3, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    QDir().mkpath(QFileInfo(file).path());
    ASSERT_TRUE(image.save(file, "PNG"));
}

} // namespace

TEST(SettlementReminderRule, isDueFromTheSettlementDayOfTheServersMonth)
{
    struct Case
    {
        const char *serverDate;
        const char *day;
        bool due;
    };
    const Case cases[] = {
        { "20261214", "15", false },
        { "20261215", "15", true },
        { "20261231", "15", true },
        { "20260101", "01", true },
        { "20261215", "32", false },
    };
    for (const Case &c : cases) {
        const QString date = QString::fromLatin1(c.serverDate);
        const QString due = settlementDueDate(date, QString::fromLatin1(c.day));
        EXPECT_EQ(due, date.left(6) + QString::fromLatin1(c.day));
        EXPECT_EQ(settlementReminderDue(date, due), c.due) << c.serverDate << " " << c.day;
    }
}

TEST(BackgroundPictureNames, stayInsideTheBackgroundFolder)
{
    struct Case
    {
        const char *parameter;
        const char *localName; // "" : no file at all
    };
    const Case cases[] = {
        { "pic/bg.jpg", "bg.jpg" },
        { "bg.jpg", "bg.jpg" },
        { "pic/sub/bg.jpg", "bg.jpg" },
        { "pic/../../evil.jpg", "evil.jpg" },
        { "pic/..\\..\\evil.jpg", "evil.jpg" },
        { "pic/..", "" },
        { "pic/", "" },
        { "/", "" },
    };
    for (const Case &c : cases) {
        const QString local
            = backgroundLocalFile(QStringLiteral("/f/background"), QString::fromUtf8(c.parameter));
        const QString expected = *c.localName
            ? QStringLiteral("/f/background/") + QString::fromUtf8(c.localName)
            : QString();
        EXPECT_EQ(local, expected) << c.parameter;
    }
    EXPECT_EQ(backgroundUrl(QStringLiteral("10.1.2.3"), QStringLiteral("pic/bg 1.jpg")),
        QStringLiteral("http://10.1.2.3/pic/bg%201.jpg"));
    EXPECT_EQ(backgroundUrl(QString(), QStringLiteral("pic/bg.jpg")), QString());
}

TEST_F(MainWindowTest, showingSetsCaptionPanelsAndTheStartStates)
{
    m_server.execute(
        QStringLiteral("insert into cssz (bh, mc) values ('01', 'A'), ('02', ' 华东 ')"));
    OrderListOpen = QStringLiteral("1");
    NoticeMode = 0;
    const QString today = serverDate();
    Tmainf &window = showWindow();

    EXPECT_EQ(window.windowTitle(), QStringLiteral("【华东配套厂客户端】"));
    EXPECT_EQ(signInState().SystemParam01, QStringLiteral("A"));
    EXPECT_EQ(signInState().ServerDate.toString(), today);
    EXPECT_EQ(signInState().ServerDateTime.toString().size(), 6);
    const int widths[] = { 200, 150, 150, 50 };
    const QString texts[] = { QStringLiteral("【S001】华东配件"), QStringLiteral("操作员：  王丽"),
        QStringLiteral("当前日期：2026-12-15") };
    for (int i = 0; i < 4; ++i) {
        auto *panel = window.findChild<QLabel *>(QStringLiteral("StatusPanel%1").arg(i + 1));
        ASSERT_NE(panel, nullptr);
        EXPECT_EQ(panel->width(), widths[i]);
        EXPECT_EQ(panel->alignment(), Qt::AlignCenter);
        if (i < 3) {
            EXPECT_EQ(panel->text(), texts[i]);
        }
    }
    EXPECT_TRUE(window.isMaximized());
    EXPECT_EQ(OrderListOpen, QStringLiteral("0"));
    EXPECT_EQ(NoticeMode, 1);
    EXPECT_TRUE(MessagePollReady);
    EXPECT_TRUE(window.Timer1->isActive());
    EXPECT_EQ(window.Timer1->interval(), 300000);
    EXPECT_EQ(window.Timer2->interval(), 612000);
    EXPECT_EQ(window.BackgroundFolder, m_folder + QStringLiteral("/background"));
}

class SettlementReminderTest : public MainWindowTest
{
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        signInState().OperatorRights = QString(kRightPositionCount, QLatin1Char('1'));
        m_today = serverDate();
        m_dm.SettlementDay = m_today.right(2); // due today
    }

    QStringList storedDates()
    {
        const DataPacket rows
            = m_server.query(QStringLiteral("select txrq from bjcsptx where bjzzcdm='S001'"));
        QStringList dates;
        for (const auto &row : rows.rows)
            dates << row.values.value(0).toString();
        return dates;
    }

    QString m_today;
};

TEST_F(SettlementReminderTest, okStoresTheDateAndOpensTheSettlementQuery)
{
    RegisteredFactory settlements(
        QStringLiteral("Tbalqueryf"), QStringLiteral("balqueryf"), &SettlementQueryOpen);
    {
        DialogScript dialogs;
        dialogs.expectMessage(DialogButton::Ok)
            .withTitle(QStringLiteral("请问"))
            .withText(kReminder)
            .withIcon(DialogIcon::Question);
        showWindow();
        ASSERT_EQ(dialogs.calls().size(), 1);
        EXPECT_EQ(dialogs.calls()[0].defaultButton, DialogButton::Cancel);
    }
    EXPECT_EQ(storedDates(), QStringList { m_today });
    EXPECT_EQ(settlements.made(), 1);
    EXPECT_FALSE(m_dm.CDS_tmp->isActive());

    // Answered this month: the next start asks nothing.
    m_window.reset();
    DialogScript silent;
    showWindow();
    EXPECT_EQ(settlements.made(), 1);
}

TEST_F(SettlementReminderTest, anEarlierReminderIsUpdatedInPlace)
{
    m_server.execute(
        QStringLiteral("insert into bjcsptx (bjzzcdm, txrq) values ('S001', '20200101')"));
    DialogScript dialogs;
    dialogs.expectMessage(DialogButton::Ok).withText(kReminder);
    showWindow();
    EXPECT_EQ(storedDates(), QStringList { m_today });
}

TEST_F(SettlementReminderTest, cancelStoresNothingSoTheQuestionComesAgain)
{
    for (int start = 0; start < 2; ++start) {
        DialogScript dialogs;
        dialogs.expectMessage(DialogButton::Cancel).withText(kReminder);
        showWindow();
        m_window.reset();
    }
    EXPECT_TRUE(storedDates().isEmpty());
}

TEST_F(SettlementReminderTest, neitherBeforeTheDayNorWithoutRightThree)
{
    DialogScript dialogs; // no question at all
    m_dm.SettlementDay = QStringLiteral("32");
    showWindow();
    m_window.reset();
    m_dm.SettlementDay = m_today.right(2);
    signInState().OperatorRights = QStringLiteral("11x11111111111111");
    showWindow();
    EXPECT_TRUE(storedDates().isEmpty());
}

TEST_F(MainWindowTest, theBackgroundIsDownloadedOnceAndStretched)
{
    m_dm.BackgroundPicture = QStringLiteral("pic/bg.png");
    const QString local = m_folder + QStringLiteral("/background/bg.png");
    {
        m_window = std::make_unique<Tmainf>(m_dm);
        m_window->setDownloader([&](const QString &localFile, const QString &url) {
            m_downloads.append({ localFile, url });
            writePicture(localFile);
        });
        m_window->show();
    }
    ASSERT_EQ(m_downloads.size(), 1);
    EXPECT_EQ(m_downloads[0].localFile, local);
    EXPECT_EQ(m_downloads[0].url, QStringLiteral("http://127.0.0.1/pic/bg.png"));
    EXPECT_FALSE(m_window->backgroundPicture().isNull());

    // The file is there now: the next start takes it without a download.
    m_window.reset();
    m_downloads.clear();
    showWindow();
    EXPECT_TRUE(m_downloads.isEmpty());
    EXPECT_FALSE(m_window->backgroundPicture().isNull());
}

TEST_F(MainWindowTest, aBackgroundParameterWithoutSafeNameFetchesNothing)
{
    for (const QString &parameter :
        { QString(), QStringLiteral("pic/"), QStringLiteral("pic/..") }) {
        SCOPED_TRACE(parameter.toStdString());
        m_dm.BackgroundPicture = parameter;
        showWindow();
        EXPECT_TRUE(m_downloads.isEmpty());
        EXPECT_TRUE(m_window->backgroundPicture().isNull());
        m_window.reset();
    }
    // "..": the file lands in the background folder, never above it.
    m_dm.BackgroundPicture = QStringLiteral("pic/../../evil.png");
    showWindow();
    ASSERT_EQ(m_downloads.size(), 1);
    EXPECT_EQ(m_downloads[0].localFile, m_folder + QStringLiteral("/background/evil.png"));
    // A download that left no file: no picture, no box.
    EXPECT_TRUE(m_window->backgroundPicture().isNull());
}

TEST_F(MainWindowTest, closingAsksWhetherToLeave)
{
    Tmainf &window = showWindow();
    {
        DialogScript dialogs;
        dialogs.expectMessage(DialogButton::No)
            .withTitle(QStringLiteral("提示"))
            .withText(QStringLiteral("您真的要退出该系统吗？"))
            .withIcon(DialogIcon::Question);
        EXPECT_FALSE(window.close());
        EXPECT_TRUE(window.isVisible());
    }
    {
        DialogScript dialogs;
        dialogs.expectMessage(DialogButton::Yes).withText(QStringLiteral("您真的要退出该系统吗？"));
        trigger(QStringLiteral("系统退出"));
        EXPECT_FALSE(window.isVisible());
    }
    window.show();
    window.ClosingForUpgrade = true;
    DialogScript silent;
    EXPECT_TRUE(window.close());
}

TEST_F(MainWindowTest, wheelStepsBecomeArrowKeysWhileTheMainWindowLives)
{
    const int before = WheelTranslation::useCount();
    showWindow();
    EXPECT_TRUE(WheelTranslation::isInstalled());
    EXPECT_EQ(WheelTranslation::useCount(), before + 1);
    m_window.reset();
    EXPECT_EQ(WheelTranslation::useCount(), before);
}
