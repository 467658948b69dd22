#include "platform/widgets/waitarea.h"

#include <QApplication>
#include <QImage>
#include <QPaintEvent>
#include <gtest/gtest.h>

#include <stdexcept>

namespace {

// Records, for each paint event the area gets, the text it held then.
class PaintLog : public QObject
{
public:
    explicit PaintLog(WaitArea *area)
        : m_area(area)
    {
        area->installEventFilter(this);
    }
    QStringList painted;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            painted.append(m_area->text());
        return false;
    }

private:
    WaitArea *m_area;
};

bool inkBelowAndRightOf(const QImage &image, const QPoint &corner)
{
    const QColor background = image.pixelColor(0, 0);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixelColor(x, y) != background)
                return x >= corner.x() && y >= corner.y();
    return false;
}

class WaitAreaTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        area.resize(320, 24);
        area.show();
        QApplication::processEvents(); // the first exposure, before anything is counted
    }

    WaitArea area;
};

TEST_F(WaitAreaTest, PaintsTheNoticeBeforeReturningAndWipesItTheSameWay)
{
    PaintLog log(&area);
    area.showText(waittext::searching);
    // No event loop ran: the notice is already painted when a blocking call would start.
    EXPECT_EQ(log.painted, QStringList { waittext::searching });
    area.clear();
    EXPECT_EQ(log.painted, (QStringList { waittext::searching, QString() }));
    EXPECT_EQ(waittext::searching, QStringLiteral("正在检索数据，请稍候…… "));
}

TEST_F(WaitAreaTest, TheNoticeStandsAtTwentyFive)
{
    area.showText(waittext::exporting);
    EXPECT_TRUE(inkBelowAndRightOf(area.grab().toImage(), QPoint(20, 5)));
    area.clear();
    EXPECT_FALSE(inkBelowAndRightOf(area.grab().toImage(), QPoint(0, 0)));
}

TEST_F(WaitAreaTest, GuardShowsNoticeAndWaitCursorUntilItEnds)
{
    PaintLog log(&area);
    try {
        WaitNotice wait(&area, waittext::searching);
        EXPECT_EQ(area.text(), waittext::searching);
        ASSERT_NE(QApplication::overrideCursor(), nullptr);
        EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
        throw std::runtime_error("the search failed");
    } catch (const std::runtime_error &) { }
    EXPECT_EQ(area.text(), QString());
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(log.painted.size(), 2);

    {
        WaitNotice cursorOnly(nullptr, waittext::searching);
    }
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

} // namespace
