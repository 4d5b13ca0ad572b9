/*
 * Turns stroke summaries into chart points and running chart figures. trendPoint maps one stroke
 * to an x value (its timestamp or its stroke count) plus per-channel peaks and out flags.
 * TrendFeed::add appends points for chosen strokes, and TrendFigures gathers statistics and checks
 * whether the strokes share a target.
 */
#include "trend/TrendFeed.h"

#include <cmath>

// On the time axis a stroke without a timestamp yields nothing, so the caller can count it
// instead; on the stroke-count axis every stroke yields a point.
std::optional<TrendStroke> trendPoint(const StrokeSummary& stroke, TrendAxis axis)
{
    TrendStroke point;
    if (axis == TrendAxis::Timestamp) {
        if (!stroke.timestamp)
            return std::nullopt;
        point.x = static_cast<double>(*stroke.timestamp);
    } else {
        point.x = stroke.strokeCount;
    }
    for (std::size_t c = 0; c < point.peak.size(); ++c) {
        const ChannelSummary& channel = stroke.channels[c];
        point.peak[c] = channel.peak;
        // Only High and Low count as out of limits. A stroke with no shape data is never marked
        // out of its band.
        point.outOfLimits[c] = channel.status == LimitStatus::High || channel.status == LimitStatus::Low;
        point.shapeOut[c] = stroke.shape && stroke.shape->channels[c].envelope == EnvelopeStatus::Out;
    }
    return point;
}

// points and strokes grow together, so strokes[k] is the index into all of point k. The return is
// the number of points added: a call with 5 strokes, 2 of them without a time, returns 3.
std::size_t TrendFeed::add(std::span<const StrokeSummary> all, std::span<const std::size_t> which, TrendAxis axis)
{
    const std::size_t before = points.size();
    points.reserve(before + which.size());
    strokes.reserve(before + which.size());
    for (const std::size_t i : which) {
        if (const std::optional<TrendStroke> point = trendPoint(all[i], axis)) {
            points.push_back(*point);
            strokes.push_back(i);
        } else {
            ++withoutTime;
        }
    }
    return points.size() - before;
}

void TrendFigures::add(const StrokeSummary& stroke)
{
    m_stats.add(stroke);
    for (std::size_t c = 0; c < m_target.size(); ++c) {
        const ChannelSummary& channel = stroke.channels[c];
        // Without limits a stroke has no target to draw either.
        const std::optional<double> target =
            channel.limits ? std::optional<double>(channel.target) : std::optional<double>();
        // The first stroke sets each channel's target. Any later stroke with a different target,
        // or with limits where the first had none, clears that channel's shared flag, and no later
        // stroke sets it again.
        if (m_count == 0)
            m_target[c] = target;
        else if (m_target[c] != target)
            m_targetShared[c] = false;
    }
    ++m_count;
}

TrendLimits TrendFigures::limits() const
{
    TrendLimits limits;
    const SetStats stats = m_stats.result();
    for (std::size_t c = 0; c < m_target.size(); ++c) {
        // Limits are drawn only when the statistics find them shared by the whole set; the target
        // line also needs every stroke's target to match.
        if (const std::optional<Limits>& shared = stats[c].sharedLimits) {
            limits.low[c] = shared->low;
            limits.high[c] = shared->high;
            if (m_targetShared[c])
                limits.target[c] = m_target[c];
        }
    }
    return limits;
}
