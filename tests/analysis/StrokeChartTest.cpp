// Control charts over strokes: stretches restarted at events, limits frozen
// to a stretch of strokes, the events file and the within capability, each
// figure worked out here with plain loops.
#include "analysis/StrokeChart.h"

#include "HandComputed.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numeric>
#include <sys/stat.h>

namespace {

double meanOf(const std::vector<double>& v, std::size_t from, std::size_t to)
{
    return handMean(v, from, to);
}

double mrSigmaOf(const std::vector<double>& v, std::size_t from, std::size_t to)
{
    return handMovingRangeSigma(v, from, to);
}

ChartStroke strokeAt(std::int64_t time, std::int32_t count, double peak)
{
    ChartStroke s;
    s.timestamp = time;
    s.strokeCount = count;
    s.peaks = {peak, peak, peak, peak};
    for (auto& l : s.limits)
        l = Limits{90, 110};
    return s;
}

} // namespace

TEST(StrokeChart, LimitsRestartAtEachEventWithMovingRangesEwmaAndCusumOfTheirOwn)
{
    // A die change after six strokes moves the loads up by 20.
    const std::vector<double> x = {100, 102, 99, 101, 103, 100, 121, 119, 122, 120, 118, 121, 120};
    ChartSettings settings;
    settings.rules = RuleSet::None;
    settings.restarts = {6};
    const ControlChart chart = controlChart(x, settings);
    ASSERT_EQ(chart.points.size(), x.size());
    EXPECT_EQ(chart.stretches, (std::vector<std::size_t>{0, 6}));
    EXPECT_NEAR(chart.points[2].center, meanOf(x, 0, 6), 1e-12);
    EXPECT_NEAR(chart.points[2].ucl, meanOf(x, 0, 6) + 3 * mrSigmaOf(x, 0, 6), 1e-12);
    EXPECT_NEAR(chart.points[9].center, meanOf(x, 6, 13), 1e-12);
    EXPECT_NEAR(chart.points[9].lcl, meanOf(x, 6, 13) - 3 * mrSigmaOf(x, 6, 13), 1e-12);
    EXPECT_NEAR(chart.sigma, mrSigmaOf(x, 6, 13), 1e-12);
    // No moving range across the change: the jump of 21 is no range.
    EXPECT_FALSE(chart.points[6].second.has_value());
    EXPECT_EQ(chart.points[7].second, 2.0);

    // Without the event, the jump is in one set of limits.
    settings.restarts.clear();
    EXPECT_NEAR(controlChart(x, settings).points[9].center, meanOf(x, 0, 13), 1e-12);

    settings.restarts = {6};
    settings.kind = ChartKind::Ewma;
    const ControlChart ewma = controlChart(x, settings);
    const double z = 0.2 * x[6] + 0.8 * meanOf(x, 6, 13); // z starts again at the new xbar
    EXPECT_NEAR(ewma.points[6].value, z, 1e-12);
    EXPECT_NEAR(ewma.points[6].ucl - ewma.points[6].center,
                3 * mrSigmaOf(x, 6, 13) * std::sqrt(0.2 / 1.8 * (1 - std::pow(0.8, 2))), 1e-12);

    settings.kind = ChartKind::Cusum;
    const ControlChart cusum = controlChart(x, settings);
    const double k = 0.5 * mrSigmaOf(x, 6, 13);
    EXPECT_NEAR(cusum.points[6].value, std::max(0.0, x[6] - (meanOf(x, 6, 13) + k)), 1e-12);
    EXPECT_NEAR(*cusum.points[6].second, std::max(0.0, meanOf(x, 6, 13) - k - x[6]), 1e-12);

    // Subgroups do not reach across the change: 6 strokes make one group of
    // five and leave one, 7 make one and leave two.
    settings.kind = ChartKind::XbarR;
    const ControlChart xbar = controlChart(x, settings);
    ASSERT_EQ(xbar.points.size(), 2u);
    EXPECT_EQ(xbar.leftOut, 3u);
    EXPECT_EQ(xbar.points[1].firstStroke, 6u);
    EXPECT_NEAR(xbar.points[1].value, meanOf(x, 6, 11), 1e-12);
}

TEST(StrokeChart, LimitsFrozenToAStretchOfStrokesJudgeTheRest)
{
    const std::vector<double> x = {50, 80, 81, 79, 80, 82, 78, 90, 95, 99};
    ChartSettings settings;
    settings.rules = RuleSet::None;
    settings.phase1Strokes = std::pair<std::size_t, std::size_t>{1, 6};
    const ControlChart chart = controlChart(x, settings);
    EXPECT_NEAR(chart.center, meanOf(x, 1, 7), 1e-12);
    EXPECT_NEAR(chart.sigma, mrSigmaOf(x, 1, 7), 1e-12);
    for (std::size_t i = 0; i < x.size(); ++i)
        EXPECT_EQ(chart.points[i].phase, i >= 1 && i <= 6 ? 1 : 2) << i;

    // Subgroups of three: only the groups wholly inside are phase 1.
    settings.kind = ChartKind::XbarS;
    settings.subgroup = 3;
    settings.phase1Strokes = std::pair<std::size_t, std::size_t>{3, 8};
    const ControlChart xbar = controlChart(x, settings);
    ASSERT_EQ(xbar.points.size(), 3u);
    EXPECT_EQ(xbar.points[0].phase, 2);
    EXPECT_EQ(xbar.points[1].phase, 1);
    EXPECT_EQ(xbar.points[2].phase, 1);
    EXPECT_NEAR(xbar.center, meanOf(x, 3, 9), 1e-12);
}

