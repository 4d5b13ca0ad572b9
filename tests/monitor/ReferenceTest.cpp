#include "monitor/Reference.h"
#include "analysis/StrokeSummary.h"
#include "samplegen/SampleSignature.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <stdexcept>

namespace {

constexpr int Points = SignatureRecord::PointCount;

SignatureRecord windowRecord(std::int16_t start, std::int16_t end)
{
    SignatureRecord r;
    r.setWindowStartAngle(start);
    r.setWindowEndAngle(end);
    return r;
}

// A stroke whose channel c follows f(angle), the same on every channel.
template <class F> SignatureRecord curveRecord(std::int16_t start, std::int16_t end, F f)
{
    SignatureRecord r = windowRecord(start, end);
    for (int c = 0; c < 4; ++c)
        for (int i = 0; i < Points; ++i)
            r.setCurve(c, i, static_cast<float>(f(r.pointAngle(i))));
    return r;
}

// A reference learned from two copies of one curve: no spread, so the band is
// the curve, widened by the tolerance and the margin alone.
Reference flatReference(double load, BandSettings settings = {})
{
    ReferenceLearner learner;
    const SignatureRecord r = curveRecord(90, 314, [load](double) { return load; });
    EXPECT_EQ(learner.add(r), "");
    EXPECT_EQ(learner.add(r), "");
    return learner.finish(settings);
}

} // namespace

// Mean, spread, smallest and largest value and the band, each worked out here
// again the plain way: two passes over the strokes, and for the band every
// pair of points compared by angle.
TEST(Reference, BandMatchesAnIndependentComputation)
{
    std::mt19937 gen(4082);
    std::normal_distribution<double> noise(0, 2);
    const int strokes = 7;
    std::vector<SignatureRecord> records;
    for (int s = 0; s < strokes; ++s) {
        SignatureRecord r = windowRecord(100, 300); // 200/448 degrees a step: angles are not round
        for (int c = 0; c < 4; ++c)
            for (int i = 0; i < Points; ++i)
                r.setCurve(c, i, static_cast<float>((c + 1) * 20 * std::sin(i / 70.0) + noise(gen)));
        r.setCurve(2, 5, -10000.0f); // no sample: counts as 0.0
        records.push_back(r);
    }
    const BandSettings settings{2.5, 1.3, 7};
    ReferenceLearner learner;
    for (const auto& r : records)
        ASSERT_EQ(learner.add(r), "");
    const Reference ref = learner.finish(settings);
    EXPECT_EQ(ref.strokes, 7u);
    EXPECT_EQ(ref.settings, settings);

    for (int c = 0; c < 4; ++c) {
        const auto uc = static_cast<std::size_t>(c);
        std::vector<double> mean(Points), sd(Points);
        for (int i = 0; i < Points; ++i) {
            double sum = 0, lo = INFINITY, hi = -INFINITY;
            for (const auto& r : records) {
                sum += r.load(c, i);
                lo = std::min<double>(lo, r.load(c, i));
                hi = std::max<double>(hi, r.load(c, i));
            }
            mean[i] = sum / strokes;
            double sq = 0;
            for (const auto& r : records)
                sq += (r.load(c, i) - mean[i]) * (r.load(c, i) - mean[i]);
            sd[i] = std::sqrt(sq / (strokes - 1));
            EXPECT_NEAR(ref.channels[uc].mean[i], mean[i], 1e-9);
            EXPECT_NEAR(ref.channels[uc].sd[i], sd[i], 1e-9);
            EXPECT_EQ(ref.channels[uc].min[i], lo);
            EXPECT_EQ(ref.channels[uc].max[i], hi);
        }
        const double margin = 0.07 * *std::max_element(mean.begin(), mean.end());
        for (int i = 0; i < Points; ++i) {
            const double ai = 100 + i * 200.0 / 448;
            double lo = INFINITY, hi = -INFINITY;
            for (int j = 0; j < Points; ++j)
                if (std::abs((100 + j * 200.0 / 448) - ai) <= 1.3) {
                    lo = std::min(lo, mean[j] - 2.5 * sd[j]);
                    hi = std::max(hi, mean[j] + 2.5 * sd[j]);
                }
            EXPECT_NEAR(ref.channels[uc].lower[i], lo - margin, 1e-9) << "channel " << c << " point " << i;
            EXPECT_NEAR(ref.channels[uc].upper[i], hi + margin, 1e-9) << "channel " << c << " point " << i;
        }
    }
    EXPECT_EQ(ref.channels[2].min[5], 0.0);
}

