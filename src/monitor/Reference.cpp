#include "monitor/Reference.h"

#include "analysis/RecordedTime.h"

#include <algorithm>
#include <cmath>
#include <ctime>
#include <stdexcept>
#include <tuple>

namespace {

constexpr int Points = Reference::PointCount;

std::string nowText()
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    char text[32] = "";
    if (::localtime_r(&now, &local))
        std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &local);
    return text;
}

std::string windowText(std::int16_t start, std::int16_t end)
{
    return std::to_string(start) + " to " + std::to_string(end) + " degrees";
}

} // namespace

double ChannelReference::peak() const
{
    return *std::max_element(mean.begin(), mean.end());
}

double Reference::angle(int point) const
{
    // The record's rule, to the bit: a stroke of the same window lies on these angles.
    return point * ((windowEnd - windowStart) / double{Points}) + windowStart;
}

std::optional<std::pair<double, double>> Reference::bandAt(int channel, double a) const
{
    const ChannelReference& ch = channels[static_cast<std::size_t>(channel)];
    const double step = (windowEnd - windowStart) / double{Points};
    double pos = (a - windowStart) / step;
    // An angle on the first or last point may come out a hair outside.
    constexpr double Slack = 1e-9;
    if (!(pos >= -Slack && pos <= Points - 1 + Slack))
        return std::nullopt;
    pos = std::clamp(pos, 0.0, double{Points - 1});
    const auto j = std::min(static_cast<std::size_t>(pos), std::size_t{Points - 2});
    const double f = pos - static_cast<double>(j);
    return std::pair{ch.lower[j] + (ch.lower[j + 1] - ch.lower[j]) * f,
                     ch.upper[j] + (ch.upper[j + 1] - ch.upper[j]) * f};
}

void Reference::computeBands()
{
    const double k = settings.sigma;
    const double t = settings.angleTolerance;
    for (ChannelReference& ch : channels) {
        // A channel that never carries load (its largest mean 0 or below)
        // gets no margin: a negative one would turn the band inside out.
        const double margin = settings.marginPercent / 100 * std::max(ch.peak(), 0.0);
        for (int i = 0; i < Points; ++i) {
            const double ai = angle(i);
            double lo = ch.mean[static_cast<std::size_t>(i)] - k * ch.sd[static_cast<std::size_t>(i)];
            double hi = ch.mean[static_cast<std::size_t>(i)] + k * ch.sd[static_cast<std::size_t>(i)];
            // Neighbours within the tolerance on either side; the angles rise with i.
            for (int side : {-1, 1})
                for (int j = i + side; j >= 0 && j < Points && std::abs(angle(j) - ai) <= t; j += side) {
                    const auto uj = static_cast<std::size_t>(j);
                    lo = std::min(lo, ch.mean[uj] - k * ch.sd[uj]);
                    hi = std::max(hi, ch.mean[uj] + k * ch.sd[uj]);
                }
            ch.lower[static_cast<std::size_t>(i)] = lo - margin;
            ch.upper[static_cast<std::size_t>(i)] = hi + margin;
        }
    }
    computeEdges();
}

void Reference::computeEdges()
{
    for (ChannelReference& ch : channels)
        for (std::size_t i = 0; i < Points; ++i) {
            // A float v is below lower exactly when it is below the smallest
            // float not below lower, and likewise above upper.
            float lo = static_cast<float>(ch.lower[i]);
            if (double(lo) < ch.lower[i])
                lo = std::nextafter(lo, INFINITY);
            float hi = static_cast<float>(ch.upper[i]);
            if (double(hi) > ch.upper[i])
                hi = std::nextafter(hi, -INFINITY);
            ch.lowerEdge[i] = lo;
            ch.upperEdge[i] = hi;
        }
}

std::string Reference::windowProblem(const AngleWindow& w) const
{
    const auto finite = [](const std::optional<double>& v) { return !v || std::isfinite(*v); };
    if (!std::isfinite(w.start) || !std::isfinite(w.end) || !finite(w.low) || !finite(w.high))
        return "a window's angles and limits must be numbers";
    if (!(w.start < w.end))
        return "a window must start before it ends";
    if (!w.low && !w.high)
        return "a window needs a low limit, a high limit or both";
    if (w.low && w.high && *w.low > *w.high)
        return "a window's low limit must not be above its high limit";
    if (w.end < angle(0) || w.start > angle(Points - 1))
        return "the window lies outside the reference's look window (" + windowText(windowStart, windowEnd) + ")";
    return {};
}

