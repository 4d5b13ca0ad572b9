/*
 * Per-channel running statistics of stroke peaks. add folds in one stroke at a time with an online
 * update of the mean and the summed squared deviations (m2). merge combines two partial results
 * with the pairwise form of the same update. stats turns m2 into a sample standard deviation. The
 * HIGH, LOW and OUT tallies are counted apart from the peaks, so a stroke with a non-finite peak
 * still counts in them.
 */
#include "archive/ArchiveFigures.h"

#include <algorithm>
#include <cmath>

void PeakFigures::add(double peak, std::string_view status, std::string_view envelope)
{
    above += status == "HIGH";
    below += status == "LOW";
    out += envelope == "OUT";
    // NaN and infinite peaks stay out of min, max, mean and count.
    if (!std::isfinite(peak))
        return;
    low = low ? std::min(*low, peak) : peak;
    high = high ? std::max(*high, peak) : peak;
    ++count;
    // For peaks 2 then 4: after 2, count is 1, mean 2 and m2 0. For 4, delta is 2, mean becomes 3,
    // and m2 grows by 2·(4−3), giving 2.
    const double delta = peak - mean;
    mean += delta / static_cast<double>(count);
    m2 += delta * (peak - mean);
}

void PeakFigures::merge(const PeakFigures& other)
{
    above += other.above;
    below += other.below;
    out += other.out;
    if (other.count == 0)
        return;
    // When this side has no peaks, the other's figures are copied as they are, since low and high
    // could not be compared otherwise.
    if (count == 0) {
        count = other.count;
        mean = other.mean;
        m2 = other.m2;
        low = other.low;
        high = other.high;
        return;
    }
    // Merging {2,4} (count 2, mean 3, m2 2) with {6} (count 1, mean 6, m2 0): n is 3 and delta is
    // 3. The mean becomes 3+3·1/3 = 4 and m2 becomes 2+0+9·2·1/3 = 8, the same as computing
    // {2,4,6} directly.
    const auto n = static_cast<double>(count + other.count);
    const double delta = other.mean - mean;
    mean += delta * static_cast<double>(other.count) / n;
    m2 += other.m2 + delta * delta * static_cast<double>(count) * static_cast<double>(other.count) / n;
    count += other.count;
    low = std::min(*low, *other.low);
    high = std::max(*high, *other.high);
}

void ArchiveFigures::merge(const ArchiveFigures& other)
{
    strokes += other.strokes;
    for (std::size_t c = 0; c < channels.size(); ++c)
        channels[c].merge(other.channels[c]);
}

SetStats ArchiveFigures::stats() const
{
    SetStats out{};
    for (std::size_t c = 0; c < channels.size(); ++c) {
        const PeakFigures& in = channels[c];
        ChannelStats& s = out[c];
        s.count = static_cast<std::size_t>(in.count);
        s.mean = in.mean;
        // Uses the n−1 divisor. A single peak gives 0, and max guards against a slightly negative
        // m2 from rounding.
        s.stdDev = in.count > 1 ? std::sqrt(std::max(0.0, in.m2) / static_cast<double>(in.count - 1)) : 0.0;
        // A channel with no finite peaks reports 0 as both min and max.
        s.min = in.low.value_or(0);
        s.max = in.high.value_or(0);
        s.above = static_cast<std::size_t>(in.above);
        s.below = static_cast<std::size_t>(in.below);
        s.envelopeOut = static_cast<std::size_t>(in.out);
    }
    return out;
}
