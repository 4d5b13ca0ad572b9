#include "analysis/StrokeSummary.h"

#include "analysis/RecordedTime.h"
#include "signature/SignatureRecord.h"

#include <algorithm>
#include <tuple>
#include <utility>

std::string_view limitStatusText(LimitStatus status)
{
    switch (status) {
    case LimitStatus::Ok:
        return "OK";
    case LimitStatus::High:
        return "HIGH";
    case LimitStatus::Low:
        return "LOW";
    case LimitStatus::NoLimit:
        return "NO LIMIT";
    case LimitStatus::NoPeak:
        return "NO PEAK";
    }
    return {};
}

std::string_view toleranceUnitText(ToleranceUnit unit)
{
    return unit == ToleranceUnit::Percent ? "%" : "load";
}

std::optional<Limits> channelLimits(int target, int plusTol, int minusTol, ToleranceUnit unit)
{
    if (target == 0)
        return std::nullopt;
    const auto [a, b] = unit == ToleranceUnit::Load ? std::pair{double(target) - minusTol, double(target) + plusTol}
                                                    : std::pair{double(target) * (100 - minusTol) / 100,
                                                                double(target) * (100 + plusTol) / 100};
    // A negative target or negative tolerances turn the two round: the low
    // limit is the smaller one, always.
    return Limits{std::min(a, b), std::max(a, b)};
}

LimitStatus limitStatus(float peak, const std::optional<Limits>& limits)
{
    // An infinite peak is no measurement either.
    if (!std::isfinite(peak))
        return LimitStatus::NoPeak;
    if (!limits)
        return LimitStatus::NoLimit;
    // In the precision the peak was recorded in: 64.9 stored is the float
    // nearest 64.9, a hair above the limit 64.9 as a double, and on it.
    if (peak > static_cast<float>(limits->high))
        return LimitStatus::High;
    if (peak < static_cast<float>(limits->low))
        return LimitStatus::Low;
    return LimitStatus::Ok;
}

std::optional<double> ChannelSummary::capacityShare() const
{
    if (capacity <= 0 || !std::isfinite(peak))
        return std::nullopt;
    return double(peak) * 100 / capacity;
}

std::optional<double> ChannelSummary::reverseShare() const
{
    if (capacity <= 0)
        return std::nullopt;
    return curveMin < 0 ? -double(curveMin) * 100 / capacity : 0.0;
}

double StrokeSummary::totalPeak() const
{
    double total = 0;
    for (const ChannelSummary& c : channels)
        total += double(c.peak);
    return total;
}

std::optional<double> StrokeSummary::loadShare(int channel) const
{
    const double total = totalPeak();
    if (!(total != 0) || !std::isfinite(total))
        return std::nullopt;
    return double(channels[static_cast<std::size_t>(channel)].peak) * 100 / total;
}

namespace {

using Curve = std::array<float, SignatureRecord::PointCount>;

// Where value is first reached: blocks are tested on whole vectors, and only
// the block that holds it is searched point by point.
std::size_t firstPointAt(const Curve& curve, float value)
{
    constexpr std::size_t Block = 16;
    static_assert(SignatureRecord::PointCount % Block == 0);
    for (std::size_t from = 0; from < curve.size(); from += Block) {
        int holds = 0; // an int: a bool reduction is not run on vectors
#pragma omp simd reduction(| : holds)
        for (std::size_t i = from; i < from + Block; ++i)
            holds |= static_cast<int>(curve[i] == value);
        if (holds != 0)
            return static_cast<std::size_t>(
                std::find(curve.begin() + static_cast<std::ptrdiff_t>(from), curve.end(), value) - curve.begin());
    }
    return 0;
}

// The curve's extremes, no-sample points counting as 0.0; the first point
// wins a tie, so the angle is where the value is first reached.
void curveExtremes(const SignatureRecord& record, int channel, ChannelSummary& out)
{
    Curve curve;
    record.loads(channel, curve);
    // The values first, in a loop the compiler runs on whole vectors (no
    // value is NaN any more), then where each is first reached: this is most
    // of the time a summary takes, and it reads thousands of files.
    float highest = curve[0];
    float lowest = curve[0];
#pragma omp simd reduction(max : highest) reduction(min : lowest)
    for (std::size_t i = 0; i < curve.size(); ++i) {
        highest = curve[i] > highest ? curve[i] : highest;
        lowest = curve[i] < lowest ? curve[i] : lowest;
    }
    const auto at = [&](float value) { return static_cast<int>(firstPointAt(curve, value)); };
    out.curveMax = highest;
    out.curveMin = lowest;
    out.curveMaxAngle = static_cast<float>(record.pointAngle(at(highest)));
    out.curveMinAngle = static_cast<float>(record.pointAngle(at(lowest)));
}

} // namespace

StrokeSummary summariseStroke(const SignatureRecord& record, std::string path)
{
    StrokeSummary s;
    s.path = std::move(path);
    s.date = record.dateText();
    s.time = record.timeText();
    s.job = record.jobName();
    s.mode = record.modeName();
    if (s.mode.empty())
        s.mode = std::to_string(record.mode());
    s.timestamp = recordedTime(s.date, s.time);
    s.strokeCount = record.strokeCount();
    s.strokesPerMinute = record.strokesPerMinute();
    s.toleranceUnit = record.toleranceInTons() ? ToleranceUnit::Load : ToleranceUnit::Percent;
    for (int c = 0; c < StrokeSummary::ChannelCount; ++c) {
        ChannelSummary& ch = s.channels[static_cast<std::size_t>(c)];
        ch.peak = record.peak(c);
        ch.capacity = record.capacity(c);
        ch.target = record.target(c);
        ch.plusTol = record.plusTolerance(c);
        ch.minusTol = record.minusTolerance(c);
        ch.limits = channelLimits(ch.target, ch.plusTol, ch.minusTol, s.toleranceUnit);
        ch.status = limitStatus(ch.peak, ch.limits);
        curveExtremes(record, c, ch);
    }
    return s;
}

bool strokeOrderBefore(const StrokeSummary& a, const StrokeSummary& b)
{
    // A missing timestamp sorts after every present one.
    const auto key = [](const StrokeSummary& s) {
        return std::make_tuple(!s.timestamp.has_value(), s.timestamp.value_or(0), s.strokeCount);
    };
    const auto ka = key(a);
    const auto kb = key(b);
    if (ka != kb)
        return ka < kb;
    return a.path < b.path;
}
