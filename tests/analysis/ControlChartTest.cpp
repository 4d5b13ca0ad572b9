// Control charts against the textbook, each figure worked out here on its own
// (plain loops over the data, the constants' defining formulas), not by the
// library's code.
#include "analysis/ControlChart.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numeric>

namespace {

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

// Centre 0 and sigma 1 make each value a distance in sigmas; the result is the rule numbers
// flagged at point i.
std::vector<int> rulesAt(const std::vector<double>& v, RuleSet set, std::size_t i)
{
    return runRules(v, 0.0, 1.0, set)[i];
}

bool has(const std::vector<int>& rules, int rule)
{
    return std::find(rules.begin(), rules.end(), rule) != rules.end();
}

} // namespace

TEST(ControlChartConstants, TheTableAgreesWithTheConstantsDefinitions)
{
    for (int n = 2; n <= 10; ++n) {
        const SubgroupConstants& k = subgroupConstants(n);
        // c4 from its gamma-function definition; for n = 2 it is sqrt(2)*Gamma(1)/Gamma(0.5) =
        // sqrt(2/pi), about 0.7979.
        const double c4 = std::sqrt(2.0 / (n - 1)) * std::tgamma(n / 2.0) / std::tgamma((n - 1) / 2.0);
        EXPECT_NEAR(k.c4, c4, 5e-5) << n;
        EXPECT_NEAR(k.A3, 3 / (c4 * std::sqrt(n)), 2e-3) << n;
        EXPECT_NEAR(k.A2, 3 / (k.d2 * std::sqrt(n)), 2e-3) << n;
        EXPECT_NEAR(k.B4, 1 + 3 * std::sqrt(1 - c4 * c4) / c4, 2e-3) << n;
        // B3 is clamped at zero because the formula goes negative for small n: for n = 2 it gives
        // 1 - 3*0.6028/0.7979, about -1.27.
        EXPECT_NEAR(k.B3, std::max(0.0, 1 - 3 * std::sqrt(1 - c4 * c4) / c4), 2e-3) << n;
    }
    // d2, the mean range of n standard normal values in units of sigma:
    // the integral of 1 - Phi^n - (1 - Phi)^n over the line.
    for (int n = 2; n <= 10; ++n) {
        double d2 = 0;
        constexpr double Step = 1e-3;
        // A midpoint sum with step 1e-3 over -10 to 10; the normal tails beyond ten sigma add
        // nothing at this tolerance.
        for (double x = -10; x < 10; x += Step) {
            const double phi = 0.5 * std::erfc(-(x + Step / 2) / std::sqrt(2.0));
            d2 += (1 - std::pow(phi, n) - std::pow(1 - phi, n)) * Step;
        }
        EXPECT_NEAR(subgroupConstants(n).d2, d2, 6e-4) << n;
    }
    EXPECT_DOUBLE_EQ(subgroupConstants(2).d2, 1.128);
    EXPECT_DOUBLE_EQ(subgroupConstants(2).D4, 3.267);
    // The table covers subgroup sizes 2 to 10 only, so sizes 1 and 11 must throw.
    EXPECT_THROW(subgroupConstants(1), std::out_of_range);
    EXPECT_THROW(subgroupConstants(11), std::out_of_range);
}

