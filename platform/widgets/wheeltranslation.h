#pragma once

// While at least one of these lives, every mouse-wheel event of the application becomes
// Up-arrow (wheel turned away from the operator) or Down-arrow key presses sent to the
// widget with the focus, so grids move one row per wheel step; the wheel event itself is
// dropped. The windows that want this each hold one; a single application event filter
// serves them all and goes when the last one does, so there is never a double step and
// closing one window never switches it off for another.
//
// One step is 120 units of vertical wheel angle, what a mouse notch gives; the small deltas
// of touchpads add up to steps. Horizontal turns move nothing.
class WheelTranslation
{
public:
    WheelTranslation();
    ~WheelTranslation();
    WheelTranslation(const WheelTranslation &) = delete;
    WheelTranslation &operator=(const WheelTranslation &) = delete;

    static int useCount();
    static bool isInstalled();
};
