#pragma once
// Timing for the benchmarks.
#include <vector>

// Milliseconds on the performance counter.
double Now();
// The middle of the runs once sorted.
double Median(std::vector<double> runs);
