#pragma once

#include <cstddef>
#include <optional>
#include <span>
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
    // Phase 1: the first this many points (all when none or more than there are).
    std::optional<std::size_t> phase1Points;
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
    double center = 0;       // of phase 1's values: xbar, or xbarbar
    double sigma = 0;        // within, from the moving range or the subgroups
    std::size_t leftOut = 0; // strokes of an incomplete last subgroup
};

// The chart of values (NaN: no peak, left out). Fewer than two values (or
// subgroups) in phase 1 give points without limits (NaN).
ControlChart controlChart(std::span<const double> values, const ChartSettings& settings);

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
