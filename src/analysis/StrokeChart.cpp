/*
 * Prepares stroke summaries for control charting. Each summary becomes a ChartStroke whose peaks
 * are the float's shortest decimal. The strokes are sorted by timestamp, stroke count and path,
 * and timed events are mapped to positions in that order. Per-channel control charts are built and
 * written as CSV in pieces of about a megabyte, and capability indices are added to set
 * statistics. Every function taking `ordered` expects a span sorted by sortChartStrokes, since
 * eventStroke binary-searches it.
 */
#include "analysis/StrokeChart.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <tuple>

namespace {

auto orderKey(const ChartStroke& s)
{
    // false sorts before true, so strokes without a timestamp come after all timed ones.
    return std::make_tuple(!s.timestamp.has_value(), s.timestamp.value_or(0), s.strokeCount);
}

std::vector<double> peaksOf(std::span<const ChartStroke> ordered, int channel)
{
    std::vector<double> values;
    values.reserve(ordered.size());
    for (const ChartStroke& s : ordered)
        values.push_back(s.peaks[static_cast<std::size_t>(channel)]);
    return values;
}

// The number as chartNumber writes it, appended without a string of its own:
// a table of a million strokes writes fifty million.
void appendChartNumber(std::string& out, double value)
{
    // A non-finite value leaves its CSV field empty.
    if (!std::isfinite(value))
        return;
    std::array<char, 64> buf{};
    // Six fixed decimals, then trailing zeros and the point are trimmed: 2.500000 becomes "2.5"
    // and 3.000000 becomes "3". A tiny negative becomes "-0.000000", which trims to "-0" and is
    // written as "0".
    const auto [end, ec] = std::to_chars(buf.data(), buf.data() + buf.size(), value, std::chars_format::fixed, 6);
    std::string_view text(buf.data(), ec == std::errc{} ? static_cast<std::size_t>(end - buf.data()) : 0);
    while (text.ends_with('0'))
        text.remove_suffix(1);
    if (text.ends_with('.'))
        text.remove_suffix(1);
    out += text == "-0" ? "0" : text;
}

void appendWhole(std::string& out, std::int64_t value)
{
    std::array<char, 24> buf{};
    const auto [end, ec] = std::to_chars(buf.data(), buf.data() + buf.size(), value);
    out.append(buf.data(), end);
}

void appendRow(std::string& out, std::span<const ChartStroke> ordered, int channel, std::size_t index,
               const ChartPoint& p)
{
    out += "Ch";
    // Channels and points are written one-based.
    appendWhole(out, channel + 1);
    out += ',';
    appendWhole(out, static_cast<std::int64_t>(index) + 1);
    out += ',';
    // firstStroke and lastStroke are indices into ordered, and they are written as those strokes'
    // own counts.
    appendWhole(out, ordered[p.firstStroke].strokeCount);
    out += ',';
    appendWhole(out, ordered[p.lastStroke].strokeCount);
    out += ',';
    appendWhole(out, p.phase);
    for (const double v : {p.value, p.center, p.lcl, p.ucl}) {
        out += ',';
        appendChartNumber(out, v);
    }
    // An absent second value leaves its field empty, so every row keeps the same columns.
    for (const std::optional<double>& v : {p.second, p.secondCenter, p.secondLcl, p.secondUcl}) {
        out += ',';
        if (v)
            appendChartNumber(out, *v);
    }
    out += ',';
    // All rules share the last field, separated by spaces.
    for (std::size_t r = 0; r < p.rules.size(); ++r) {
        if (r > 0)
            out += ' ';
        appendWhole(out, p.rules[r]);
    }
    out += "\r\n";
}

} // namespace

// The float's shortest decimal, read as a double.
double recordedDecimal(float value)
{
    if (!std::isfinite(value))
        return std::numeric_limits<double>::quiet_NaN();
    std::array<char, 32> buf{};
    const auto written = std::to_chars(buf.data(), buf.data() + buf.size(), value);
    // out starts as the float so that it is kept if from_chars fails. Example: 64.9f widens to
    // 64.9000015..., while its shortest text "64.9" reads back as the double 64.9.
    double out = value;
    std::from_chars(buf.data(), written.ptr, out);
    return out;
}

ChartStroke chartStroke(const StrokeSummary& stroke)
{
    ChartStroke c;
    c.timestamp = stroke.timestamp;
    c.strokeCount = stroke.strokeCount;
    c.path = stroke.path;
    for (std::size_t i = 0; i < c.peaks.size(); ++i) {
        c.peaks[i] = recordedDecimal(stroke.channels[i].peak);
        c.limits[i] = stroke.channels[i].limits;
    }
    return c;
}

bool chartStrokeBefore(const ChartStroke& a, const ChartStroke& b)
{
    const auto ka = orderKey(a);
    const auto kb = orderKey(b);
    // The path breaks key ties, so strokes with distinct paths never compare equal.
    return ka != kb ? ka < kb : a.path < b.path;
}

void sortChartStrokes(std::vector<ChartStroke>& strokes)
{
    std::stable_sort(strokes.begin(), strokes.end(), chartStrokeBefore);
}

