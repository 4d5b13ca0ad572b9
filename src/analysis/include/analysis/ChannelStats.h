#pragma once

#include "analysis/StrokeSummary.h"

#include <array>
#include <cstddef>
#include <optional>
#include <span>
#include <string>

// One channel's recorded peaks over a set of strokes. Peaks that are no
// number or infinite are left out of every figure; count says how many were
// used.
struct ChannelStats
{
    std::size_t count = 0;
    double mean = 0;
    double stdDev = 0; // sample standard deviation (n − 1); 0 for fewer than two, shown as no value
    double min = 0;
    double max = 0;
    std::size_t above = 0;       // HIGH
    std::size_t below = 0;       // LOW
    std::size_t envelopeOut = 0; // curves outside a reference's band (OUT)
    // The limits every stroke of the set shares, when they all share the same
    // two; Ppk = min(high − mean, mean − low) / (3 × stdDev), only with shared
    // limits, at least two peaks and a spread above 0.
    std::optional<Limits> sharedLimits;
    std::optional<double> ppk; // the overall deviation's: Ppk, not Cpk
    // From the within sigma (the moving range in the order the strokes were
    // made), which only the whole ordered set gives: see addCapability.
    std::optional<double> cp, cpk, pp;
};

using SetStats = std::array<ChannelStats, StrokeSummary::ChannelCount>;

// Adds strokes one at a time, so that a scan can keep its figures current
// without going over the whole set again (Welford's update: no loss of
// precision on a hundred thousand similar values).
class StatsAccumulator
{
public:
    void add(const StrokeSummary& stroke);
    SetStats result() const;

private:
    struct Channel
    {
        std::size_t count = 0;
        double mean = 0;
        double m2 = 0;
        double min = 0;
        double max = 0;
        std::size_t above = 0;
        std::size_t below = 0;
        std::size_t envelopeOut = 0;
        std::size_t strokes = 0;      // strokes seen, also those without a peak
        std::optional<Limits> limits; // of the first stroke
        bool limitsShared = true;
    };
    std::array<Channel, StrokeSummary::ChannelCount> m_channels{};
};

SetStats setStats(std::span<const StrokeSummary> strokes);

// The figures as an aligned plain-text table, one row per channel, for a
// terminal: "Channel  Count  Mean  StdDev  Min  Max  High  Low  Cp  Cpk  Pp
// Ppk", and
// "Out" (curves outside a reference's band) after them when asked.
std::string statsTableText(const SetStats& stats, bool withEnvelope = false);
