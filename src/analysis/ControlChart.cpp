/*
 * Builds control charts from per-stroke values. controlChart drops values that are not finite and
 * cuts the rest into stretches at the restart strokes. Each stretch gets its own phase 1, center
 * and limits from the chart-kind function chosen by stretchChart. runRules marks Western Electric
 * or Nelson run-rule findings on the plotted values. subgroupConstants looks up table factors for
 * subgroups of 2 to 10, and movingRangeSigma and capability give the sigma and indices for
 * capability figures.
 */
#include "analysis/ControlChart.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <numeric>
#include <stdexcept>

namespace {

// NaN stands for a figure with no data, so an empty phase 1 yields NaN centers and limits instead
// of a division by zero.
constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

// Montgomery, Introduction to Statistical Quality Control, appendix table VI.
constexpr std::array<SubgroupConstants, 9> Table = {{
    {1.880, 2.659, 0.7979, 0.000, 3.267, 1.128, 0.000, 3.267},
    {1.023, 1.954, 0.8862, 0.000, 2.568, 1.693, 0.000, 2.574},
    {0.729, 1.628, 0.9213, 0.000, 2.266, 2.059, 0.000, 2.282},
    {0.577, 1.427, 0.9400, 0.000, 2.089, 2.326, 0.000, 2.114},
    {0.483, 1.287, 0.9515, 0.030, 1.970, 2.534, 0.000, 2.004},
    {0.419, 1.182, 0.9594, 0.118, 1.882, 2.704, 0.076, 1.924},
    {0.373, 1.099, 0.9650, 0.185, 1.815, 2.847, 0.136, 1.864},
    {0.337, 1.032, 0.9693, 0.239, 1.761, 2.970, 0.184, 1.816},
    {0.308, 0.975, 0.9727, 0.284, 1.716, 3.078, 0.223, 1.777},
}};

double mean(std::span<const double> v)
{
    return v.empty() ? NaN : std::accumulate(v.begin(), v.end(), 0.0) / static_cast<double>(v.size());
}

// The values that are numbers, and which stroke each is.
struct Series
{
    std::vector<double> x;
    std::vector<std::size_t> stroke;
};

// The original stroke index is kept beside each number. Values {1, NaN, 3} give x {1, 3} and
// stroke {0, 2}, so points still name their own strokes.
Series numbersOf(std::span<const double> values)
{
    Series s;
    s.x.reserve(values.size());
    s.stroke.reserve(values.size());
    for (std::size_t i = 0; i < values.size(); ++i)
        if (std::isfinite(values[i])) {
            s.x.push_back(values[i]);
            s.stroke.push_back(i);
        }
    return s;
}

// Points [begin, end) of a stretch.
struct Range
{
    std::size_t begin = 0;
    std::size_t end = 0;
    std::size_t size() const { return end - begin; }
};

// Phase 1 among points, of which stroke(p) gives the first and last stroke:
// those within the frozen strokes, or the first phase1Points, or all.
template <class Strokes> Range phase1Of(const ChartSettings& settings, std::size_t points, Strokes stroke)
{
    // Phase 1 runs from the first point lying wholly inside the frozen strokes to just past the
    // last such point. For strokes 10..20 and subgroups covering 8–12, 13–17 and 18–22, only the
    // middle one fits, giving Range{1, 2}. If no point fits, it falls back to phase1Points.
    if (settings.phase1Strokes) {
        const auto [from, to] = *settings.phase1Strokes;
        Range r{points, points};
        for (std::size_t p = 0; p < points; ++p) {
            const auto [first, last] = stroke(p);
            if (first >= from && last <= to) {
                r.begin = std::min(r.begin, p);
                r.end = p + 1;
            }
        }
        if (r.end > r.begin)
            return r;
    }
    // phase1Points is capped at the number of points. Without it, every point is phase 1.
    return {0, settings.phase1Points ? std::min(*settings.phase1Points, points) : points};
}

// xbar over phase 1, and sigma from its moving ranges (MRbar / d2 for n = 2).
struct Individuals
{
    double xbar = NaN;
    double mrbar = NaN;
    double sigma = NaN;
};

Individuals individualsOf(std::span<const double> x, Range phase1)
{
    Individuals out;
    out.xbar = mean(x.subspan(phase1.begin, phase1.size()));
    // A moving range needs two points. Sigma is MRbar divided by d2 for n=2 (1.128). For 10, 12,
    // 11 the ranges are 2 and 1, so MRbar is 1.5 and sigma ≈ 1.33.
    if (phase1.size() >= 2) {
        double sum = 0;
        for (std::size_t i = phase1.begin + 1; i < phase1.end; ++i)
            sum += std::fabs(x[i] - x[i - 1]);
        out.mrbar = sum / static_cast<double>(phase1.size() - 1);
        out.sigma = out.mrbar / subgroupConstants(2).d2;
    }
    return out;
}

ChartPoint pointOf(const Series& s, std::size_t first, std::size_t last, std::size_t index, Range phase1)
{
    ChartPoint p;
    p.firstStroke = s.stroke[first];
    p.lastStroke = s.stroke[last];
    // The phase comes from the point's index within its stretch, not from its stroke number.
    p.phase = index >= phase1.begin && index < phase1.end ? 1 : 2;
    return p;
}

Range strokePhase1(const Series& s, const ChartSettings& settings)
{
    return phase1Of(settings, s.x.size(), [&](std::size_t p) { return std::pair{s.stroke[p], s.stroke[p]}; });
}

void individualsChart(const Series& s, const ChartSettings& settings, ControlChart& chart)
{
    const Range phase1 = strokePhase1(s, settings);
    const Individuals in = individualsOf(s.x, phase1);
    chart.center = in.xbar;
    chart.sigma = in.sigma;
    std::vector<std::vector<int>> rules = runRules(s.x, in.xbar, in.sigma, settings.rules);
    for (std::size_t i = 0; i < s.x.size(); ++i) {
        ChartPoint p = pointOf(s, i, i, i, phase1);
        p.value = s.x[i];
        p.center = in.xbar;
        p.lcl = in.xbar - 3 * in.sigma;
        p.ucl = in.xbar + 3 * in.sigma;
        // The first point has no previous value, so its moving range stays unset.
        if (i > 0)
            p.second = std::fabs(s.x[i] - s.x[i - 1]);
        p.secondCenter = in.mrbar;
        p.secondLcl = 0.0;
        // D4 for n=2 is 3.267, and D3 is 0, hence the zero lower limit.
        p.secondUcl = subgroupConstants(2).D4 * in.mrbar;
        p.rules = std::move(rules[i]);
        chart.points.push_back(std::move(p));
    }
}

void subgroupChart(const Series& s, const ChartSettings& settings, ControlChart& chart)
{
    const int n = settings.subgroup;
    // This throws for a subgroup outside 2..10 before any point is added.
    const SubgroupConstants& k = subgroupConstants(n);
    const auto size = static_cast<std::size_t>(n);
    // Values that do not fill a last subgroup are left off. For 23 values with n=5, four groups
    // are charted and 3 are added to leftOut, which adds up across stretches.
    const std::size_t groups = s.x.size() / size;
    chart.leftOut += s.x.size() % size;
    std::vector<double> means(groups), spread(groups);
    const bool byRange = settings.kind == ChartKind::XbarR;
    for (std::size_t g = 0; g < groups; ++g) {
        const std::span<const double> v = std::span(s.x).subspan(g * size, size);
        means[g] = mean(v);
        if (byRange) {
            const auto [lo, hi] = std::minmax_element(v.begin(), v.end());
            spread[g] = *hi - *lo;
        } else {
            double ss = 0;
            for (const double x : v)
                ss += (x - means[g]) * (x - means[g]);
            // Each subgroup's sample deviation, with n−1.
            spread[g] = std::sqrt(ss / static_cast<double>(n - 1));
        }
    }
    // A subgroup spans the strokes of its first and last member for the frozen-strokes test.
    const Range phase1 = phase1Of(settings, groups, [&](std::size_t g) {
        return std::pair{s.stroke[g * size], s.stroke[g * size + size - 1]};
    });
    const double center = mean(std::span(means).subspan(phase1.begin, phase1.size()));
    const double bar = mean(std::span(spread).subspan(phase1.begin, phase1.size()));
    const double half = (byRange ? k.A2 : k.A3) * bar;
    chart.center = center;
    // Sigma is estimated as Rbar/d2 or Sbar/c4, matching the spread used for the limits.
    chart.sigma = byRange ? bar / k.d2 : bar / k.c4;
    // Zones in sigma of the subgroup mean: thirds of the limits drawn.
    std::vector<std::vector<int>> rules = runRules(means, center, half / 3, settings.rules);
    for (std::size_t g = 0; g < groups; ++g) {
        ChartPoint p = pointOf(s, g * size, g * size + size - 1, g, phase1);
        p.value = means[g];
        p.center = center;
        p.lcl = center - half;
        p.ucl = center + half;
        p.second = spread[g];
        p.secondCenter = bar;
        p.secondLcl = (byRange ? k.D3 : k.B3) * bar;
        p.secondUcl = (byRange ? k.D4 : k.B4) * bar;
        p.rules = std::move(rules[g]);
        chart.points.push_back(std::move(p));
    }
}

void ewmaChart(const Series& s, const ChartSettings& settings, ControlChart& chart)
{
    const Range phase1 = strokePhase1(s, settings);
    const Individuals in = individualsOf(s.x, phase1);
    const double lambda = settings.lambda;
    chart.center = in.xbar;
    chart.sigma = in.sigma;
    // The EWMA starts at the phase 1 mean.
    double z = in.xbar;
    for (std::size_t i = 0; i < s.x.size(); ++i) {
        z = lambda * s.x[i] + (1 - lambda) * z;
        // The limits widen toward their steady width. For λ=0.2, the first point's factor is
        // √(0.2/1.8·(1−0.8²)) = 0.2, against an asymptote of √(0.111) ≈ 0.333.
        const double step = static_cast<double>(2 * (i + 1));
        const double width =
            settings.ewmaL * in.sigma * std::sqrt(lambda / (2 - lambda) * (1 - std::pow(1 - lambda, step)));
        ChartPoint p = pointOf(s, i, i, i, phase1);
        p.value = z;
        p.center = in.xbar;
        p.lcl = in.xbar - width;
        p.ucl = in.xbar + width;
        chart.points.push_back(std::move(p));
    }
}

void cusumChart(const Series& s, const ChartSettings& settings, ControlChart& chart)
{
    const Range phase1 = strokePhase1(s, settings);
    const Individuals in = individualsOf(s.x, phase1);
    // K and H are given in units of sigma.
    const double k = settings.cusumK * in.sigma;
    const double h = settings.cusumH * in.sigma;
    chart.center = in.xbar;
    chart.sigma = in.sigma;
    double up = 0, down = 0;
    for (std::size_t i = 0; i < s.x.size(); ++i) {
        // Both sums restart from zero whenever they would go negative. With xbar 10, sigma 1 and K
        // 0.5, a value of 12 makes up = 1.5. The upper sum is plotted as the value and the lower
        // sum as the second series, both against h.
        up = std::max(0.0, s.x[i] - (in.xbar + k) + up);
        down = std::max(0.0, (in.xbar - k) - s.x[i] + down);
        ChartPoint p = pointOf(s, i, i, i, phase1);
        p.value = up;
        p.center = 0;
        p.lcl = 0;
        p.ucl = h;
        p.second = down;
        p.secondCenter = 0.0;
        p.secondLcl = 0.0;
        p.secondUcl = h;
        chart.points.push_back(std::move(p));
    }
}

// One stretch's chart, its points added to chart.
void stretchChart(const Series& s, const ChartSettings& settings, ControlChart& chart)
{
    switch (settings.kind) {
    case ChartKind::Individuals:
        individualsChart(s, settings, chart);
        break;
    case ChartKind::XbarR:
    case ChartKind::XbarS:
        subgroupChart(s, settings, chart);
        break;
    case ChartKind::Ewma:
        ewmaChart(s, settings, chart);
        break;
    case ChartKind::Cusum:
        cusumChart(s, settings, chart);
        break;
    }
}

// Whether the last `of` values up to i hold at least `count` beyond `zones`
// sigma on one side, the value at i among them.
bool beyondOnOneSide(std::span<const double> v, std::size_t i, int count, int of, double center, double edge)
{
    // The window needs `of` values ending at i.
    if (i + 1 < static_cast<std::size_t>(of))
        return false;
    for (const double side : {1.0, -1.0}) {
        // The value at i must itself lie beyond the edge on this side. Then the whole window is
        // counted, for example two of the last three beyond 2 sigma.
        if (side * (v[i] - center) <= edge)
            continue;
        int n = 0;
        for (std::size_t j = i + 1 - static_cast<std::size_t>(of); j <= i; ++j)
            n += side * (v[j] - center) > edge;
        if (n >= count)
            return true;
    }
    return false;
}

// Whether the last `run` values up to i each satisfy keep.
template <class Keep> bool runOf(std::size_t i, std::size_t run, Keep keep)
{
    if (i + 1 < run)
        return false;
    for (std::size_t j = i + 1 - run; j <= i; ++j)
        if (!keep(j))
            return false;
    return true;
}

} // namespace

