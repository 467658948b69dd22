#include "core/services/viewform.h"

#include "platform/dialogs/dialogscript.h"

#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>

TEST(Tviewform, ShowsThePictureAtItsActualSizeWithScrollBarsWhenLarger)
{
    QPixmap picture(1600, 1200);
    picture.fill(Qt::darkCyan);

    DialogScript dialogs;
    dialogs
        .expectModal<Tviewform>([](Tviewform &window) {
            EXPECT_EQ(window.objectName(), "viewform");
            auto *box = window.findChild<QScrollArea *>("ScrollBox1");
            auto *image = window.findChild<QLabel *>("Image1");
            ASSERT_TRUE(box && image);
            EXPECT_EQ(box->widget(), image);
            EXPECT_EQ(image->pixmap().size(), QSize(1600, 1200));
            EXPECT_GE(image->width(), 1600);
            EXPECT_GE(image->height(), 1200);
            EXPECT_GT(box->horizontalScrollBar()->maximum(), 0);
            EXPECT_GT(box->verticalScrollBar()->maximum(), 0);
            window.accept();
        })
        .withTitle(QStringLiteral("图片浏览"));
    showPictureAtActualSize(picture);
}

TEST(Tviewform, CentresASmallPictureWithoutScrollBars)
{
    Tviewform window;
    QPixmap picture(40, 30);
    picture.fill(Qt::red);
    window.setPicture(picture);
    window.show();
    EXPECT_EQ(window.ScrollBox1()->horizontalScrollBar()->maximum(), 0);
    EXPECT_EQ(window.ScrollBox1()->verticalScrollBar()->maximum(), 0);
    EXPECT_TRUE(window.Image1()->alignment() & Qt::AlignHCenter);
    EXPECT_TRUE(window.Image1()->alignment() & Qt::AlignVCenter);
    EXPECT_GT(window.Image1()->width(), 40); // the image fills the box
}
