// Control charts over a year of one channel's peaks, once the summaries are
// read: each chart kind over N values (default 1,000,000) with Nelson's
// rules, the median of R runs. Prints figures; never fails on speed.
//
//   control_chart_bench [--points N] [--reps R]
#include "analysis/ControlChart.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

double medianMs(const std::vector<double>& values, const ChartSettings& settings, int reps, std::size_t* points)
{
    std::vector<double> ms;
    for (int r = 0; r < reps; ++r) {
        const auto start = std::chrono::steady_clock::now();
        const ControlChart chart = controlChart(values, settings);
        ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
        *points = chart.points.size();
    }
    std::sort(ms.begin(), ms.end());
    return ms[ms.size() / 2];
}

} // namespace

int main(int argc, char** argv)
{
    std::size_t n = 1'000'000;
    int reps = 5;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (!std::strcmp(argv[i], "--points"))
            n = std::strtoull(argv[i + 1], nullptr, 10);
        else if (!std::strcmp(argv[i], "--reps"))
            reps = std::max(1, std::atoi(argv[i + 1]));
    }
    // A press's peaks: a slow wear drift, noise, a rare double hit.
    std::vector<double> values(n);
    std::uint32_t seed = 12345;
    for (std::size_t i = 0; i < n; ++i) {
        seed = seed * 1664525u + 1013904223u;
        const double noise = static_cast<double>(seed >> 8) / 16777216.0 - 0.5;
        values[i] = 85 + 6.0 * static_cast<double>(i % 120000) / 120000.0 + 2.4 * noise + (i % 2017 == 0 ? 14 : 0);
    }
    std::printf("control charts over %zu peaks, Nelson's rules, median of %d\n", n, reps);
    const std::pair<ChartKind, const char*> kinds[] = {{ChartKind::Individuals, "individuals and moving range"},
                                                       {ChartKind::XbarR, "Xbar-R, subgroups of 5"},
                                                       {ChartKind::XbarS, "Xbar-S, subgroups of 5"},
                                                       {ChartKind::Ewma, "EWMA"},
                                                       {ChartKind::Cusum, "CUSUM"}};
    for (const auto& [kind, name] : kinds) {
        ChartSettings settings;
        settings.kind = kind;
        settings.rules = RuleSet::Nelson;
        std::size_t points = 0;
        const double ms = medianMs(values, settings, reps, &points);
        std::printf("  %-30s %8.1f ms (%zu points)\n", name, ms, points);
    }
    return 0;
}