const SubgroupConstants& subgroupConstants(int n)
{
    // The table starts at n=2, so the index is n−2.
    if (n < 2 || n > 10)
        throw std::out_of_range("a subgroup holds 2 to 10 strokes");
    return Table[static_cast<std::size_t>(n - 2)];
}

std::vector<std::vector<int>> runRules(std::span<const double> v, double center, double sigma, RuleSet set)
{
    std::vector<std::vector<int>> out(v.size());
    // A NaN or zero sigma, such as from a phase 1 with one point, marks no rules.
    if (set == RuleSet::None || !(sigma > 0))
        return out;
    const auto above = [&](std::size_t j) { return v[j] > center; };
    const auto below = [&](std::size_t j) { return v[j] < center; };
    const auto rises = [&](std::size_t j) { return j > 0 && v[j] > v[j - 1]; };
    const auto falls = [&](std::size_t j) { return j > 0 && v[j] < v[j - 1]; };
    // A sign change between two successive differences needs three values, so j starts at 2.
    const auto alternates = [&](std::size_t j) { return j > 1 && (v[j] - v[j - 1]) * (v[j - 1] - v[j - 2]) < 0; };
    const auto within1 = [&](std::size_t j) { return std::fabs(v[j] - center) < sigma; };
    const auto outside1 = [&](std::size_t j) { return std::fabs(v[j] - center) > sigma; };
    for (std::size_t i = 0; i < v.size(); ++i) {
        std::vector<int>& r = out[i];
        const bool beyond3 = std::fabs(v[i] - center) > 3 * sigma;
        const bool twoOfThree = beyondOnOneSide(v, i, 2, 3, center, 2 * sigma);
        const bool fourOfFive = beyondOnOneSide(v, i, 4, 5, center, sigma);
        if (set == RuleSet::WesternElectric) {
            const bool eight = runOf(i, 8, above) || runOf(i, 8, below);
            for (const auto& [rule, holds] : {std::pair{1, beyond3}, {2, twoOfThree}, {3, fourOfFive}, {4, eight}})
                if (holds)
                    r.push_back(rule);
            continue;
        }
        // Nelson: six in a row rising is five rises ending at i (the first of
        // the six has none before it to rise from), fourteen alternating are
        // thirteen differences, twelve sign changes ending at i.
        const bool nine = runOf(i, 9, above) || runOf(i, 9, below);
        const bool trend = runOf(i, 5, rises) || runOf(i, 5, falls);
        const bool sawtooth = i >= 13 && runOf(i, 12, alternates);
        const bool hugging = runOf(i, 15, within1);
        const bool avoiding = runOf(i, 8, outside1);
        for (const auto& [rule, holds] : {std::pair{1, beyond3},
                                          {2, nine},
                                          {3, trend},
                                          {4, sawtooth},
                                          {5, twoOfThree},
                                          {6, fourOfFive},
                                          {7, hugging},
                                          {8, avoiding}})
            if (holds)
                r.push_back(rule);
    }
    return out;
}