TEST(StrokeChart, EventsAndDatesFallOnTheStrokesMadeAtOrAfterThem)
{
    // Two strokes in one second (counts 11 and 12), one without a time last.
    std::vector<ChartStroke> strokes = {strokeAt(200, 12, 1), strokeAt(100, 10, 1), strokeAt(200, 11, 1),
                                        strokeAt(300, 13, 1)};
    ChartStroke noTime = strokeAt(0, 5, 1);
    noTime.timestamp.reset();
    strokes.push_back(noTime);
    sortChartStrokes(strokes);
    ASSERT_EQ(strokes[1].strokeCount, 11);
    ASSERT_FALSE(strokes[4].timestamp);

    EXPECT_EQ(eventStroke(strokes, {150, std::nullopt, "x"}), 1u);
    EXPECT_EQ(eventStroke(strokes, {200, std::nullopt, "x"}), 1u);
    EXPECT_EQ(eventStroke(strokes, {200, 12, "x"}), 2u);
    EXPECT_EQ(eventStroke(strokes, {300, std::nullopt, "x"}), 3u);
    EXPECT_EQ(eventStroke(strokes, {301, std::nullopt, "x"}), strokes.size()); // not on the stroke without time
    const std::vector<ChartEvent> events = {{200, 12, "b"}, {50, std::nullopt, "a"}, {200, 12, "again"}};
    EXPECT_EQ(eventRestarts(strokes, events), (std::vector<std::size_t>{0, 2}));

    EXPECT_EQ(strokesMadeBetween(strokes, 150, 250), (std::pair<std::size_t, std::size_t>{1, 2}));
    EXPECT_EQ(strokesMadeBetween(strokes, 0, 1000), (std::pair<std::size_t, std::size_t>{0, 3}));
    EXPECT_FALSE(strokesMadeBetween(strokes, 201, 299));
}

TEST(ChartEvents, TheFileKeepsEveryNoteAndSaysWhichLineIsWrong)
{
    const std::vector<ChartEvent> events = {{1767225600, 15001, "Die change, tool 7 \"new\""},
                                            {1767229200, std::nullopt, "=HYPERLINK(\"x\")"},
                                            {1767232800, std::nullopt, ""}};
    const std::string text = eventsText(events);
    EXPECT_EQ(text.substr(0, text.find("\r\n")), "Time,Stroke Count,Note");
    EXPECT_NE(text.find("2026-01-01 00:00:00,15001,\"Die change, tool 7 \"\"new\"\"\"\r\n"), std::string::npos) << text;
    EXPECT_NE(text.find(",,\"'=HYPERLINK(\"\"x\"\")\"\r\n"), std::string::npos) << text; // no formula
    const EventsRead back = parseEvents(text);
    EXPECT_EQ(back.error, "");
    EXPECT_EQ(back.events, events);

    // A line break in a note would end its line: it becomes a blank.
    EXPECT_EQ(parseEvents(eventsText(std::vector<ChartEvent>{{0, std::nullopt, "a\nb"}})).events[0].note, "a b");
    // LF alone and a time without seconds are read.
    EXPECT_EQ(parseEvents("Time,Stroke Count,Note\n2026-01-01 06:30,,setup\n").events[0].time, 1767249000);

    EXPECT_EQ(parseEvents("").error, "line 1: the header \"Time,Stroke Count,Note\" was expected");
    EXPECT_EQ(parseEvents("Time,Note\r\n").error, "line 1: the header \"Time,Stroke Count,Note\" was expected");
    const EventsRead bad = parseEvents("Time,Stroke Count,Note\r\n2026-01-01,,a\r\n\r\n2026-02-30,,b\r\n");
    EXPECT_EQ(bad.error, "line 4: the time is not YYYY-MM-DD HH:MM[:SS]: \"2026-02-30\"");
    EXPECT_TRUE(bad.events.empty());
    EXPECT_EQ(parseEvents("Time,Stroke Count,Note\r\n2026-01-01,12a,a\r\n").error,
              "line 2: the stroke count is not a whole number: \"12a\"");
    EXPECT_EQ(parseEvents("Time,Stroke Count,Note\r\n2026-01-01,,\"open\r\n").error, "line 2: a quote is left open");
    EXPECT_EQ(parseEvents("Time,Stroke Count,Note\r\n2026-01-01,1\r\n").error,
              "line 2: three fields were expected (time, stroke count, note), not 2");
}