TEST(ControlChart, IndividualsAndMovingRangeWithAllOrFrozenLimitsAndNoPeaksLeftOut)
{
    const std::vector<double> x = {10, 12, 11, 13, 12, 14, 11, 10, 12, 13};
    ChartSettings all;
    all.rules = RuleSet::None;
    const ControlChart chart = controlChart(x, all);
    ASSERT_EQ(chart.points.size(), 10u);
    // xbar 118 / 10; ranges 2 1 2 1 2 3 1 2 1 sum to 15 over 9.
    const double mrbar = 15.0 / 9;
    EXPECT_NEAR(chart.center, 11.8, 1e-12);
    // Sigma of an individuals chart is the mean moving range over d2 for pairs: (15/9)/1.128,
    // about 1.478.
    EXPECT_NEAR(chart.sigma, mrbar / 1.128, 1e-12);
    EXPECT_NEAR(chart.points[4].ucl, 11.8 + 3 * mrbar / 1.128, 1e-12);
    EXPECT_NEAR(chart.points[4].lcl, 11.8 - 3 * mrbar / 1.128, 1e-12);
    // The first point has no predecessor and so no moving range; point 5's range is |14 - 12| = 2.
    EXPECT_FALSE(chart.points[0].second.has_value());
    EXPECT_EQ(chart.points[5].second, 2.0);
    EXPECT_NEAR(*chart.points[5].secondUcl, 3.267 * mrbar, 1e-12);
    EXPECT_EQ(chart.points[5].secondLcl, 0.0);

    // Frozen on the first five: their mean and their four ranges.
    ChartSettings frozen = all;
    // The limits are frozen on the first five values: mean 58/5, and moving ranges 2, 1, 2, 1
    // summing to 6 over four.
    frozen.phase1Points = 5;
    const ControlChart first5 = controlChart(x, frozen);
    EXPECT_NEAR(first5.center, 58.0 / 5, 1e-12);
    EXPECT_NEAR(first5.sigma, 6.0 / 4 / 1.128, 1e-12);
    EXPECT_EQ(first5.points[4].phase, 1);
    EXPECT_EQ(first5.points[5].phase, 2);

    // A stroke without a peak is no point; the others keep their strokes.
    std::vector<double> gap = x;
    // A NaN inserted at stroke 3 shifts the later values, but there are still ten points and the
    // same mean.
    gap.insert(gap.begin() + 3, NaN);
    const ControlChart withGap = controlChart(gap, all);
    ASSERT_EQ(withGap.points.size(), 10u);
    EXPECT_NEAR(withGap.center, 11.8, 1e-12);
    EXPECT_EQ(withGap.points[3].firstStroke, 4u);
    EXPECT_EQ(withGap.points[3].second, 2.0); // 13 - 11: the range skips the gap
}

TEST(ControlChart, XbarRAndXbarSFromSubgroupsWithTheTablesConstants)
{
    // Three subgroups of four, and two strokes left over.
    const std::vector<double> x = {5, 7, 6, 8, 6, 6, 9, 7, 4, 8, 7, 5, 1, 2};
    // The two leftover strokes, 1 and 2, fill no subgroup and must not move the limits.
    const std::vector<std::vector<double>> groups = {{5, 7, 6, 8}, {6, 6, 9, 7}, {4, 8, 7, 5}};
    double sumMeans = 0, sumRanges = 0, sumSds = 0;
    for (const auto& g : groups) {
        const double m = std::accumulate(g.begin(), g.end(), 0.0) / 4;
        double ss = 0;
        for (const double v : g)
            ss += (v - m) * (v - m);
        sumMeans += m;
        sumRanges += *std::max_element(g.begin(), g.end()) - *std::min_element(g.begin(), g.end());
        sumSds += std::sqrt(ss / 3);
    }
    const double xbarbar = sumMeans / 3, rbar = sumRanges / 3, sbar = sumSds / 3;
    ChartSettings r;
    r.kind = ChartKind::XbarR;
    r.subgroup = 4;
    const ControlChart byRange = controlChart(x, r);
    ASSERT_EQ(byRange.points.size(), 3u);
    EXPECT_EQ(byRange.leftOut, 2u);
    // 0.729 is 3/(d2*sqrt 4) with d2 = 2.059, the A2 relation checked in the constants test.
    EXPECT_NEAR(byRange.points[0].ucl, xbarbar + 0.729 * rbar, 1e-12);
    EXPECT_NEAR(*byRange.points[0].secondUcl, 2.282 * rbar, 1e-12);
    EXPECT_NEAR(*byRange.points[0].secondLcl, 0.0, 1e-12);
    EXPECT_NEAR(byRange.sigma, rbar / 2.059, 1e-12);
    EXPECT_EQ(byRange.points[1].firstStroke, 4u);
    EXPECT_EQ(byRange.points[1].lastStroke, 7u);

    ChartSettings sd = r;
    sd.kind = ChartKind::XbarS;
    const ControlChart bySd = controlChart(x, sd);
    // For n = 4 the constants follow from c4 = 0.9213: A3 = 3/(0.9213*2) = 1.628 and B4 = 2.266.
    EXPECT_NEAR(bySd.points[2].lcl, xbarbar - 1.628 * sbar, 1e-12);
    EXPECT_NEAR(*bySd.points[2].secondUcl, 2.266 * sbar, 1e-12);
    EXPECT_NEAR(bySd.sigma, sbar / 0.9213, 1e-12);
}

