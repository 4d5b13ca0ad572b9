#pragma once

#include "analysis/ShapeVerdict.h"
#include "analysis/SummaryScan.h"
#include "signature/SignatureRecord.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// How wide the band around a reference's mean curve is.
struct BandSettings
{
    double sigma = 3;          // K: standard deviations on either side of the mean
    double angleTolerance = 2; // T: degrees a stroke may run early or late
    double marginPercent =
        5; // M: load added on either side, in percent of the channel's reference peak (none when that is 0 or below)
    friend bool operator==(const BandSettings&, const BandSettings&) = default;
};

// An angle range of one channel with its own limits: the low limit is met when
// the curve reaches it somewhere in the range, the high limit when the curve
// never exceeds it there.
struct AngleWindow
{
    double start = 0; // degrees, start < end
    double end = 0;
    std::optional<double> low;
    std::optional<double> high;
    friend bool operator==(const AngleWindow&, const AngleWindow&) = default;
};

// One channel of a reference, per curve point.
struct ChannelReference
{
    using Points = std::array<double, SignatureRecord::PointCount>;
    Points mean{};
    Points sd{}; // sample standard deviation (n - 1)
    Points min{};
    Points max{};
    Points lower{}; // the band
    Points upper{};
    std::vector<AngleWindow> windows; // at most Reference::MaxWindows
    // The band's edges as the floats nearest inside it (lower rounded up,
    // upper down): a float load lies outside the band exactly when it lies
    // outside these, so a stroke can be judged four points at a time. Set by
    // Reference::computeEdges from lower and upper.
    std::array<float, SignatureRecord::PointCount> lowerEdge{};
    std::array<float, SignatureRecord::PointCount> upperEdge{};

    // The largest mean value: the channel's reference peak.
    double peak() const;
};

// A reference signature: what good strokes of one look window look like,
// learned from two or more of them, and the band a stroke's curves must stay in.
struct Reference
{
    static constexpr int ChannelCount = SignatureRecord::ChannelCount;
    static constexpr int PointCount = SignatureRecord::PointCount;
    static constexpr int MaxWindows = 4;

    BandSettings settings;
    std::int16_t windowStart = 0; // the look window of every stroke learned from
    std::int16_t windowEnd = 0;
    std::size_t strokes = 0;   // how many strokes it was learned from
    std::string firstRecorded; // the earliest and latest recorded time among
    std::string lastRecorded;  // them, "YYYY-MM-DD HH:MM:SS", empty when none had one
    std::string learnedAt;     // when it was learned, local time, same form
    std::array<ChannelReference, ChannelCount> channels{};

    // Point i's angle, by the record's own rule.
    double angle(int point) const;
    // The band of channel at angle (linear between its points); none outside
    // the reference's points.
    std::optional<std::pair<double, double>> bandAt(int channel, double angle) const;
    // Works out every channel's band from its mean and standard deviation
    // and the settings, and its edges.
    void computeBands();
    // Works out the float edges of every channel's band (after lower and
    // upper were set another way, as by reading a file).
    void computeEdges();
    // Why window cannot be a window of this reference (start not before end,
    // no limit, low above high, no angle of the reference inside it, not a
    // number); empty when it can.
    std::string windowProblem(const AngleWindow& window) const;
};

// Learns a reference one stroke at a time: a thousand strokes need no more
// than the running sums of one.
class ReferenceLearner
{
public:
    // Why a record cannot be learned from ("look window 90 to 300 degrees,
    // not 90 to 314 as the first stroke's"); empty when it was taken in.
    std::string add(const SignatureRecord& record);
    std::size_t count() const { return m_count; }
    // The reference of the strokes added; throws std::invalid_argument for
    // fewer than two, or for settings that are negative or not numbers.
    Reference finish(const BandSettings& settings) const;

private:
    struct Point
    {
        double mean = 0, m2 = 0, min = 0, max = 0;
    };
    std::size_t m_count = 0;
    std::int16_t m_start = 0, m_end = 0;
    std::optional<std::int64_t> m_first, m_last;
    std::vector<Point> m_points; // channel-major, ChannelCount x PointCount
};

// A stroke's curves against the reference: the band at each point's own
// angle (points outside the reference's window are not compared) and the
// angle windows.
ShapeVerdict compareStroke(const Reference& reference, const SignatureRecord& record);

// What a summary scan runs on each stroke to compare it with reference; the
// scan's threads hold the reference for as long as they read with it.
StrokeJudge judgeAgainst(std::shared_ptr<const Reference> reference);
