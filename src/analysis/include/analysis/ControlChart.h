#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <utility>
#include <vector>

// Statistical process control on one channel's peaks, in the order the
// strokes were made, by the textbook's formulas (Montgomery, Introduction to
// Statistical Quality Control): the chart's centre and limits are computed
// from phase 1, and every point is judged against them.

enum class ChartKind { Individuals, XbarR, XbarS, Ewma, Cusum };
enum class RuleSet { None, WesternElectric, Nelson };

// The constants of the standard table for subgroups of n (2 to 10), named
// as the table names them.
struct SubgroupConstants
{
    double A2, A3, c4, B3, B4, d2, D3, D4; // NOLINT: the textbook's symbols
};
// Throws std::out_of_range for n outside 2..10.
const SubgroupConstants& subgroupConstants(int n);

struct ChartSettings
{
    ChartKind kind = ChartKind::Individuals;
    int subgroup = 5; // strokes a subgroup, for the Xbar charts
    RuleSet rules = RuleSet::WesternElectric;
    // Phase 1: the first this many points of each stretch (all when none or
    // more than there are) ...
    std::optional<std::size_t> phase1Points;
    // ... or the points whose strokes lie within these (indices into the
    // values, both included): limits frozen from a chosen run. A stretch
    // holding none of them takes its phase 1 as above.
    std::optional<std::pair<std::size_t, std::size_t>> phase1Strokes;
    // Strokes (indices into the values) at which the limits restart: each
    // begins a stretch with a phase 1, moving ranges, EWMA and CUSUM of its
    // own, as after a die change.
    std::vector<std::size_t> restarts;
    double lambda = 0.2; // EWMA weight
    double ewmaL = 3;    // EWMA limits in sigma
    double cusumK = 0.5; // CUSUM allowance in sigma
    double cusumH = 5;   // CUSUM decision interval in sigma
};

// One plotted point: the strokes it stands for (indices into the values
// given), its phase, the statistic with its centre and limits, the second
// chart's (moving range, range, standard deviation; for CUSUM C- against h),
// and the run rules it completes.
struct ChartPoint
{
    std::size_t firstStroke = 0;
    std::size_t lastStroke = 0;
    int phase = 1;
    double value = 0, center = 0, lcl = 0, ucl = 0;
    std::optional<double> second, secondCenter, secondLcl, secondUcl;
    std::vector<int> rules;
};

struct ControlChart
{
    std::vector<ChartPoint> points;
    // The point each stretch begins at: 0, then one for each restart that
    // holds a point.
    std::vector<std::size_t> stretches;
    double center = 0;       // of the last stretch's phase 1: xbar, or xbarbar
    double sigma = 0;        // within, from the moving range or the subgroups
    std::size_t leftOut = 0; // strokes of incomplete last subgroups
};

// The chart of values (NaN: no peak, left out). Fewer than two values (or
// subgroups) in phase 1 give points without limits (NaN).
ControlChart controlChart(std::span<const double> values, const ChartSettings& settings);

// The within sigma of values in the order given: the mean moving range over
// d2 = 1.128; NaN for fewer than two numbers (NaN values are left out).
double movingRangeSigma(std::span<const double> values);

// The rules of set each point of values completes, zones in sigma of the
// plotted statistic about center; one list per value.
std::vector<std::vector<int>> runRules(std::span<const double> values, double center, double sigma, RuleSet set);

// Process capability against the limits the strokes share: Cp and Cpk from
// the within sigma, Pp and Ppk from the overall sample standard deviation;
// none where a sigma is not above 0.
struct Capability
{
    std::optional<double> cp, cpk, pp, ppk;
};
Capability capability(double mean, double sigmaWithin, double sigmaOverall, double lsl, double usl);