TEST(Reference, IsLearnedFromTwoOrMoreStrokesOfOneLookWindow)
{
    ReferenceLearner learner;
    EXPECT_THROW(learner.finish({}), std::invalid_argument);
    EXPECT_EQ(learner.add(windowRecord(90, 314)), "");
    EXPECT_THROW(learner.finish({}), std::invalid_argument);
    EXPECT_EQ(learner.add(windowRecord(90, 300)),
              "its look window is 90 to 300 degrees, not 90 to 314 degrees as the first stroke's");
    EXPECT_EQ(learner.add(windowRecord(200, 200)), "its look window (200 to 200 degrees) is empty");
    EXPECT_EQ(learner.count(), 1u);
    EXPECT_EQ(learner.add(windowRecord(90, 314)), "");
    EXPECT_NO_THROW(learner.finish({}));
    EXPECT_THROW(learner.finish({-1, 2, 5}), std::invalid_argument);
    EXPECT_THROW(learner.finish({3, NAN, 5}), std::invalid_argument);
}

// The faults a press shop meets every week, planted in strokes whose peaks
// stay in their limits: every one is OUT, and of a clean run only the strokes
// that also leave their peak limits are.
TEST(Reference, FindsEachFaultAndLeavesACleanRunAlone)
{
    constexpr std::uint32_t Total = 100000;
    ReferenceLearner learner;
    for (std::uint32_t i = 0; i < 100; ++i)
        ASSERT_EQ(learner.add(makeTrendSignature(i, Total)), "");
    const Reference ref = learner.finish({});

    std::size_t flagged = 0;
    for (std::uint32_t i = 2000; i < 2400; ++i) { // the same job, later in the run
        const SignatureRecord r = makeTrendSignature(i, Total);
        const StrokeSummary s = summariseStroke(r, "");
        bool peakOut = false;
        for (const ChannelSummary& c : s.channels)
            peakOut = peakOut || c.status == LimitStatus::High || c.status == LimitStatus::Low;
        const ShapeVerdict v = compareStroke(ref, r);
        EXPECT_EQ(v.overall() == EnvelopeStatus::Out, peakOut) << "stroke " << i;
        flagged += v.overall() == EnvelopeStatus::Out;
    }
    EXPECT_LT(flagged, 12u); // the planted one in a hundred

    for (int kind = 1; kind <= 5; ++kind) {
        const auto fault = static_cast<StrokeFault>(kind);
        for (std::uint32_t i = 4000; i < 4010; ++i) { // the same job again
            const SignatureRecord r = makeTrendSignature(i, Total, fault);
            const StrokeSummary s = summariseStroke(r, "");
            const ShapeVerdict v = compareStroke(ref, r);
            EXPECT_EQ(v.overall(), EnvelopeStatus::Out) << strokeFaultName(fault) << " in stroke " << i;
            const ChannelShape& ch1 = v.channels[fault == StrokeFault::BrokenPunch ? 1 : 0];
            EXPECT_EQ(ch1.envelope, EnvelopeStatus::Out) << strokeFaultName(fault);
            EXPECT_GT(ch1.outPoints, 0);
            EXPECT_GT(ch1.maxExcess, 0);
            if (fault == StrokeFault::Slug || fault == StrokeFault::EarlyHit) { // before the hit
                EXPECT_LT(ch1.firstOutAngle, 146) << strokeFaultName(fault);
            }
            if (fault == StrokeFault::SecondHit) { // after the ram lifts off
                EXPECT_GT(ch1.firstOutAngle, 196);
            }
            if (fault == StrokeFault::ReverseLoad) {
                EXPECT_GE(*s.channels[0].reverseShare(), 10.0);
            }
            if (fault != StrokeFault::BrokenPunch && fault != StrokeFault::ReverseLoad) {
                EXPECT_EQ(s.channels[0].status, LimitStatus::Ok) << strokeFaultName(fault);
            }
        }
    }
}

TEST(Reference, ComparesAStrokeOfAnotherWindowWhereTheWindowsOverlap)
{
    const Reference ref = flatReference(50); // band 47.5 .. 52.5 from 90 to 313.5 degrees
    // Point angles 200 .. 423.5: only those up to 313.5 are compared.
    const SignatureRecord late = curveRecord(200, 424, [](double a) { return a <= 313.5 ? 50.0 : 999.0; });
    const ShapeVerdict v = compareStroke(ref, late);
    EXPECT_EQ(v.channels[0].envelope, EnvelopeStatus::Ok);
    EXPECT_EQ(v.channels[0].outPoints, 0);

    const SignatureRecord shifted = curveRecord(200, 424, [](double a) { return a >= 250 ? 60.0 : 50.0; });
    const ChannelShape out = compareStroke(ref, shifted).channels[3];
    EXPECT_EQ(out.envelope, EnvelopeStatus::Out);
    EXPECT_EQ(out.firstOutAngle, 250.0f);
    EXPECT_EQ(out.outPoints, 128); // 250 .. 313.5 in half degrees
    EXPECT_NEAR(out.maxExcess, 7.5, 1e-5);

    const ShapeVerdict none = compareStroke(ref, curveRecord(320, 544, [](double) { return 999.0; }));
    EXPECT_EQ(none.overall(), EnvelopeStatus::None);
    EXPECT_EQ(envelopeStatusText(none.overall()), "");
}