std::size_t eventStroke(std::span<const ChartStroke> ordered, const ChartEvent& event)
{
    // The search finds the first stroke whose key is not below (time, count). A missing count
    // becomes INT_MIN, so the first stroke at or after the time matches. A given count finds the
    // first stroke at that time with at least that count, or else a later one.
    const auto key = std::make_tuple(false, event.time, event.strokeCount.value_or(std::numeric_limits<int>::min()));
    const auto at =
        std::partition_point(ordered.begin(), ordered.end(), [&](const ChartStroke& s) { return orderKey(s) < key; });
    // Reaching the untimed tail means no timed stroke is at or after the event, and ordered.size()
    // signals that.
    if (at == ordered.end() || !at->timestamp)
        return ordered.size();
    return static_cast<std::size_t>(at - ordered.begin());
}

std::vector<std::size_t> eventRestarts(std::span<const ChartStroke> ordered, std::span<const ChartEvent> events)
{
    std::vector<std::size_t> at;
    for (const ChartEvent& e : events)
        if (const std::size_t i = eventStroke(ordered, e); i < ordered.size())
            at.push_back(i);
    // The restarts come out ascending, with each index once even when several events land on the
    // same stroke.
    std::sort(at.begin(), at.end());
    at.erase(std::unique(at.begin(), at.end()), at.end());
    return at;
}

std::optional<std::pair<std::size_t, std::size_t>> strokesMadeBetween(std::span<const ChartStroke> ordered,
                                                                      std::int64_t from, std::int64_t to)
{
    const std::size_t first = eventStroke(ordered, {from, std::nullopt, {}});
    // Example: with times 10, 20 and 30, from 15 to 25 gives (1, 1), while from 21 to 25 gives
    // nullopt because stroke 2 is already past 25.
    if (first == ordered.size() || *ordered[first].timestamp > to)
        return std::nullopt;
    std::size_t last = first;
    // The walk also stops at the first stroke without a timestamp.
    while (last + 1 < ordered.size() && ordered[last + 1].timestamp && *ordered[last + 1].timestamp <= to)
        ++last;
    return std::pair{first, last};
}

ControlChart channelChart(std::span<const ChartStroke> ordered, int channel, const ChartSettings& settings)
{
    return controlChart(peaksOf(ordered, channel), settings);
}

std::optional<Limits> phase1Limits(std::span<const ChartStroke> ordered, int channel, const ControlChart& chart)
{
    // The limits are returned only when every stroke under a phase-1 point has the same limits on
    // this channel. One missing or differing limit gives nullopt, and so does having no phase-1
    // point.
    std::optional<Limits> shared;
    bool any = false;
    for (const ChartPoint& p : chart.points) {
        if (p.phase != 1)
            continue;
        for (std::size_t s = p.firstStroke; s <= p.lastStroke; ++s) {
            const std::optional<Limits>& limits = ordered[s].limits[static_cast<std::size_t>(channel)];
            if (!limits || (any && limits != shared))
                return std::nullopt;
            shared = limits;
            any = true;
        }
    }
    return shared;
}

std::string chartNumber(double value)
{
    std::string text;
    appendChartNumber(text, value);
    return text;
}

bool writeControlChartCsv(std::span<const ChartStroke> ordered, const ChartSettings& settings,
                          const std::function<bool(std::string_view)>& sink,
                          std::array<std::size_t, StrokeSummary::ChannelCount>* leftOut)
{
    // Rows are sent whenever a megabyte has built up, so the whole CSV is never held at once.
    constexpr std::size_t Piece = std::size_t{1} << 20;
    std::string out = "Channel,Point,First Stroke,Last Stroke,Phase,Value,Center,LCL,UCL,Second Value,Second "
                      "Center,Second LCL,Second UCL,Rules\r\n";
    out.reserve(Piece + 512);
    for (int c = 0; c < StrokeSummary::ChannelCount; ++c) {
        const ControlChart chart = channelChart(ordered, c, settings);
        if (leftOut)
            (*leftOut)[static_cast<std::size_t>(c)] = chart.leftOut;
        for (std::size_t i = 0; i < chart.points.size(); ++i) {
            appendRow(out, ordered, c, i, chart.points[i]);
            if (out.size() >= Piece) {
                // A sink returning false stops the writing, and the false is passed on.
                if (!sink(out))
                    return false;
                out.clear();
            }
        }
    }
    // The remainder is sent even when it is empty.
    return sink(out);
}

std::string controlChartCsv(std::span<const ChartStroke> ordered, const ChartSettings& settings)
{
    std::string all;
    // The return value is not checked because this sink never refuses.
    writeControlChartCsv(ordered, settings, [&all](std::string_view piece) {
        all += piece;
        return true;
    });
    return all;
}

void addCapability(SetStats& stats, std::span<const ChartStroke> ordered)
{
    for (int c = 0; c < StrokeSummary::ChannelCount; ++c) {
        ChannelStats& s = stats[static_cast<std::size_t>(c)];
        // Capability needs limits shared by the set and at least two values.
        if (!s.sharedLimits || s.count < 2)
            continue;
        // The moving-range sigma of the channel's peaks in stroke order is passed alongside the
        // set's standard deviation.
        const Capability cap = capability(s.mean, movingRangeSigma(peaksOf(ordered, c)), s.stdDev, s.sharedLimits->low,
                                          s.sharedLimits->high);
        s.cp = cap.cp;
        s.cpk = cap.cpk;
        s.pp = cap.pp;
    }
}
