#include "claims/analysischart.h"
#include "claims/analysischartview.h"
#include "tests/support/testfolders.h"

#include "platform/dataset/clientdataset.h"
#include "platform/dialogs/dialogscript.h"

#include <QApplication>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QCheckBox>
#include <QFile>
#include <QImage>
#include <QLineSeries>
#include <QPieSeries>
#include <QPieSlice>
#include <QPrintDialog>
#include <QPrinter>
#include <QRadioButton>
#include <QTest>
#include <QValueAxis>

#include <gtest/gtest.h>

namespace {

QString u(const char *text)
{
    return QString::fromUtf8(text);
}

TEST(ZoomGesture, DownRightZoomsUpLeftRestores)
{
    const struct
    {
        QPoint press, release;
        ZoomGesture gesture;
    } cases[] = {
        { { 10, 10 }, { 200, 150 }, ZoomGesture::ZoomIn },
        { { 200, 150 }, { 10, 10 }, ZoomGesture::Restore },
        { { 10, 150 }, { 200, 10 }, ZoomGesture::None },
        { { 10, 10 }, { 12, 12 }, ZoomGesture::None }, // a click
    };
    for (const auto &c : cases)
        EXPECT_EQ(zoomGesture(c.press, c.release), c.gesture);
}

TEST(BitmapFileName, AppendsTheExtensionOnlyWhenMissing)
{
    EXPECT_EQ(bitmapFileName(u("/tmp/车系统计表")), u("/tmp/车系统计表.bmp"));
    EXPECT_EQ(bitmapFileName(u("/tmp/x.bmp")), u("/tmp/x.bmp"));
    EXPECT_EQ(bitmapFileName(u("/tmp/x.BMP")), u("/tmp/x.BMP"));
    EXPECT_EQ(bitmapFileName(u("/tmp/x.bmp.txt")), u("/tmp/x.bmp.txt.bmp"));
}

// Three series rows in memory, drawn at a fixed size.
class AnalysisChartTest : public testing::Test
{
protected:
    void SetUp() override
    {
        m_rows.addField(u("车系"), FieldType::String, 20);
        m_rows.addField(u("频次"), FieldType::Integer);
        m_rows.createDataSet();
        const std::pair<const char *, int> values[]
            = { { "锐途", 30 }, { "锐行", 60 }, { "锐驰", 10 } };
        for (const auto &[series, count] : values) {
            m_rows.append();
            m_rows.fieldByName(u("车系"))->setValue(u(series));
            m_rows.fieldByName(u("频次"))->setValue(qint64(count));
            m_rows.post();
        }
        m_chart.setTitle(u("车系统计表"));
        m_chart.bindSeries(&m_rows, u("车系"), u("频次"));
        m_chart.resize(900, 600);
        m_chart.show();
        QApplication::processEvents();
    }

    void choose(const char *button)
    {
        m_chart.findChild<QRadioButton *>(QString::fromLatin1(button))->click();
        QApplication::processEvents();
    }

    void threeD(bool on)
    {
        auto *box = m_chart.findChild<QCheckBox *>(u("CheckBox1"));
        if (box->isChecked() != on)
            box->click();
        QApplication::processEvents();
    }

    // The pixels within a small distance of the colour.
    static int pixelsOf(const QImage &image, const QColor &color)
    {
        int count = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                const QColor pixel = image.pixelColor(x, y);
                if (qAbs(pixel.red() - color.red()) <= 3 && qAbs(pixel.green() - color.green()) <= 3
                    && qAbs(pixel.blue() - color.blue()) <= 3)
                    ++count;
            }
        return count;
    }

    ClientDataSet m_rows;
    Tchatf m_chart;
};

TEST_F(AnalysisChartTest, BarsShowTheirValuesAndGainFacesInThreeD)
{
    EXPECT_EQ(m_chart.windowTitle(), u("车系统计表"));
    EXPECT_EQ(m_chart.chart()->title(), u("车系统计表"));
    EXPECT_FALSE(m_chart.chart()->legend()->isVisible());
    EXPECT_EQ(m_chart.view()->footText(), u("表"));
    auto *bars = qobject_cast<QBarSeries *>(m_chart.activeSeries());
    ASSERT_NE(bars, nullptr);
    EXPECT_TRUE(bars->isLabelsVisible());
    QBarSet *set = bars->barSets().first();
    EXPECT_EQ(set->count(), 3);
    EXPECT_EQ(set->at(1), 60);

    const QColor face = set->color();
    const QColor side = face.darker(160);
    const QImage flat = m_chart.image();
    EXPECT_GT(pixelsOf(flat, face), 2000);
    EXPECT_LT(pixelsOf(flat, side), 20);
    threeD(true);
    const QImage deep = m_chart.image();
    EXPECT_GT(pixelsOf(deep, face), 2000);
    EXPECT_GT(pixelsOf(deep, side), 300);
}