// Restarts are stroke numbers. With all strokes 0..9 finite and restarts {5}, the stretches are
// points [0, 5) and [5, 10). Each stretch is charted with its own phase 1 and limits, and
// chart.stretches records the first point of each stretch that produced points.
ControlChart controlChart(std::span<const double> values, const ChartSettings& settings)
{
    const Series all = numbersOf(values);
    std::vector<std::size_t> restarts = settings.restarts;
    // A sorted copy lets next only move forward. upper_bound skips duplicates and any restart at
    // or before the stretch's first stroke.
    std::sort(restarts.begin(), restarts.end());
    ControlChart chart;
    chart.points.reserve(all.x.size());
    std::size_t begin = 0;
    auto next = restarts.begin();
    while (begin < all.x.size()) {
        // The stretch runs up to the first restart after its first stroke.
        next = std::upper_bound(next, restarts.end(), all.stroke[begin]);
        const std::size_t end =
            next == restarts.end()
                ? all.x.size()
                : static_cast<std::size_t>(std::lower_bound(all.stroke.begin(), all.stroke.end(), *next) -
                                           all.stroke.begin());
        Series stretch;
        stretch.x.assign(all.x.begin() + static_cast<std::ptrdiff_t>(begin),
                         all.x.begin() + static_cast<std::ptrdiff_t>(end));
        stretch.stroke.assign(all.stroke.begin() + static_cast<std::ptrdiff_t>(begin),
                              all.stroke.begin() + static_cast<std::ptrdiff_t>(end));
        const std::size_t first = chart.points.size();
        stretchChart(stretch, settings, chart);
        // A stretch can add no points, for example one shorter than a subgroup, and then gets no
        // entry.
        if (chart.points.size() > first)
            chart.stretches.push_back(first);
        begin = end;
    }
    return chart;
}

double movingRangeSigma(std::span<const double> values)
{
    const Series s = numbersOf(values);
    // The whole series serves as phase 1. With fewer than two numbers, the result is NaN.
    return individualsOf(s.x, {0, s.x.size()}).sigma;
}

Capability capability(double mean, double sigmaWithin, double sigmaOverall, double lsl, double usl)
{
    Capability c;
    // The nearer limit sets Cpk and Ppk. For limits 0..12, mean 8 and sigma 1, Cp is 2 and Cpk is
    // 4/3. A zero or NaN sigma leaves its pair unset.
    const double nearer = std::min(usl - mean, mean - lsl);
    if (sigmaWithin > 0) {
        c.cp = (usl - lsl) / (6 * sigmaWithin);
        c.cpk = nearer / (3 * sigmaWithin);
    }
    if (sigmaOverall > 0) {
        c.pp = (usl - lsl) / (6 * sigmaOverall);
        c.ppk = nearer / (3 * sigmaOverall);
    }
    return c;
}