std::string ReferenceLearner::add(const SignatureRecord& record)
{
    if (record.windowEndAngle() <= record.windowStartAngle())
        return "its look window (" + windowText(record.windowStartAngle(), record.windowEndAngle()) + ") is empty";
    if (m_count == 0) {
        m_start = record.windowStartAngle();
        m_end = record.windowEndAngle();
        m_points.assign(std::size_t{Reference::ChannelCount} * Points, Point{});
    } else if (record.windowStartAngle() != m_start || record.windowEndAngle() != m_end) {
        return "its look window is " + windowText(record.windowStartAngle(), record.windowEndAngle()) + ", not " +
               windowText(m_start, m_end) + " as the first stroke's";
    }
    ++m_count;
    const double n = static_cast<double>(m_count);
    std::array<float, Points> curve;
    for (int c = 0; c < Reference::ChannelCount; ++c) {
        record.loads(c, curve);
        Point* p = &m_points[static_cast<std::size_t>(c) * Points];
        for (std::size_t i = 0; i < curve.size(); ++i) {
            const double x = curve[i];
            // Welford: no loss of precision over many strokes that are nearly alike.
            const double delta = x - p[i].mean;
            p[i].mean += delta / n;
            p[i].m2 += delta * (x - p[i].mean);
            p[i].min = m_count == 1 ? x : std::min(p[i].min, x);
            p[i].max = m_count == 1 ? x : std::max(p[i].max, x);
        }
    }
    if (const auto at = recordedTime(record.dateText(), record.timeText())) {
        m_first = m_first ? std::min(*m_first, *at) : *at;
        m_last = m_last ? std::max(*m_last, *at) : *at;
    }
    return {};
}

Reference ReferenceLearner::finish(const BandSettings& settings) const
{
    if (m_count < 2)
        throw std::invalid_argument("a reference needs at least two strokes, and " +
                                    std::string(m_count == 0 ? "none was" : "only one was") + " usable");
    for (const double v : {settings.sigma, settings.angleTolerance, settings.marginPercent})
        if (!(v >= 0) || !std::isfinite(v))
            throw std::invalid_argument("the band's settings must be numbers of 0 or more");
    Reference ref;
    ref.settings = settings;
    ref.windowStart = m_start;
    ref.windowEnd = m_end;
    ref.strokes = m_count;
    ref.firstRecorded = m_first ? recordedTimeText(*m_first) : std::string();
    ref.lastRecorded = m_last ? recordedTimeText(*m_last) : std::string();
    ref.learnedAt = nowText();
    for (std::size_t c = 0; c < ref.channels.size(); ++c) {
        ChannelReference& ch = ref.channels[c];
        const Point* p = &m_points[c * Points];
        for (std::size_t i = 0; i < Points; ++i) {
            ch.mean[i] = p[i].mean;
            ch.sd[i] = std::sqrt(p[i].m2 / static_cast<double>(m_count - 1));
            ch.min[i] = p[i].min;
            ch.max[i] = p[i].max;
        }
    }
    ref.computeBands();
    return ref;
}

