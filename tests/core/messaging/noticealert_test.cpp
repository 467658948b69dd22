#include "core/messaging/noticealert.h"
#include "core/messaging/noticecontentwindow.h"
#include "core/messaging/noticewindows.h"
#include "core/shell/windowregistry.h"
#include "tests/core/messaging/noticefixture.h"

#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QScreen>
#include <QTest>
#include <QToolButton>

class NoticeAlertTest : public NoticeTest
{
protected:
    void SetUp() override
    {
        NoticeTest::SetUp();
        registerNoticeWindows(m_dm);
        // As the notice timer loads them, in a fixed order here.
        ClientDataSet *notices = m_dm.cds_tzggml;
        notices->close();
        notices->setCommandText(QStringLiteral(
            "select * from tzggmlbjc where zt<>'0' and bh in (select bh from tzggnrbjc where "
            "fwzh='100856') order by bh"));
        notices->open();
        NoticeMode = 0;
    }

    void TearDown() override
    {
        WindowRegistry::unregisterFactory(QStringLiteral("Tinformf"));
        WindowRegistry::unregisterFactory(QStringLiteral("Ttztsf"));
        NoticeTest::TearDown();
    }

    // The alert the notice timer makes and shows, slid in.
    Ttztsf *shownAlert(const QStringList &texts = {})
    {
        WindowArguments arguments;
        arguments.texts = texts;
        auto *alert
            = qobject_cast<Ttztsf *>(WindowRegistry::create(QStringLiteral("Ttztsf"), arguments));
        if (!alert)
            return nullptr;
        alert->show();
        EXPECT_TRUE(QTest::qWaitFor([alert] { return alert->slideFinished(); }, 10000));
        return alert;
    }

    static void flushDeletes()
    {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
};

TEST_F(NoticeAlertTest, takesItsTextsFromTheFirstNotice)
{
    QPointer<Ttztsf> alert = shownAlert();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->Label1()->text(), QStringLiteral("【销售公司服务部】发来新通知,请查阅！"));
    EXPECT_EQ(alert->Label2()->text(), QStringLiteral("联系人:马立新，联系电话:0531-85901001"));
    // The timer's own texts win.
    QPointer<Ttztsf> second = shownAlert({ QStringLiteral("a"), QStringLiteral("b") });
    ASSERT_TRUE(second);
    EXPECT_EQ(second->Label1()->text(), QStringLiteral("a"));
    delete alert;
    delete second;
}

