#pragma once

#include <QChartView>
#include <QPoint>
#include <QString>

class QRubberBand;

// What a drag over the chart asks for: from top left to bottom right it zooms into the
// dragged area; from bottom right to top left it restores the full view.
enum class ZoomGesture { None, ZoomIn, Restore };
ZoomGesture zoomGesture(const QPoint &press, const QPoint &release);

// The chart area of the analysis chart: the drag gestures above, the foot text under the
// chart, and the three-dimensional look, which Qt Charts does not draw: each bar gets a top
// and a side face, the line a ribbon and the pie a wall, offset by a depth and shaded darker,
// drawn behind the flat series so that the chart's own drawing stays in front.
class AnalysisChartView : public QChartView
{
    Q_OBJECT

public:
    explicit AnalysisChartView(QWidget *parent = nullptr);

    void setThreeD(bool on);
    bool isThreeD() const { return m_threeD; }
    void setFootText(const QString &text);
    const QString &footText() const { return m_footText; }

    // The offset of the faces behind the series, in pixels, right and up.
    static constexpr int kDepth = 12;

protected:
    void drawBackground(QPainter *painter, const QRectF &rect) override;
    void drawForeground(QPainter *painter, const QRectF &rect) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void drawBarDepth(QPainter &painter);
    void drawLineDepth(QPainter &painter);
    void drawPieDepth(QPainter &painter);

    bool m_threeD = false;
    QString m_footText;
    QPoint m_pressedAt;
    bool m_dragging = false;
    QRubberBand *m_band = nullptr;
};
