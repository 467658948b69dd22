#include "core/signin/loginartwork.h"

#include <QEnterEvent>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QWindow>

namespace signin {

LoginBackground::LoginBackground(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("Image1"));
    setMouseTracking(true);
}

Qt::Edges LoginBackground::resizeEdges(const QPoint &position, const QSize &size)
{
    if (position.x() < 5)
        return Qt::TopEdge | Qt::LeftEdge;
    if (position.x() >= size.width() - 5)
        return Qt::TopEdge | Qt::RightEdge;
    if (position.y() < 3)
        return Qt::TopEdge;
    return {};
}

void LoginBackground::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF area = rect();
    const qreal sx = area.width() / kLoginWidth;
    const qreal sy = area.height() / kLoginHeight;
    painter.scale(sx, sy);

    QLinearGradient sky(0, 0, 0, kLoginHeight);
    sky.setColorAt(0, QColor(22, 62, 120));
    sky.setColorAt(0.55, QColor(44, 110, 178));
    sky.setColorAt(1, QColor(210, 226, 242));
    painter.fillRect(QRectF(0, 0, kLoginWidth, kLoginHeight), sky);

    // A road sweeping towards the horizon, for the automotive trade the client serves.
    QPainterPath road;
    road.moveTo(0, 300);
    road.cubicTo(140, 230, 260, 205, 480, 196);
    road.lineTo(480, 214);
    road.cubicTo(300, 224, 190, 250, 90, 300);
    road.closeSubpath();
    painter.fillPath(road, QColor(255, 255, 255, 60));

    // A gear outline in the corner.
    painter.setPen(QPen(QColor(255, 255, 255, 70), 6));
    painter.setBrush(Qt::NoBrush);
    painter.drawEllipse(QPointF(415, 62), 34, 34);
    for (int tooth = 0; tooth < 8; ++tooth) {
        painter.save();
        painter.translate(415, 62);
        painter.rotate(tooth * 45.0);
        painter.drawLine(QPointF(0, -36), QPointF(0, -48));
        painter.restore();
    }

    QFont title = font();
    title.setPixelSize(24);
    title.setBold(true);
    painter.setFont(title);
    painter.setPen(Qt::white);
    painter.drawText(
        QRectF(30, 26, 360, 36), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("配套厂客户端"));

    // The panel behind the fields and their captions.
    painter.setPen(QPen(QColor(255, 255, 255, 150), 1));
    painter.setBrush(QColor(255, 255, 255, 40));
    painter.drawRoundedRect(QRectF(60, 84, 360, 140), 8, 8);
    QFont caption = font();
    caption.setPixelSize(14);
    painter.setFont(caption);
    painter.setPen(Qt::white);
    const char *const captions[] = { "配套厂代码：", "用  户  名：", "密　　  码：" };
    for (int i = 0; i < 3; ++i) {
        painter.drawText(QRectF(76, 100 + i * 40, 100, 24), Qt::AlignRight | Qt::AlignVCenter,
            QString::fromUtf8(captions[i]));
    }
}

void LoginBackground::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    QWindow *window = this->window()->windowHandle();
    if (!window)
        return;
    const Qt::Edges edges = resizeEdges(event->position().toPoint(), size());
    // Window systems that cannot move or size a window on request leave it where it is.
    if (edges)
        window->startSystemResize(edges);
    else
        window->startSystemMove();
}

void LoginBackground::mouseMoveEvent(QMouseEvent *event)
{
    QWidget::mouseMoveEvent(event);
    emit mouseMovedOver();
}

LoginButton::LoginButton(const QString &caption, bool highlighted, QWidget *parent)
    : QAbstractButton(parent)
    , m_highlighted(highlighted)
{
    setText(caption);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::NoFocus);
}

void LoginButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(rect()).adjusted(1, 1, -1, -1);
    QLinearGradient face(box.topLeft(), box.bottomLeft());
    if (m_highlighted) {
        face.setColorAt(0, QColor(255, 214, 120));
        face.setColorAt(1, QColor(236, 150, 30));
    } else {
        face.setColorAt(0, QColor(245, 248, 252));
        face.setColorAt(1, QColor(196, 210, 228));
    }
    painter.setPen(QPen(m_highlighted ? QColor(170, 100, 10) : QColor(90, 110, 140), 1));
    painter.setBrush(face);
    painter.drawRoundedRect(box, 6, 6);
    QFont caption = font();
    caption.setPixelSize(15);
    caption.setBold(true);
    painter.setFont(caption);
    painter.setPen(m_highlighted ? Qt::white : QColor(30, 50, 80));
    painter.drawText(box, Qt::AlignCenter, text());
}

void LoginButton::enterEvent(QEnterEvent *event)
{
    QAbstractButton::enterEvent(event);
    emit hovered();
}

} // namespace signin
