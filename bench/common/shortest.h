#pragma once

#include <QElapsedTimer>

#include <algorithm>
#include <limits>
#include <vector>

// The time of each of a few runs in nanoseconds, each after prepare (not timed).
template <typename Prepare, typename Run>
std::vector<qint64> runTimes(int runs, Prepare prepare, Run run)
{
    std::vector<qint64> times;
    QElapsedTimer timer;
    for (int i = 0; i < runs; ++i) {
        prepare();
        timer.start();
        run();
        times.push_back(timer.nsecsElapsed());
    }
    return times;
}

template <typename Run> std::vector<qint64> runTimes(int runs, Run run)
{
    return runTimes(
        runs, [] {}, run);
}

// The shortest of a few runs in nanoseconds, each after prepare (not timed): the machine is
// shared, and a run that was interrupted says nothing about the code.
template <typename Prepare, typename Run> qint64 shortest(int runs, Prepare prepare, Run run)
{
    const std::vector<qint64> times = runTimes(runs, prepare, run);
    return times.empty() ? std::numeric_limits<qint64>::max()
                         : *std::min_element(times.begin(), times.end());
}

template <typename Run> qint64 shortest(int runs, Run run)
{
    return shortest(
        runs, [] {}, run);
}
