#pragma once

#include "analysis/ChannelStats.h"
#include "analysis/ChartEvents.h"
#include "analysis/ControlChart.h"
#include "analysis/StrokeSummary.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// A stroke as its control charts need it, kept small so that a million fit:
// its place in the order the strokes were made, its peaks and limits.
struct ChartStroke
{
    std::optional<std::int64_t> timestamp;
    std::int32_t strokeCount = 0;
    std::string path;
    // The recorded peaks as the decimals the instrument wrote (76.59, not the
    // float's 76.589996...), so that means and limits come out as a hand
    // computation over the summary's figures gives them; NaN for none.
    std::array<double, StrokeSummary::ChannelCount> peaks{};
    std::array<std::optional<Limits>, StrokeSummary::ChannelCount> limits{};
};
ChartStroke chartStroke(const StrokeSummary& stroke);
// A recorded peak as the decimal the instrument wrote; NaN for none.
double recordedDecimal(float peak);
// The summary's order: timestamp (none last), stroke count, path.
bool chartStrokeBefore(const ChartStroke& a, const ChartStroke& b);
void sortChartStrokes(std::vector<ChartStroke>& strokes);

// The first of the ordered strokes an event falls on; ordered.size() when it
// falls after the last (or only strokes without a time follow it).
std::size_t eventStroke(std::span<const ChartStroke> ordered, const ChartEvent& event);
// The strokes at which limits restart after events (repeats once).
std::vector<std::size_t> eventRestarts(std::span<const ChartStroke> ordered, std::span<const ChartEvent> events);
// The first and last of the ordered strokes made from `from` to `to` (both
// included); none when none was.
std::optional<std::pair<std::size_t, std::size_t>> strokesMadeBetween(std::span<const ChartStroke> ordered,
                                                                      std::int64_t from, std::int64_t to);

// One channel's control chart over the ordered strokes (index 0..3); the
// chart's stroke indices are into ordered.
ControlChart channelChart(std::span<const ChartStroke> ordered, int channel, const ChartSettings& settings);

// The limits every phase-1 stroke of a channel's chart shares, if they do.
std::optional<Limits> phase1Limits(std::span<const ChartStroke> ordered, int channel, const ControlChart& chart);

// A number of a control chart's table: up to six decimals, "." as the
// decimal mark, trailing zeros dropped; empty for NaN or none.
std::string chartNumber(double value);

// The control chart table: a header "Channel,Point,First Stroke,Last
// Stroke,Phase,Value,Center,LCL,UCL,Second Value,Second Center,Second
// LCL,Second UCL,Rules", then each channel's points; the strokes by their
// recorded stroke count. Lines end in CR LF.
std::string controlChartCsv(std::span<const ChartStroke> ordered, const ChartSettings& settings);
// The same handed to sink a megabyte at a time, a channel's chart worked out
// only when its rows are due; false as soon as sink says false. leftOut, when
// given, gets each channel's strokes of incomplete subgroups.
bool writeControlChartCsv(std::span<const ChartStroke> ordered, const ChartSettings& settings,
                          const std::function<bool(std::string_view)>& sink,
                          std::array<std::size_t, StrokeSummary::ChannelCount>* leftOut = nullptr);

// Cp, Cpk and Pp beside the Ppk of stats: the within sigma from the moving
// range of each channel's peaks in the order the strokes were made, where
// the strokes share their limits.
void addCapability(SetStats& stats, std::span<const ChartStroke> ordered);
