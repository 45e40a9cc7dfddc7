#pragma once
// Wall-clock helpers for benchmarks that time whole frames by hand (side by
// side runs, where a ratio of medians is the figure).

#include <algorithm>
#include <chrono>
#include <vector>

namespace Vireo::Bench
{
// Seconds since `from`.
inline double Seconds(std::chrono::steady_clock::time_point from)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - from).count();
}

// The middle value (the upper one of an even count); 0 for no values.
inline double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0.0 : values[values.size() / 2];
}
}
