#include "core/messaging/noticealertzones.h"

#include <algorithm>

AlertZone alertZoneAt(const QPoint &pos, const QSize &size, int titleHeight)
{
    const int x = pos.x();
    const int y = pos.y();
    const int w = size.width();
    const int h = size.height();
    if (x < 0 || y < 0 || x >= w || y >= h)
        return AlertZone::None;
    if (y < titleHeight) {
        if (x < kAlertCornerZone)
            return AlertZone::TopLeft;
        if (x >= w - kAlertCornerZone)
            return AlertZone::TopRight;
        if (y < kAlertEdgeZone)
            return AlertZone::Top;
        return AlertZone::Move;
    }
    if (y >= h - kAlertEdgeZone) {
        if (x < kAlertCornerZone)
            return AlertZone::BottomLeft;
        if (x >= w - kAlertCornerZone)
            return AlertZone::BottomRight;
        return AlertZone::Bottom;
    }
    if (x < kAlertEdgeZone)
        return AlertZone::Left;
    if (x >= w - kAlertEdgeZone)
        return AlertZone::Right;
    return AlertZone::None;
}

Qt::CursorShape alertCursor(AlertZone zone)
{
    switch (zone) {
    case AlertZone::Move:
        return Qt::SizeAllCursor;
    case AlertZone::Top:
    case AlertZone::Bottom:
        return Qt::SizeVerCursor;
    case AlertZone::Left:
    case AlertZone::Right:
        return Qt::SizeHorCursor;
    case AlertZone::TopLeft:
    case AlertZone::BottomRight:
        return Qt::SizeFDiagCursor;
    case AlertZone::TopRight:
    case AlertZone::BottomLeft:
        return Qt::SizeBDiagCursor;
    case AlertZone::None:
        break;
    }
    return Qt::ArrowCursor;
}

QRect draggedGeometry(AlertZone zone, const QRect &start, const QPoint &delta, int minimumHeight)
{
    if (zone == AlertZone::Move)
        return start.translated(delta);
    int left = start.left();
    int top = start.top();
    int right = start.right();
    int bottom = start.bottom();
    const bool fromLeft
        = zone == AlertZone::Left || zone == AlertZone::TopLeft || zone == AlertZone::BottomLeft;
    const bool fromRight
        = zone == AlertZone::Right || zone == AlertZone::TopRight || zone == AlertZone::BottomRight;
    const bool fromTop
        = zone == AlertZone::Top || zone == AlertZone::TopLeft || zone == AlertZone::TopRight;
    const bool fromBottom = zone == AlertZone::Bottom || zone == AlertZone::BottomLeft
        || zone == AlertZone::BottomRight;
    // The edge opposite the one dragged stays where it is.
    if (fromLeft)
        left = std::min(left + delta.x(), right + 1 - kAlertMinimumWidth);
    if (fromRight)
        right = std::max(right + delta.x(), left - 1 + kAlertMinimumWidth);
    if (fromTop)
        top = std::min(top + delta.y(), bottom + 1 - minimumHeight);
    if (fromBottom)
        bottom = std::max(bottom + delta.y(), top - 1 + minimumHeight);
    return QRect(QPoint(left, top), QPoint(right, bottom));
}
