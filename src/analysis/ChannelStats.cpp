/*
 * Gathers per-channel figures over a set of strokes and prints them as a table. StatsAccumulator
 * takes strokes one at a time through add(), which counts limit findings and keeps a running mean
 * and sum of squared deviations of the finite peaks. result() turns these into a SetStats with a
 * sample standard deviation and, where every stroke had the same limits, a Ppk. setStats runs a
 * whole span through one accumulator, and statsTableText lays the result out in aligned columns.
 */
#include "analysis/ChannelStats.h"

#include "analysis/SummaryNumber.h"

#include <algorithm>
#include <cmath>
#include <vector>

void StatsAccumulator::add(const StrokeSummary& stroke)
{
    // Each stroke is indexed by channel like m_channels, so every stroke must hold at least as
    // many channels as the accumulator.
    for (std::size_t c = 0; c < m_channels.size(); ++c) {
        const ChannelSummary& in = stroke.channels[c];
        Channel& ch = m_channels[c];
        // The first stroke seeds the limits. Any later stroke with other limits clears
        // limitsShared for good, even if later strokes match again.
        if (ch.strokes++ == 0)
            ch.limits = in.limits;
        else if (ch.limitsShared && ch.limits != in.limits)
            ch.limitsShared = false;
        // These counters are raised before the finite-peak check, so they count every stroke. The
        // count below only counts strokes whose peak is a number.
        ch.above += in.status == LimitStatus::High;
        ch.below += in.status == LimitStatus::Low;
        ch.envelopeOut += stroke.shape && stroke.shape->channels[c].envelope == EnvelopeStatus::Out;
        // A NaN or infinite peak is left out of min, max, mean and spread.
        if (!std::isfinite(in.peak))
            continue;
        const double x = in.peak;
        if (ch.count == 0) {
            ch.min = x;
            ch.max = x;
        } else {
            ch.min = std::min(ch.min, x);
            ch.max = std::max(ch.max, x);
        }
        ++ch.count;
        // This is Welford's update. For peaks 2 then 4: after 2, mean is 2 and m2 is 0. After 4,
        // delta is 2, mean becomes 3, and m2 gains 2·(4−3)=2, giving stdDev √(2/1)≈1.414.
        const double delta = x - ch.mean;
        ch.mean += delta / static_cast<double>(ch.count);
        ch.m2 += delta * (x - ch.mean);
    }
}

SetStats StatsAccumulator::result() const
{
    SetStats out{};
    for (std::size_t c = 0; c < m_channels.size(); ++c) {
        const Channel& ch = m_channels[c];
        ChannelStats& s = out[c];
        s.count = ch.count;
        s.mean = ch.mean;
        // Sample deviation (n−1). With one peak there is no spread, so it is 0.
        s.stdDev = ch.count > 1 ? std::sqrt(ch.m2 / static_cast<double>(ch.count - 1)) : 0.0;
        s.min = ch.min;
        s.max = ch.max;
        s.above = ch.above;
        s.below = ch.below;
        s.envelopeOut = ch.envelopeOut;
        if (ch.strokes > 0 && ch.limitsShared && ch.limits)
            s.sharedLimits = ch.limits;
        // Ppk uses the nearer limit. For limits 0..10, mean 7 and stdDev 1, that is min(3, 7)/3 =
        // 1. A zero spread leaves it unset.
        if (s.sharedLimits && s.count > 1 && s.stdDev > 0)
            s.ppk = std::min(s.sharedLimits->high - s.mean, s.mean - s.sharedLimits->low) / (3 * s.stdDev);
    }
    return out;
}

SetStats setStats(std::span<const StrokeSummary> strokes)
{
    StatsAccumulator acc;
    for (const StrokeSummary& s : strokes)
        acc.add(s);
    return acc.result();
}

std::string statsTableText(const SetStats& stats, bool withEnvelope)
{
    const auto ratio = [](const std::optional<double>& v) { return v ? summaryNumber(*v) : std::string(); };
    using Row = std::vector<std::string>;
    std::vector<Row> rows{
        {"Channel", "Count", "Mean", "StdDev", "Min", "Max", "High", "Low", "Cp", "Cpk", "Pp", "Ppk"}};
    if (withEnvelope)
        rows.front().emplace_back("Out");
    for (std::size_t c = 0; c < stats.size(); ++c) {
        const ChannelStats& s = stats[c];
        const bool any = s.count > 0;
        // Mean, Min and Max stay blank without a finite peak, and StdDev stays blank with fewer
        // than two.
        rows.push_back({"Ch" + std::to_string(c + 1), std::to_string(s.count), any ? summaryNumber(s.mean) : "",
                        s.count > 1 ? summaryNumber(s.stdDev) : "", any ? summaryNumber(s.min) : "",
                        any ? summaryNumber(s.max) : "", std::to_string(s.above), std::to_string(s.below), ratio(s.cp),
                        ratio(s.cpk), ratio(s.pp), ratio(s.ppk)});
        if (withEnvelope)
            rows.back().push_back(std::to_string(s.envelopeOut));
    }
    std::vector<std::size_t> width(rows.front().size(), 0);
    for (const Row& row : rows)
        for (std::size_t i = 0; i < row.size(); ++i)
            width[i] = std::max(width[i], row[i].size());
    std::string text;
    for (const Row& row : rows) {
        std::string line;
        for (std::size_t i = 0; i < row.size(); ++i) {
            // The channel name reads from the left, figures line up on the right.
            const std::string pad(width[i] - row[i].size(), ' ');
            // Every column after the first is right-aligned behind a two-space gap, so empty
            // trailing cells leave blanks that the loop below trims.
            line += i == 0 ? row[i] + pad : "  " + pad + row[i];
        }
        while (!line.empty() && line.back() == ' ')
            line.pop_back();
        text += line + '\n';
    }
    return text;
}
