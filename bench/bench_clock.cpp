/*
 * Reads the performance counter as milliseconds and picks the middle of several timings, of which
 * there must be at least one.
 */
#include "bench/bench_clock.h"
#include <windows.h>
#include <algorithm>

double Now()
{
    static LARGE_INTEGER frequency;
    LARGE_INTEGER counter;
    if (!frequency.QuadPart)
        QueryPerformanceFrequency(&frequency);
    QueryPerformanceCounter(&counter);
    return counter.QuadPart * 1000.0 / frequency.QuadPart;
}

double Median(std::vector<double> runs)
{
    std::sort(runs.begin(), runs.end());
    // Of an even number of runs this is the upper middle one: index 2 of four.
    return runs[runs.size() / 2];
}
