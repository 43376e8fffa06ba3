#pragma once
// Processor time of the whole process (every thread), beside the wall clock,
// so a loaded machine's figures can still be compared.

#include <ctime>

inline double processCpuMs()
{
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) * 1000.0 + static_cast<double>(ts.tv_nsec) / 1e6;
}
