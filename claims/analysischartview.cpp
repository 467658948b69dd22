#include "claims/analysischartview.h"

#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QLineSeries>
#include <QMouseEvent>
#include <QPainterPath>
#include <QPieSeries>
#include <QPieSlice>
#include <QRubberBand>

namespace {

// Smaller drags are clicks.
constexpr int kMinimumDrag = 4;

QColor sideShade(const QColor &color)
{
    return color.darker(160);
}

QColor topShade(const QColor &color)
{
    return color.darker(125);
}

void fillPolygon(QPainter &painter, const QPolygonF &polygon, const QColor &color)
{
    painter.setPen(QPen(color.darker(130), 1));
    painter.setBrush(color);
    painter.drawPolygon(polygon);
}

} // namespace

ZoomGesture zoomGesture(const QPoint &press, const QPoint &release)
{
    const QPoint moved = release - press;
    if (moved.x() >= kMinimumDrag && moved.y() >= kMinimumDrag)
        return ZoomGesture::ZoomIn;
    if (moved.x() <= -kMinimumDrag && moved.y() <= -kMinimumDrag)
        return ZoomGesture::Restore;
    return ZoomGesture::None;
}

AnalysisChartView::AnalysisChartView(QWidget *parent)
    : QChartView(parent)
{
    setRenderHint(QPainter::Antialiasing);
    setRubberBand(QChartView::NoRubberBand);
    m_band = new QRubberBand(QRubberBand::Rectangle, this);
}

void AnalysisChartView::setThreeD(bool on)
{
    m_threeD = on;
    // The faces are drawn on the view's background, so the chart's own background must not
    // cover them.
    chart()->setBackgroundVisible(false);
    resetCachedContent();
    viewport()->update();
}

void AnalysisChartView::setFootText(const QString &text)
{
    m_footText = text;
    viewport()->update();
}

void AnalysisChartView::drawBackground(QPainter *painter, const QRectF &rect)
{
    painter->fillRect(rect, Qt::white);
    if (!m_threeD || !chart())
        return;
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    drawBarDepth(*painter);
    drawLineDepth(*painter);
    drawPieDepth(*painter);
    painter->restore();
}

void AnalysisChartView::drawForeground(QPainter *painter, const QRectF &rect)
{
    QChartView::drawForeground(painter, rect);
    if (m_footText.isEmpty() || !chart())
        return;
    const QRectF area = chart()->mapToScene(chart()->rect()).boundingRect();
    painter->save();
    painter->setPen(Qt::black);
    const QRectF foot(area.left(), area.bottom() - 22, area.width(), 20);
    painter->drawText(foot, Qt::AlignCenter, m_footText);
    painter->restore();
}

void AnalysisChartView::drawBarDepth(QPainter &painter)
{
    for (QAbstractSeries *series : chart()->series()) {
        auto *bars = qobject_cast<QBarSeries *>(series);
        if (!bars || !bars->isVisible() || bars->barSets().isEmpty())
            continue;
        QBarSet *set = bars->barSets().first();
        const qreal half = bars->barWidth() / 2;
        const QPointF depth(kDepth, -kDepth);
        for (int i = 0; i < set->count(); ++i) {
            const QPointF topLeft
                = chart()->mapToScene(chart()->mapToPosition(QPointF(i - half, set->at(i)), bars));
            const QPointF bottomRight
                = chart()->mapToScene(chart()->mapToPosition(QPointF(i + half, 0), bars));
            const QPointF topRight(bottomRight.x(), topLeft.y());
            fillPolygon(painter,
                QPolygonF({ topLeft, topRight, topRight + depth, topLeft + depth }),
                topShade(set->color()));
            fillPolygon(painter,
                QPolygonF({ topRight, topRight + depth, bottomRight + depth, bottomRight }),
                sideShade(set->color()));
        }
    }
}

void AnalysisChartView::drawLineDepth(QPainter &painter)
{
    for (QAbstractSeries *series : chart()->series()) {
        auto *line = qobject_cast<QLineSeries *>(series);
        if (!line || !line->isVisible() || line->count() < 2)
            continue;
        const QPointF depth(kDepth, -kDepth);
        const QColor color = line->color();
        for (int i = 0; i + 1 < line->count(); ++i) {
            const QPointF a = chart()->mapToScene(chart()->mapToPosition(line->at(i), line));
            const QPointF b = chart()->mapToScene(chart()->mapToPosition(line->at(i + 1), line));
            fillPolygon(painter, QPolygonF({ a, b, b + depth, a + depth }), topShade(color));
        }
    }
}

void AnalysisChartView::drawPieDepth(QPainter &painter)
{
    for (QAbstractSeries *series : chart()->series()) {
        auto *pie = qobject_cast<QPieSeries *>(series);
        if (!pie || !pie->isVisible() || pie->count() == 0)
            continue;
        const QRectF plot = chart()->mapToScene(chart()->plotArea()).boundingRect();
        const qreal radius = pie->pieSize() * qMin(plot.width(), plot.height()) / 2;
        const QPointF centre(plot.left() + plot.width() * pie->horizontalPosition(),
            plot.top() + plot.height() * pie->verticalPosition());
        const QRectF disc(centre.x() - radius, centre.y() - radius, 2 * radius, 2 * radius);
        // The wall: the slices stacked under the pie, each step a pixel lower.
        painter.setPen(Qt::NoPen);
        for (int step = kDepth; step > 0; --step) {
            for (QPieSlice *slice : pie->slices()) {
                QPainterPath path;
                const QRectF lowered = disc.translated(0, step);
                path.moveTo(lowered.center());
                path.arcTo(lowered, 90 - slice->startAngle(), -slice->angleSpan());
                path.closeSubpath();
                painter.setBrush(sideShade(slice->color()));
                painter.drawPath(path);
            }
        }
    }
}

void AnalysisChartView::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        QChartView::mousePressEvent(event);
        return;
    }
    m_pressedAt = event->position().toPoint();
    m_dragging = true;
    m_band->setGeometry(QRect(m_pressedAt, QSize()));
    m_band->show();
}

void AnalysisChartView::mouseMoveEvent(QMouseEvent *event)
{
    if (m_dragging)
        m_band->setGeometry(QRect(m_pressedAt, event->position().toPoint()).normalized());
    QChartView::mouseMoveEvent(event);
}

void AnalysisChartView::mouseReleaseEvent(QMouseEvent *event)
{
    if (!m_dragging || event->button() != Qt::LeftButton) {
        QChartView::mouseReleaseEvent(event);
        return;
    }
    m_dragging = false;
    m_band->hide();
    const QPoint releasedAt = event->position().toPoint();
    switch (zoomGesture(m_pressedAt, releasedAt)) {
    case ZoomGesture::ZoomIn: {
        const QRectF area
            = chart()->mapFromScene(mapToScene(QRect(m_pressedAt, releasedAt))).boundingRect();
        chart()->zoomIn(area);
        break;
    }
    case ZoomGesture::Restore:
        chart()->zoomReset();
        break;
    case ZoomGesture::None:
        break;
    }
    resetCachedContent();
}