TEST_F(AnalysisChartTest, LineHasNoMarksAndARibbonInThreeD)
{
    choose("RadioButton2");
    auto *line = qobject_cast<QLineSeries *>(m_chart.activeSeries());
    ASSERT_NE(line, nullptr);
    EXPECT_FALSE(line->pointLabelsVisible());
    EXPECT_EQ(line->count(), 3);
    const QColor ribbon = line->color().darker(125);
    EXPECT_GT(pixelsOf(m_chart.image(), line->color()), 100);
    EXPECT_LT(pixelsOf(m_chart.image(), ribbon), 20);
    threeD(true);
    EXPECT_GT(pixelsOf(m_chart.image(), ribbon), 300);
}

TEST_F(AnalysisChartTest, PieMarksLabelAndShareAndGainsAWallInThreeD)
{
    choose("RadioButton3");
    auto *pie = qobject_cast<QPieSeries *>(m_chart.activeSeries());
    ASSERT_NE(pie, nullptr);
    ASSERT_EQ(pie->count(), 3);
    EXPECT_EQ(pie->slices()[1]->label(), u("锐行 60.0%"));
    EXPECT_TRUE(pie->slices()[1]->isLabelVisible());
    const QColor slice = pie->slices()[1]->color();
    const QColor wall = slice.darker(160);
    EXPECT_GT(pixelsOf(m_chart.image(), slice), 2000);
    EXPECT_LT(pixelsOf(m_chart.image(), wall), 20);
    threeD(true);
    EXPECT_GT(pixelsOf(m_chart.image(), wall), 100);
}

TEST_F(AnalysisChartTest, SwitchingKindsLeavesOneSeriesActive)
{
    choose("RadioButton3");
    choose("RadioButton1");
    ASSERT_EQ(m_chart.chart()->series().size(), 1);
    EXPECT_EQ(m_chart.kind(), ChartKind::Bar);
    EXPECT_NE(qobject_cast<QBarSeries *>(m_chart.activeSeries()), nullptr);
    choose("RadioButton2");
    EXPECT_EQ(m_chart.chart()->series().size(), 1);
    EXPECT_EQ(m_chart.chart()->axes(Qt::Vertical).size(), 1);
}

TEST_F(AnalysisChartTest, DragDownRightZoomsAndBackRestores)
{
    auto *counts = qobject_cast<QValueAxis *>(m_chart.chart()->axes(Qt::Vertical).first());
    const qreal top = counts->max();
    QWidget *area = m_chart.view()->viewport();
    const QRect plot = m_chart.chart()->plotArea().toRect();
    QTest::mousePress(area, Qt::LeftButton, {}, plot.center());
    QTest::mouseMove(area, plot.bottomRight() - QPoint(5, 5));
    QTest::mouseRelease(area, Qt::LeftButton, {}, plot.bottomRight() - QPoint(5, 5));
    EXPECT_LT(counts->max(), top);
    QTest::mousePress(area, Qt::LeftButton, {}, plot.bottomRight() - QPoint(5, 5));
    QTest::mouseRelease(area, Qt::LeftButton, {}, plot.topLeft() + QPoint(5, 5));
    EXPECT_DOUBLE_EQ(counts->max(), top);
}

TEST_F(AnalysisChartTest, SavesABitmapUnderTheProposedName)
{
    const QString folder = testfolders::freshFolder(u("chart"));
    DialogScript script;
    script.expectSaveFile(folder + u("/车系统计表"));
    m_chart.BitBtn1Click();
    QImage saved(folder + u("/车系统计表.bmp"), "BMP");
    EXPECT_EQ(saved.size(), m_chart.image().size());
    script.expectSaveFile(folder + u("/again.bmp"));
    m_chart.BitBtn1Click();
    EXPECT_TRUE(QFile::exists(folder + u("/again.bmp")));
    EXPECT_FALSE(QFile::exists(folder + u("/again.bmp.bmp")));
}

TEST_F(AnalysisChartTest, PrintsThroughThePrintDialog)
{
    const QString file = testfolders::freshFolder(u("chartprint")) + u("/chart.pdf");
    DialogScript script;
    script.expectModal<QPrintDialog>([&file](QPrintDialog &dialog) {
        // The dialog writes its own choices into the printer when confirmed; a file then
        // stands in for the paper.
        dialog.accept();
        dialog.printer()->setOutputFormat(QPrinter::PdfFormat);
        dialog.printer()->setOutputFileName(file);
    });
    m_chart.BitBtn2Click();
    QFile pdf(file);
    ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
    EXPECT_TRUE(pdf.read(5).startsWith("%PDF"));
    EXPECT_GT(pdf.size(), 2000);
    // Cancelled: nothing prints.
    script.expectModal<QPrintDialog>([](QPrintDialog &dialog) { dialog.reject(); });
    m_chart.BitBtn2Click();
}

} // namespace