TEST(ControlChart, EwmaAndCusumFollowTheirRecursions)
{
    const std::vector<double> x = {10, 11, 9, 10, 12, 13, 14, 15, 15, 16};
    double mr = 0;
    for (std::size_t i = 1; i < x.size(); ++i)
        mr += std::fabs(x[i] - x[i - 1]);
    // Both charts take sigma from the moving range: the diffs sum to 10, giving 10/9/1.128, about
    // 0.985.
    const double sigma = mr / 9 / 1.128;
    const double xbar = std::accumulate(x.begin(), x.end(), 0.0) / 10;

    ChartSettings ewma;
    ewma.kind = ChartKind::Ewma;
    const ControlChart e = controlChart(x, ewma);
    // The EWMA starts at the overall mean and weights each new value by 0.2, the weight the
    // default settings give.
    double z = xbar;
    for (std::size_t i = 0; i < x.size(); ++i) {
        z = 0.2 * x[i] + 0.8 * z;
        // The limits widen toward their steady width; the factor 1 - 0.8^(2(i+1)) is 0.36 at the
        // first point.
        const double width = 3 * sigma * std::sqrt(0.2 / 1.8 * (1 - std::pow(0.8, 2.0 * double(i + 1))));
        EXPECT_NEAR(e.points[i].value, z, 1e-12) << i;
        EXPECT_NEAR(e.points[i].ucl, xbar + width, 1e-12) << i;
    }

    ChartSettings cusum;
    cusum.kind = ChartKind::Cusum;
    const ControlChart c = controlChart(x, cusum);
    double up = 0, down = 0;
    for (std::size_t i = 0; i < x.size(); ++i) {
        // Tabular CUSUM with slack 0.5 sigma: each sum adds the excess beyond the slack and never
        // drops below zero. The decision limit is 5 sigma.
        up = std::max(0.0, x[i] - xbar - 0.5 * sigma + up);
        down = std::max(0.0, xbar - 0.5 * sigma - x[i] + down);
        EXPECT_NEAR(c.points[i].value, up, 1e-12) << i;
        EXPECT_NEAR(*c.points[i].second, down, 1e-12) << i;
        EXPECT_NEAR(c.points[i].ucl, 5 * sigma, 1e-12);
    }
}

// Each rule on a sequence that just completes it at its last point, and on
// one that just misses; centre 0, sigma 1.
TEST(RunRules, WesternElectricRulesJustCompleteAndJustMiss)
{
    const RuleSet we = RuleSet::WesternElectric;
    // Rule 1 needs a point strictly beyond three sigma; exactly 3.0 does not count.
    EXPECT_TRUE(has(rulesAt({0, 3.01}, we, 1), 1));
    EXPECT_FALSE(has(rulesAt({0, 3.0}, we, 1), 1));
    EXPECT_TRUE(has(rulesAt({2.1, 0, 2.1}, we, 2), 2));
    EXPECT_FALSE(has(rulesAt({2.1, 0, -2.1}, we, 2), 2));   // not on one side
    EXPECT_FALSE(has(rulesAt({2.1, 0, 0, 2.1}, we, 3), 2)); // not within three
    // Four of five beyond one sigma on one side completes rule 3; the miss has only three.
    EXPECT_TRUE(has(rulesAt({1.1, 1.1, 0, 1.1, 1.1}, we, 4), 3));
    EXPECT_FALSE(has(rulesAt({1.1, 1.1, 0, 0, 1.1}, we, 4), 3));
    // Eight in a row on one side complete rule 4; one point across the centre breaks the run.
    EXPECT_TRUE(has(rulesAt({-0.1, -0.1, -0.1, -0.1, -0.1, -0.1, -0.1, -0.1}, we, 7), 4));
    EXPECT_FALSE(has(rulesAt({-0.1, -0.1, -0.1, -0.1, -0.1, -0.1, -0.1, 0.1}, we, 7), 4));
    EXPECT_TRUE(runRules(std::vector<double>{5.0}, 0, 1, RuleSet::None)[0].empty());
}

