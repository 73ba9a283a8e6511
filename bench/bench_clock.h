#pragma once
// Wall-clock timing for the benchmark programs.

#include <windows.h>

#include <algorithm>
#include <vector>

namespace vornetta::bench {

inline double Now()
{
    LARGE_INTEGER frequency, now;
    QueryPerformanceFrequency(&frequency);
    QueryPerformanceCounter(&now);
    return double(now.QuadPart) / double(frequency.QuadPart);
}

template <class Work>
double Seconds(Work&& work)
{
    const double start = Now();
    work();
    return Now() - start;
}

// The fastest round: other work on the shared machine only ever adds time.
inline double Fastest(const std::vector<double>& values)
{
    return *std::min_element(values.begin(), values.end());
}

inline double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const std::size_t middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

}  // namespace vornetta::bench
