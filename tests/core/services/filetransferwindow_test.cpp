#include "core/services/transferwindow.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QProgressBar>
#include <QScreen>
#include <QToolButton>

#include <gtest/gtest.h>

// A window without a mode starts nothing, so these tests see the window alone.

TEST(FileTransferWindow, ProgressReachesTheBarAndTheStatusTexts)
{
    Tfjscf window;
    EXPECT_EQ(window.objectName(), QStringLiteral("fjscf"));
    EXPECT_EQ(window.Label1()->text(), QStringLiteral("附件"));
    EXPECT_EQ(window.XS()->text(), QStringLiteral("正在准备数据..."));
    ASSERT_NE(window.SpeedButton1(), nullptr);

    const struct
    {
        qint64 done;
        qint64 total;
        int maximum;
        int value;
        const char *status;
    } steps[] = {
        { 0, 2048, 2048, 0, "正在传送... 2048 Bytes" },
        { 1024, 2048, 2048, 1024, "已完成... 1024/2048 Bytes" },
        { 2048, 2048, 2048, 2048, "已完成... 2048/2048 Bytes" },
        // A body of unknown length: the bar has no maximum.
        { 512, 0, 0, 0, "已完成... 512/0 Bytes" },
    };
    for (const auto &step : steps) {
        SCOPED_TRACE(step.status);
        emit window.workProgress(step.done, step.total);
        QCoreApplication::processEvents();
        EXPECT_EQ(window.PB()->maximum(), step.maximum);
        if (step.maximum > 0) {
            EXPECT_EQ(window.PB()->value(), step.value);
        }
        EXPECT_EQ(window.XS()->text(), QString::fromUtf8(step.status));
    }
}

TEST(FileTransferWindow, PlacesItselfTenPixelsInFromTheBottomRightCorner)
{
    QWidget main;
    main.setGeometry(100, 80, 800, 600);
    main.show();
    {
        Tfjscf window(&main);
        window.show();
        const QRect area = main.frameGeometry();
        EXPECT_EQ(window.x() + window.width(), area.x() + area.width() - 10);
        EXPECT_EQ(window.y() + window.height(), area.y() + area.height() - 10);
    }
    main.hide();

    Tfjscf alone;
    alone.show();
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    EXPECT_EQ(alone.x() + alone.width(), screen.x() + screen.width() - 10);
    EXPECT_EQ(alone.y() + alone.height(), screen.y() + screen.height() - 10);
}