TEST(StrokeChart, TheTableWritesEveryChannelsPointsToSixDecimals)
{
    EXPECT_EQ(chartNumber(79.9488333333), "79.948833");
    EXPECT_EQ(chartNumber(2.5), "2.5");
    EXPECT_EQ(chartNumber(-0.0000001), "0");
    EXPECT_EQ(chartNumber(1234567.0), "1234567");
    EXPECT_EQ(chartNumber(std::nan("")), "");

    std::vector<ChartStroke> strokes = {strokeAt(1, 7, 10), strokeAt(2, 8, 12), strokeAt(3, 9, 17)};
    strokes[2].peaks[3] = std::nan(""); // no peak: left out of Ch4
    ChartSettings settings;
    settings.rules = RuleSet::None;
    const std::string csv = controlChartCsv(strokes, settings);
    // Ch1: xbar 13, MRbar (2 + 5) / 2 = 3.5, sigma 3.5 / 1.128.
    const double sigma = 3.5 / 1.128;
    const std::string row = "Ch1,3,9,9,1,17,13," + chartNumber(13 - 3 * sigma) + "," + chartNumber(13 + 3 * sigma) +
                            ",5,3.5,0," + chartNumber(3.267 * 3.5) + ",\r\n";
    EXPECT_NE(csv.find(row), std::string::npos) << csv;
    EXPECT_NE(csv.find("Ch4,2,8,8,1,12,11,"), std::string::npos) << csv;
    EXPECT_EQ(csv.find("Ch4,3,"), std::string::npos);
    EXPECT_EQ(std::count(csv.begin(), csv.end(), '\n'), 1 + 3 * 3 + 2);
}

TEST(StrokeChart, CapabilityTakesTheMovingRangeInTheOrderTheStrokesWereMade)
{
    // Read out of order: the within sigma comes from the order made.
    std::vector<ChartStroke> strokes = {strokeAt(3, 3, 101), strokeAt(1, 1, 99), strokeAt(4, 4, 102),
                                        strokeAt(2, 2, 100)};
    sortChartStrokes(strokes);
    SetStats stats{};
    for (ChannelStats& s : stats) {
        s.count = 4;
        s.mean = 100.5;
        s.stdDev = std::sqrt(5.0 / 3); // of 99..102
        s.sharedLimits = Limits{90, 110};
    }
    stats[1].sharedLimits.reset();
    addCapability(stats, strokes);
    const double within = 1.0 / 1.128; // ranges 1, 1, 1
    EXPECT_NEAR(*stats[0].cp, 20 / (6 * within), 1e-12);
    EXPECT_NEAR(*stats[0].cpk, 9.5 / (3 * within), 1e-12);
    EXPECT_NEAR(*stats[0].pp, 20 / (6 * std::sqrt(5.0 / 3)), 1e-12);
    EXPECT_FALSE(stats[1].cp); // no shared limits, no capability
    EXPECT_FALSE(stats[1].cpk);
}

// The events the window keeps for files: none before the first, each new one
// added to what another window kept meanwhile, a damaged file said and left.
TEST(ChartEvents, KeptEventsAreAddedToTheFileAndItsFolderIsPrivate)
{
    const TempDir data;
    ::setenv("XDG_DATA_HOME", data.path().c_str(), 1);
    EventsRead none = loadKeptEvents();
    EXPECT_EQ(none.error, "");
    EXPECT_TRUE(none.events.empty());

    std::vector<ChartEvent> kept;
    ASSERT_TRUE(keepEvent({1767225600, 250080, "Die change"}, kept).ok);
    ASSERT_EQ(kept.size(), 1u);
    struct stat folder = {};
    ASSERT_EQ(::stat(data.file("quorvex-dravel").c_str(), &folder), 0);
    EXPECT_EQ(folder.st_mode & 0777, 0700u);
    // Another window's event, written meanwhile, stays.
    const std::vector<ChartEvent> other = {kept[0], {1767229200, std::nullopt, "Sharpened"}};
    ASSERT_TRUE(storeEvents(defaultEventsPath(), other).ok);
    ASSERT_TRUE(keepEvent({1767232800, std::nullopt, "Setup"}, kept).ok);
    EXPECT_EQ(kept.size(), 3u);
    EXPECT_EQ(loadKeptEvents().events, kept);

    writeWholeFile(defaultEventsPath(), "Time,Stroke Count,Note\r\nnot a time,,x\r\n");
    const EventsRead damaged = loadKeptEvents();
    EXPECT_EQ(damaged.error.rfind(defaultEventsPath() + ": line 2: ", 0), 0u) << damaged.error;
    EXPECT_FALSE(keepEvent({1767232800, std::nullopt, "Setup"}, kept).ok);
    EXPECT_EQ(readWholeFile(defaultEventsPath()), "Time,Stroke Count,Note\r\nnot a time,,x\r\n");
    ::unsetenv("XDG_DATA_HOME");
}
