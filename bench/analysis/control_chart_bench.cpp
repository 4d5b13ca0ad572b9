// Control charts over a year of one channel's peaks, once the summaries are
// read: each chart kind over N values (default 1,000,000) with Nelson's
// rules, and the whole table --control-chart writes (the strokes put in the
// order made, four channels' charts, the CSV text) over N strokes handed
// over in another order; the median of R runs. Prints figures; never fails
// on speed.
//
//   control_chart_bench [--points N] [--reps R]
#include "analysis/ControlChart.h"
#include "analysis/StrokeChart.h"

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

// The strokes of values, four channels alike but shifted, handed over as
// threads would: in runs out of order.
std::vector<ChartStroke> strokesOf(const std::vector<double>& values)
{
    std::vector<ChartStroke> strokes(values.size());
    for (std::size_t i = 0; i < values.size(); ++i) {
        ChartStroke& s = strokes[i]; // in order; put out of order below
        s.timestamp = 1767225600 + static_cast<std::int64_t>(i) * 2;
        s.strokeCount = static_cast<std::int32_t>(250000 + i);
        s.path = "/press/line 4/H" + std::to_string(100000 + i);
        for (std::size_t c = 0; c < s.peaks.size(); ++c)
            s.peaks[c] = values[(i + c * 977) % values.size()];
    }
    for (std::size_t i = 0; i + 64 < strokes.size(); i += 128)
        std::swap_ranges(strokes.begin() + static_cast<long>(i), strokes.begin() + static_cast<long>(i + 64),
                         strokes.begin() + static_cast<long>(i + 64));
    return strokes;
}

double tableMs(const std::vector<ChartStroke>& handed, int reps, std::size_t* bytes, double* sortMs)
{
    std::vector<double> ms, sorts;
    for (int r = 0; r < reps; ++r) {
        std::vector<ChartStroke> strokes = handed;
        const auto start = std::chrono::steady_clock::now();
        sortChartStrokes(strokes);
        sorts.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
        ChartSettings settings;
        settings.rules = RuleSet::WesternElectric;
        // Handed on a megabyte at a time, as the converter writes it.
        std::size_t written = 0;
        writeControlChartCsv(strokes, settings, [&written](std::string_view piece) {
            written += piece.size();
            return true;
        });
        ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
        *bytes = written;
    }
    std::sort(ms.begin(), ms.end());
    std::sort(sorts.begin(), sorts.end());
    *sortMs = sorts[sorts.size() / 2];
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
    std::size_t bytes = 0;
    double sortMs = 0;
    const double ms = tableMs(strokesOf(values), reps, &bytes, &sortMs);
    std::printf("  %-30s %8.1f ms (%zu strokes, four channels, %zu bytes of CSV; the order made: %.1f ms)\n",
                "--control-chart's table", ms, n, bytes, sortMs);
    return 0;
}
