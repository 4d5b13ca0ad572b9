#pragma once

#include "analysis/ChannelStats.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

// What a set of strokes comes to per channel, in a form two sets can be
// merged in without going over their strokes again: count, mean and the sum
// of squared deviations (merged by Chan's rule, as exact as Welford's
// update), lowest and highest peak, and how many were above or below their
// limits or outside a reference's band. The archive keeps one per hour, job
// and mode, so the statistics of a year are a few thousand merges.
struct PeakFigures
{
    std::int64_t count = 0; // peaks that are numbers
    double mean = 0;
    double m2 = 0; // sum of squared deviations from the mean
    std::optional<double> low;
    std::optional<double> high;
    std::int64_t above = 0; // HIGH
    std::int64_t below = 0; // LOW
    std::int64_t out = 0;   // curve outside the band

    // A peak (NaN: none), its limit status text and its curve's verdict text.
    void add(double peak, std::string_view status, std::string_view envelope);
    void merge(const PeakFigures& other);
};

struct ArchiveFigures
{
    std::int64_t strokes = 0;
    std::array<PeakFigures, 4> channels;

    void merge(const ArchiveFigures& other);
    // As the statistics strip shows them; the archive keeps no limits, so
    // no Ppk.
    SetStats stats() const;
};
