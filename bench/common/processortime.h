#pragma once

#include <ctime>

// The processor time of this process so far in milliseconds, every thread counted.
inline double ownProcessorMs()
{
    timespec now {};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1000.0 + double(now.tv_nsec) / 1e6;
}
