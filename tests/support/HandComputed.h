#pragma once

// The textbook's figures worked out by hand, for tests to hold the library's
// control charts against: plain loops, none of the library's code.
#include <cmath>
#include <cstddef>
#include <numeric>
#include <vector>

// The mean of v[from, to).
inline double handMean(const std::vector<double>& v, std::size_t from, std::size_t to)
{
    return std::accumulate(v.begin() + static_cast<long>(from), v.begin() + static_cast<long>(to), 0.0) /
           static_cast<double>(to - from);
}

// The within sigma of v[from, to): the mean moving range over d2 = 1.128.
inline double handMovingRangeSigma(const std::vector<double>& v, std::size_t from, std::size_t to)
{
    double sum = 0;
    for (std::size_t i = from + 1; i < to; ++i)
        sum += std::fabs(v[i] - v[i - 1]);
    return sum / static_cast<double>(to - from - 1) / 1.128;
}
