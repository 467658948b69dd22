#pragma once

#include <QElapsedTimer>

#include <algorithm>
#include <limits>

// The shortest of a few runs in nanoseconds, each after prepare (not timed): the machine is
// shared, and a run that was interrupted says nothing about the code.
template <typename Prepare, typename Run> qint64 shortest(int runs, Prepare prepare, Run run)
{
    qint64 best = std::numeric_limits<qint64>::max();
    QElapsedTimer timer;
    for (int i = 0; i < runs; ++i) {
        prepare();
        timer.start();
        run();
        best = std::min(best, timer.nsecsElapsed());
    }
    return best;
}

template <typename Run> qint64 shortest(int runs, Run run)
{
    return shortest(
        runs, [] {}, run);
}
