#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>
#include <Qt>

// What the mouse does at a point of the borderless notice alert: the title strip moves the
// window, thin strips along the edges resize it, the rest is a click target.
enum class AlertZone {
    None,
    Move,
    Top,
    TopLeft,
    TopRight,
    Left,
    Right,
    Bottom,
    BottomLeft,
    BottomRight,
};

inline constexpr int kAlertCornerZone = 5; // resize from a corner at either end of a strip
inline constexpr int kAlertEdgeZone = 3; // resize from an edge
inline constexpr int kAlertMinimumWidth = 350;

AlertZone alertZoneAt(const QPoint &pos, const QSize &size, int titleHeight);
Qt::CursorShape alertCursor(AlertZone zone);

// The window's new geometry after the mouse moved by delta from where the drag in the zone
// began; never narrower than the alert's minimum width nor lower than minimumHeight.
QRect draggedGeometry(AlertZone zone, const QRect &start, const QPoint &delta, int minimumHeight);