TEST(RunRules, NelsonRulesJustCompleteAndJustMiss)
{
    const RuleSet n = RuleSet::Nelson;
    const auto repeat = [](std::size_t count, double v) { return std::vector<double>(count, v); };
    EXPECT_TRUE(has(rulesAt({-3.5}, n, 0), 1));
    EXPECT_TRUE(has(rulesAt(repeat(9, 0.2), n, 8), 2));
    EXPECT_FALSE(has(rulesAt(repeat(8, 0.2), n, 7), 2));
    // Rule 3 counts rises, so six points are needed, and a tie between neighbours is no rise.
    EXPECT_TRUE(has(rulesAt({0, 0.1, 0.2, 0.3, 0.4, 0.5}, n, 5), 3)); // six points, five rises
    EXPECT_FALSE(has(rulesAt({0, 0.1, 0.2, 0.3, 0.4}, n, 4), 3));
    EXPECT_FALSE(has(rulesAt({0, 0.1, 0.2, 0.2, 0.4, 0.5}, n, 5), 3)); // a tie is no rise
    std::vector<double> saw;
    for (int i = 0; i < 14; ++i)
        saw.push_back(i % 2 ? 0.5 : -0.5);
    // Rule 4 needs fourteen alternating points; thirteen, or one zero difference, is not enough.
    EXPECT_TRUE(has(rulesAt(saw, n, 13), 4));
    EXPECT_FALSE(has(rulesAt(std::vector<double>(saw.begin(), saw.end() - 1), n, 12), 4));
    saw[6] = saw[5]; // one difference of zero breaks it
    EXPECT_FALSE(has(rulesAt(saw, n, 13), 4));
    EXPECT_TRUE(has(rulesAt({-2.5, 0, -2.5}, n, 2), 5));
    EXPECT_TRUE(has(rulesAt({-1.5, -1.5, -1.5, 0, -1.5}, n, 4), 6));
    EXPECT_TRUE(has(rulesAt(repeat(15, 0.5), n, 14), 7));
    EXPECT_FALSE(has(rulesAt(repeat(14, 0.5), n, 13), 7));
    std::vector<double> wide = {1.5, -1.5, 1.5, -1.5, 1.5, -1.5, 1.5, -1.5};
    // Eight in a row beyond one sigma on either side complete rule 8; one point within one sigma
    // misses.
    EXPECT_TRUE(has(rulesAt(wide, n, 7), 8));
    wide[3] = -0.5;
    EXPECT_FALSE(has(rulesAt(wide, n, 7), 8));
}

TEST(ControlChart, AnIndividualsChartMarksTheRulesOfItsPoints)
{
    // Twenty-one quiet strokes (the last below the centre) fix the limits;
    // a shift then runs nine on one side.
    std::vector<double> x;
    // Eleven values of 99.5 and ten of 100.5 freeze the centre at 2099.5/21, about 99.98. Each
    // 100.6 therefore lies above it, and the ninth of them, index 29, completes rule 2.
    for (int i = 0; i < 21; ++i)
        x.push_back(100 + (i % 2 ? 0.5 : -0.5));
    for (int i = 0; i < 9; ++i)
        x.push_back(100.6);
    ChartSettings s;
    s.rules = RuleSet::Nelson;
    s.phase1Points = 21;
    const ControlChart chart = controlChart(x, s);
    EXPECT_TRUE(has(chart.points[29].rules, 2));
    EXPECT_FALSE(has(chart.points[28].rules, 2));
    EXPECT_EQ(chart.points[29].phase, 2);
}

TEST(Capability, CpAndCpkFromTheWithinSigmaPpAndPpkFromTheOverall)
{
    // The expected values fix the argument order (mean, within sigma, overall sigma, low, high).
    // Cpk is min(106-101, 101-94)/(3*1) = 5/3; Pp and Ppk repeat this with sigma 2.
    const Capability c = capability(101, 1, 2, 94, 106);
    EXPECT_NEAR(*c.cp, 12.0 / 6, 1e-12);
    EXPECT_NEAR(*c.cpk, 5.0 / 3, 1e-12);
    EXPECT_NEAR(*c.pp, 12.0 / 12, 1e-12);
    EXPECT_NEAR(*c.ppk, 5.0 / 6, 1e-12);
    EXPECT_FALSE(capability(101, 0, 0, 94, 106).cp.has_value());
}