namespace {

// How far each point of curve lies outside [lower, upper] (0 inside), into
// out; where compared is given, only its points count. Fills in how many
// points lie outside, the largest excess and the first point outside.
void judgeCurve(const std::array<float, Points>& curve, const double* lower, const double* upper,
                const std::array<bool, Points>* compared, const SignatureRecord& record, ChannelShape& out)
{
    std::array<double, Points> excess;
    // One pass without branches, which the compiler runs on whole vectors: a
    // hundred thousand strokes are judged in the time they are read. The
    // count is a double so that every lane is one width.
    double count = 0;
    double largest = 0;
#pragma omp simd reduction(+ : count) reduction(max : largest)
    for (std::size_t i = 0; i < Points; ++i) {
        const double v = curve[i];
        const double below = lower[i] - v;
        const double above = v - upper[i];
        double e = below > above ? below : above;
        e = e > 0 ? e : 0;
        excess[i] = e;
        count += e > 0 ? 1.0 : 0.0;
        largest = e > largest ? e : largest;
    }
    if (compared) {
        // Another window: the rare case, counted again over the points compared.
        count = 0;
        largest = 0;
        for (std::size_t i = 0; i < Points; ++i)
            if ((*compared)[i]) {
                count += excess[i] > 0 ? 1 : 0;
                largest = std::max(largest, excess[i]);
            } else {
                excess[i] = 0;
            }
    }
    out.outPoints = static_cast<std::uint16_t>(count);
    out.maxExcess = static_cast<float>(largest);
    if (count == 0)
        return;
    const auto first = std::find_if(excess.begin(), excess.end(), [](double e) { return e > 0; });
    out.firstOutAngle = static_cast<float>(record.pointAngle(static_cast<int>(first - excess.begin())));
}

// The curve against the band: at the band's own points when the stroke has
// the reference's window, else at the stroke's own angles.
void judgeEnvelope(const Reference& ref, const SignatureRecord& record, int c, const std::array<float, Points>& curve,
                   ChannelShape& out)
{
    const ChannelReference& ch = ref.channels[static_cast<std::size_t>(c)];
    if (record.windowStartAngle() == ref.windowStart && record.windowEndAngle() == ref.windowEnd) {
        // Most strokes lie inside, which the float edges tell four points at a time.
        float outside = 0;
#pragma omp simd reduction(+ : outside)
        for (std::size_t i = 0; i < Points; ++i) {
            const float below = ch.lowerEdge[i] - curve[i];
            const float above = curve[i] - ch.upperEdge[i];
            outside += (below > above ? below : above) > 0 ? 1.0f : 0.0f;
        }
        if (outside > 0)
            judgeCurve(curve, ch.lower.data(), ch.upper.data(), nullptr, record, out);
        out.envelope = out.outPoints > 0 ? EnvelopeStatus::Out : EnvelopeStatus::Ok;
        return;
    }
    std::array<double, Points> lower{}, upper{};
    std::array<bool, Points> compared{};
    bool any = false;
    for (int i = 0; i < Points; ++i) {
        const auto band = ref.bandAt(c, record.pointAngle(i));
        if (!band)
            continue;
        any = compared[static_cast<std::size_t>(i)] = true;
        std::tie(lower[static_cast<std::size_t>(i)], upper[static_cast<std::size_t>(i)]) = *band;
    }
    judgeCurve(curve, lower.data(), upper.data(), &compared, record, out);
    if (any)
        out.envelope = out.outPoints > 0 ? EnvelopeStatus::Out : EnvelopeStatus::Ok;
}

// The first angle window that fails, and how; windows no point of the stroke
// reaches are not judged.
WindowVerdict judgeWindows(const std::vector<AngleWindow>& windows, const SignatureRecord& record,
                           const std::array<float, Points>& curve)
{
    WindowVerdict verdict;
    for (std::size_t w = 0; w < windows.size(); ++w) {
        const AngleWindow& win = windows[w];
        std::optional<float> highest;
        for (int i = 0; i < Points; ++i) {
            const double a = record.pointAngle(i);
            const float v = curve[static_cast<std::size_t>(i)];
            if (a >= win.start && a <= win.end)
                highest = std::max(highest.value_or(v), v);
        }
        if (!highest)
            continue;
        const auto number = static_cast<std::uint8_t>(w + 1);
        if (win.low && *highest < *win.low)
            return {WindowVerdict::Kind::Low, number};
        if (win.high && *highest > *win.high)
            return {WindowVerdict::Kind::High, number};
        verdict.kind = WindowVerdict::Kind::Ok;
    }
    return verdict;
}

} // namespace

ShapeVerdict compareStroke(const Reference& reference, const SignatureRecord& record)
{
    ShapeVerdict verdict;
    std::array<float, Points> curve;
    for (int c = 0; c < Reference::ChannelCount; ++c) {
        ChannelShape& out = verdict.channels[static_cast<std::size_t>(c)];
        record.loads(c, curve);
        judgeEnvelope(reference, record, c, curve, out);
        out.windows = judgeWindows(reference.channels[static_cast<std::size_t>(c)].windows, record, curve);
    }
    return verdict;
}

StrokeJudge judgeAgainst(std::shared_ptr<const Reference> reference)
{
    return [reference = std::move(reference)](const SignatureRecord& record, StrokeSummary& summary) {
        summary.shape = compareStroke(*reference, record);
    };
}