TEST_F(NoticeAlertTest, slidesInAtTheBottomRightWithItsBottomEdgeFixed)
{
    QPointer<Ttztsf> alert = shownAlert();
    ASSERT_TRUE(alert);
    ASSERT_TRUE(alert->slideFinished());
    const QRect screen = alert->screen()->geometry();
    EXPECT_GE(alert->width(), 350);
    EXPECT_EQ(alert->height(), alert->designedHeight());
    EXPECT_EQ(alert->x(), screen.width() - alert->width() - 2);
    EXPECT_EQ(alert->y() + alert->height(), screen.height() - 40 + 16);
    EXPECT_EQ(alert->palette().color(QPalette::Window), QColor(157, 186, 244));
    EXPECT_TRUE(alert->windowFlags().testFlag(Qt::FramelessWindowHint));
    EXPECT_TRUE(alert->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    // Rounded at the top corners only.
    const QRegion mask = alert->mask();
    EXPECT_FALSE(mask.contains(QPoint(0, 0)));
    EXPECT_FALSE(mask.contains(QPoint(alert->width() - 1, 0)));
    EXPECT_TRUE(mask.contains(QPoint(0, alert->height() - 1)));
    EXPECT_TRUE(mask.contains(QPoint(alert->width() / 2, alert->height() / 2)));
    delete alert;
}

TEST_F(NoticeAlertTest, aClickHidesItOpensTheCurrentNoticeAndWritesItsReceipt)
{
    QPointer<Ttztsf> alert = shownAlert();
    ASSERT_TRUE(alert);
    DialogScript dialogs;
    QString number;
    dialogs.expectModal<Tggbjf>([&](Tggbjf &content) {
        number = content.findChild<QLineEdit *>(QStringLiteral("tzbh_edt"))->text();
        content.reject();
    });
    m_dm.cds_tzggml->first();
    m_dm.cds_tzggml->next(); // 2026000002, already acknowledged
    m_dm.cds_tzggml->next(); // 2026000003
    QTest::mouseClick(alert, Qt::LeftButton, {}, alert->Label1()->geometry().center());
    EXPECT_EQ(number, QStringLiteral("GG-2026-003"));
    EXPECT_EQ(receipt(QStringLiteral("2026000003")).mid(2), QStringList({ "600001", "刘建国" }));
    EXPECT_EQ(NoticeMode, 1);
    // The message poll runs again.
    EXPECT_TRUE(m_mainWindow.calls.contains(qMakePair(ShellTimer::MessagePoll, true)));
    flushDeletes();
    EXPECT_TRUE(alert.isNull());
}

TEST_F(NoticeAlertTest, theCloseButtonLetsBothTimersRunAgainAndWritesNoReceipt)
{
    QPointer<Ttztsf> alert = shownAlert();
    ASSERT_TRUE(alert);
    alert->closeButton()->click();
    EXPECT_EQ(NoticeMode, 1);
    EXPECT_TRUE(m_mainWindow.calls.contains(qMakePair(ShellTimer::NoticePoll, true)));
    EXPECT_TRUE(m_mainWindow.calls.contains(qMakePair(ShellTimer::MessagePoll, true)));
    EXPECT_EQ(receipt(QStringLiteral("2026000003")).value(0), QStringLiteral("0"));
    flushDeletes();
    EXPECT_TRUE(alert.isNull());
}

TEST_F(NoticeAlertTest, dragsOnTheTitleStripMoveItInsteadOfOpeningTheNotice)
{
    QPointer<Ttztsf> alert = shownAlert();
    ASSERT_TRUE(alert);
    DialogScript dialogs; // any modal would fail the test
    const QPoint start(alert->width() / 2, 10);
    const QPoint before = alert->pos();
    QTest::mousePress(alert, Qt::LeftButton, {}, start);
    QMouseEvent move(QEvent::MouseMove, QPointF(start + QPoint(-30, -20)),
        alert->mapToGlobal(QPointF(start + QPoint(-30, -20))), Qt::NoButton, Qt::LeftButton,
        Qt::NoModifier);
    QCoreApplication::sendEvent(alert, &move);
    QTest::mouseRelease(alert, Qt::LeftButton, {}, start + QPoint(-30, -20));
    EXPECT_EQ(alert->pos(), before + QPoint(-30, -20));
    EXPECT_TRUE(alert->isVisible());
    EXPECT_EQ(NoticeMode, 0);
    delete alert;
}

TEST_F(NoticeAlertTest, theNoticeLineTurnsRedOverTheTextsAndBlueElsewhere)
{
    QPointer<Ttztsf> alert = shownAlert();
    ASSERT_TRUE(alert);
    const auto colourAfterMoveTo = [&alert](const QPoint &pos) {
        QMouseEvent move(QEvent::MouseMove, QPointF(pos), alert->mapToGlobal(QPointF(pos)),
            Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(alert, &move);
        return alert->Label1()->palette().color(QPalette::WindowText);
    };
    EXPECT_EQ(colourAfterMoveTo(alert->Label2()->geometry().center()), QColor(Qt::red));
    EXPECT_EQ(colourAfterMoveTo(QPoint(alert->width() / 2, 10)), QColor(Qt::blue));
    EXPECT_EQ(colourAfterMoveTo(
                  alert->findChild<QLabel *>(QStringLiteral("Image1"))->geometry().center()),
        QColor(Qt::red));
    delete alert;
}

TEST(NoticeAlertZones, byPositionOnTheWindow)
{
    const QSize size(360, 110);
    const int title = 20;
    const struct
    {
        QPoint pos;
        AlertZone zone;
    } cases[] = {
        { { 2, 10 }, AlertZone::TopLeft },
        { { 356, 1 }, AlertZone::TopRight },
        { { 100, 2 }, AlertZone::Top },
        { { 100, 3 }, AlertZone::Move },
        { { 100, 19 }, AlertZone::Move },
        { { 2, 50 }, AlertZone::Left },
        { { 3, 50 }, AlertZone::None },
        { { 357, 50 }, AlertZone::Right },
        { { 100, 107 }, AlertZone::Bottom },
        { { 4, 108 }, AlertZone::BottomLeft },
        { { 355, 109 }, AlertZone::BottomRight },
        { { 180, 60 }, AlertZone::None },
    };
    for (const auto &entry : cases)
        EXPECT_EQ(alertZoneAt(entry.pos, size, title), entry.zone)
            << entry.pos.x() << "," << entry.pos.y();
}

TEST(NoticeAlertZones, resizingKeepsTheOppositeEdgeAndTheMinimumWidth)
{
    const QRect start(100, 200, 360, 110);
    EXPECT_EQ(draggedGeometry(AlertZone::TopLeft, start, { -10, -20 }, 16),
        QRect(QPoint(90, 180), start.bottomRight()));
    EXPECT_EQ(draggedGeometry(AlertZone::Right, start, { -50, 0 }, 16).width(), 350);
    EXPECT_EQ(draggedGeometry(AlertZone::Left, start, { 50, 0 }, 16).right(), start.right());
    EXPECT_EQ(draggedGeometry(AlertZone::Bottom, start, { 0, -200 }, 16).height(), 16);
    EXPECT_EQ(draggedGeometry(AlertZone::Move, start, { 5, 5 }, 16), start.translated(5, 5));
}
