#include "platform/widgets/datagrid.h"
#include "platform/widgets/wheeltranslation.h"
#include "tests/platform/widgets/widgetfixture.h"

#include <QApplication>
#include <QTest>
#include <QWheelEvent>
#include <gtest/gtest.h>

#include <memory>

using namespace widgettest;

namespace {

void turnWheel(QWidget *target, int delta)
{
    const QPointF at(target->width() / 2.0, target->height() / 2.0);
    QWheelEvent wheel(at, target->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton,
        Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(target, &wheel);
}

TEST(WheelTranslation, OneFilterServesEveryHolderAndGoesWithTheLast)
{
    ASSERT_EQ(WheelTranslation::useCount(), 0);
    EXPECT_FALSE(WheelTranslation::isInstalled());
    auto mainWindow = std::make_unique<WheelTranslation>();
    EXPECT_TRUE(WheelTranslation::isInstalled());
    auto stockQuery = std::make_unique<WheelTranslation>();
    EXPECT_EQ(WheelTranslation::useCount(), 2);
    mainWindow.reset(); // the other window still wants it
    EXPECT_TRUE(WheelTranslation::isInstalled());
    stockQuery.reset();
    EXPECT_EQ(WheelTranslation::useCount(), 0);
    EXPECT_FALSE(WheelTranslation::isInstalled());
}

class WheelGridTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        makeStock(ds);
        grid.setDataSet(&ds);
        grid.resize(400, 200);
        grid.show();
        grid.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&grid));
        grid.setFocus();
        ASSERT_EQ(QApplication::focusWidget(), &grid);
    }

    ClientDataSet ds { QStringLiteral("cds") };
    DataGrid grid;
};

TEST_F(WheelGridTest, EachStepMovesTheFocusedGridOneRow)
{
    WheelTranslation first;
    WheelTranslation second; // two holders must not give two steps
    const struct
    {
        int delta;
        int recNo;
    } steps[] = {
        { -120, 2 }, // towards the operator: down
        { -120, 3 }, { 120, 2 }, // away: up
        { 60, 2 }, // half a notch moves nothing yet
        { 60, 1 }, // the second half completes the step
        { -240, 3 }, // a fast turn of two notches
        { 0, 3 }, // a horizontal turn
    };
    for (const auto &step : steps) {
        turnWheel(grid.viewport(), step.delta);
        EXPECT_EQ(ds.recNo(), step.recNo) << step.delta;
    }
}

TEST_F(WheelGridTest, WithoutAHolderTheWheelScrollsAsUsual)
{
    {
        WheelTranslation gone;
    }
    turnWheel(grid.viewport(), -120);
    EXPECT_EQ(ds.recNo(), 1);
}

} // namespace