TEST(Reference, AngleWindowsJudgeTheCurveInTheirRange)
{
    Reference ref = flatReference(0);
    // A hit rising to 80 at 180 degrees.
    const SignatureRecord hit = curveRecord(90, 314, [](double a) { return std::max(0.0, 80 - std::abs(a - 180)); });
    auto verdict = [&](std::vector<AngleWindow> windows) {
        ref.channels[0].windows = std::move(windows);
        return compareStroke(ref, hit).channels[0].windows;
    };
    EXPECT_EQ(windowVerdictText(verdict({})), "");
    // Low: met when reached anywhere in the range, even at one point.
    EXPECT_EQ(windowVerdictText(verdict({{170, 190, 80.0, std::nullopt}})), "OK");
    EXPECT_EQ(windowVerdictText(verdict({{170, 179.5, 80.0, std::nullopt}})), "W1 LOW");
    // High: met while the curve never exceeds it there.
    EXPECT_EQ(windowVerdictText(verdict({{100, 150, std::nullopt, 50.0}})), "OK");
    EXPECT_EQ(windowVerdictText(verdict({{100, 150, std::nullopt, 49.5}})), "W1 HIGH");
    // The first window that fails is named.
    EXPECT_EQ(windowVerdictText(verdict({{100, 150, std::nullopt, 50.0}, {175, 185, 70.0, 75.0}, {0, 95, 1.0, 2.0}})),
              "W2 HIGH");

    // A window no stroke point reaches is not judged.
    const SignatureRecord late = curveRecord(200, 424, [](double) { return 10.0; });
    ref.channels[0].windows = {{100, 150, 50.0, std::nullopt}};
    EXPECT_EQ(compareStroke(ref, late).channels[0].windows.kind, WindowVerdict::Kind::None);

    // Windows that cannot be: outside the look window, upside down, without a limit.
    EXPECT_NE(ref.windowProblem({320, 340, 1.0, std::nullopt}), "");
    EXPECT_NE(ref.windowProblem({10, 80, 1.0, std::nullopt}), "");
    EXPECT_EQ(ref.windowProblem({10, 90, 1.0, std::nullopt}), "");
    EXPECT_NE(ref.windowProblem({150, 140, 1.0, std::nullopt}), "");
    EXPECT_NE(ref.windowProblem({140, 150, std::nullopt, std::nullopt}), "");
    EXPECT_NE(ref.windowProblem({140, 150, 5.0, 4.0}), "");
    EXPECT_NE(ref.windowProblem({140, NAN, 5.0, std::nullopt}), "");
}

TEST(Reference, ReverseLoadIsAShareOfCapacity)
{
    SignatureRecord r = curveRecord(90, 314, [](double a) { return a > 200 && a < 205 ? -18.0 : 40.0; });
    r.setCapacity(0, 120);
    r.setCapacity(1, 0);
    r.setCapacity(2, -5);
    const StrokeSummary s = summariseStroke(r, "");
    EXPECT_DOUBLE_EQ(*s.channels[0].reverseShare(), 15.0);
    EXPECT_FALSE(s.channels[1].reverseShare());
    EXPECT_FALSE(s.channels[2].reverseShare());
    SignatureRecord up = curveRecord(90, 314, [](double) { return 5.0; });
    up.setCapacity(0, 100);
    EXPECT_DOUBLE_EQ(*summariseStroke(up, "").channels[0].reverseShare(), 0.0);
}

// A load on the band's edge is inside, the next float beyond it outside,
// also where the edge is no float.
TEST(Reference, JudgesALoadOnTheEdgeOfTheBandExactly)
{
    for (const double load : {50.0, 50.1, -3.3}) {
        const Reference ref = flatReference(load, {3, 2, 7});
        const double lower = ref.channels[0].lower[200];
        const double upper = ref.channels[0].upper[200];
        for (const double edge : {lower, upper}) {
            const auto f = static_cast<float>(edge);
            for (const float v : {std::nextafter(f, -INFINITY), f, std::nextafter(f, INFINITY)}) {
                const SignatureRecord r = curveRecord(90, 314, [&](double a) { return a == 190 ? v : load; });
                const bool outside = v < lower || v > upper;
                const ChannelShape ch = compareStroke(ref, r).channels[0];
                EXPECT_EQ(ch.envelope == EnvelopeStatus::Out, outside) << load << " " << v;
                EXPECT_EQ(ch.outPoints, outside ? 1 : 0);
                if (outside) {
                    EXPECT_EQ(ch.firstOutAngle, 190.0f);
                }
            }
        }
    }
}
