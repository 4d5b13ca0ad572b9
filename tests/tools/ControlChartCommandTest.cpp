/*
 * Runs the converter's control-chart, stats and usage-error paths and checks the CSV against
 * figures worked by hand. The strokes come from one sample signature with a chosen peak, time and
 * count. rowsOf splits the output into fields per channel, and the expected values come from
 * handMean and handMovingRangeSigma rather than the library. The tests cover individuals limits
 * that restart at events or are frozen by date, subgroup charts, refused argument combinations, a
 * full disk, and stopping by SIGTERM.
 */
#include "CommandRunner.h"
#include "samplegen/SampleSignature.h"

#include "HandComputed.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <iterator>
#include <numeric>
#include <sstream>

namespace {

// The fields of the table's lines, by channel and point.
using Rows = std::vector<std::vector<std::string>>;

Rows rowsOf(const std::string& csv, const std::string& channel)
{
    Rows rows;
    std::istringstream in(csv);
    // The CR of a CRLF line is dropped first. The appended comma makes a trailing empty field
    // survive getline, and a blank line gives the single field "", which matches no channel.
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        std::vector<std::string> fields;
        std::istringstream split(line + ",");
        for (std::string f; std::getline(split, f, ',');)
            fields.push_back(f);
        if (fields.front() == channel)
            rows.push_back(fields);
    }
    return rows;
}

double number(const std::string& text)
{
    return std::stod(text);
}

double meanOf(const std::vector<double>& v, std::size_t from, std::size_t to)
{
    return handMean(v, from, to);
}

double mrSigmaOf(const std::vector<double>& v, std::size_t from, std::size_t to)
{
    return handMovingRangeSigma(v, from, to);
}

class ControlChartCommandTest : public ConverterTest
{
protected:
    // A stroke of the given Ch1 peak, made on 2026-03-02 at 06:00 plus
    // `minute` minutes, with the stroke count 1000 + minute.
    std::string stroke(int minute, float peak)
    {
        // Every stroke starts from sample 0, so strokes differ only in date, time, count and Ch1
        // peak.
        SignatureRecord r = makeSampleSignature(0);
        r.setDateText("3/2/2026");
        char time[32];
        // Minute 75 gives 7:15:00; the hour is not zero-padded.
        std::snprintf(time, sizeof time, "%d:%02d:00", 6 + minute / 60, minute % 60);
        r.setTimeText(time);
        r.setStrokeCount(1000 + minute);
        r.setPeak(0, peak);
        // The name follows the minute, H1000 for minute 0, so a file's name matches its stroke
        // count.
        std::string name = in.file("H" + std::to_string(1000 + minute));
        writeWholeFile(name, std::string(reinterpret_cast<const char*>(r.bytes.data()), r.bytes.size()));
        return name;
    }
};

} // namespace

TEST_F(ControlChartCommandTest, PointsComeInTheOrderMadeWithLimitsRestartedAtEventsAndFrozenByDate)
{
    // Thirty strokes at 100 +- 1, then a die change and a drift upwards.
    std::vector<double> peak;
    std::vector<std::string> files;
    for (int i = 0; i < 40; ++i) {
        // Peaks cycle 99, 100, 101 while i is below 30, then rise 110, 110.5, up to 114.5.
        peak.push_back(i < 30 ? 100 + (i % 3) - 1 : 110 + 0.5 * (i - 30));
        // Files are passed newest first, so rows coming out in stroke order show the converter
        // sorts by time, not by argument order.
        files.insert(files.begin(), stroke(i, static_cast<float>(peak.back()))); // given newest first
    }
    std::vector<std::string> args = {"--control-chart", out.file("cc.csv")};
    args.insert(args.end(), files.begin(), files.end());
    CommandRun r = runConverter(args, scratch);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "40 of 40 file(s) summarised\n");
    std::string csv = readWholeFile(out.file("cc.csv"));
    EXPECT_EQ(csv.substr(0, csv.find("\r\n")), "Channel,Point,First Stroke,Last Stroke,Phase,Value,Center,LCL,UCL,"
                                               "Second Value,Second Center,Second LCL,Second UCL,Rules");
    Rows ch1 = rowsOf(csv, "Ch1");
    ASSERT_EQ(ch1.size(), 40u);
    // With no events, all 40 points share one centre and one 3-sigma band taken from the mean
    // moving range.
    const double xbar = meanOf(peak, 0, 40), sigma = mrSigmaOf(peak, 0, 40);
    EXPECT_EQ(ch1[0][2], "1000");
    EXPECT_EQ(ch1[39][3], "1039");
    EXPECT_NEAR(number(ch1[5][6]), xbar, 1e-6);
    EXPECT_NEAR(number(ch1[5][8]), xbar + 3 * sigma, 1e-6);
    // Column 12 is the moving-range chart's upper limit: 3.267 times the mean moving range, which
    // is sigma times 1.128.
    EXPECT_NEAR(number(ch1[5][12]), 3.267 * sigma * 1.128, 1e-6);
    // The run above the centre is marked: eight in a row on one side.
    EXPECT_EQ(ch1[37][13].find('4') != std::string::npos, true) << ch1[37][13];

    // The die change restarts the limits: the first thirty are judged by
    // their own, and the run after the change by its own.
    writeWholeFile(in.file("events.csv"), "Time,Stroke Count,Note\r\n2026-03-02 06:30:00,,Die change\r\n");
    // The event falls between minute 29 and minute 30, splitting the series into 30 points and 10.
    args.insert(args.begin(), {"--events", in.file("events.csv")});
    r = runConverter(args, scratch);
    ASSERT_EQ(r.status, 0) << r.err;
    ch1 = rowsOf(readWholeFile(out.file("cc.csv")), "Ch1");
    // The 30 stable peaks sum to 3000, so the first segment's centre is exactly 100.
    EXPECT_NEAR(number(ch1[3][6]), 100, 1e-9);
    EXPECT_NEAR(number(ch1[3][8]), 100 + 3 * mrSigmaOf(peak, 0, 30), 1e-6);
    EXPECT_NEAR(number(ch1[35][6]), meanOf(peak, 30, 40), 1e-9);
    EXPECT_NEAR(number(ch1[35][7]), meanOf(peak, 30, 40) - 3 * mrSigmaOf(peak, 30, 40), 1e-6);
    // Point 30 is the first after the change, so it has no moving range with point 29.
    EXPECT_EQ(ch1[30][9], ""); // no range across the change
    EXPECT_EQ(ch1[3][13], "");

    // Limits frozen to the first ten minutes judge the drift: beyond 3 sigma.
    args.erase(args.begin(), args.begin() + 2);
    // Minutes 0 to 9 are phase 1, so column 4 reads 1 up to row 9 and 2 from row 10 on.
    args.insert(args.begin(), {"--phase1-from", "2026-03-02 06:00", "--phase1-to", "2026-03-02 06:09"});
    r = runConverter(args, scratch);
    ASSERT_EQ(r.status, 0) << r.err;
    ch1 = rowsOf(readWholeFile(out.file("cc.csv")), "Ch1");
    EXPECT_EQ(ch1[9][4], "1");
    EXPECT_EQ(ch1[10][4], "2");
    EXPECT_NEAR(number(ch1[20][6]), meanOf(peak, 0, 10), 1e-9);
    EXPECT_NEAR(number(ch1[20][8]), meanOf(peak, 0, 10) + 3 * mrSigmaOf(peak, 0, 10), 1e-6);
    // Phase 1 gives a mean of 99.9 and a mean moving range of 12 / 9, so UCL is about 103.4. Point
    // 35, at 112.5, lies far beyond it and breaks rule 1 first.
    EXPECT_EQ(ch1[35][13].substr(0, 1), "1");
}

TEST_F(ControlChartCommandTest, SubgroupsLeftOutAreSaidAndStatsGainTheWithinCapability)
{
    // Output "-" puts the table on stdout, so the progress count has to move to stderr, as checked
    // below.
    std::vector<std::string> args = {"--control-chart", "-", "--chart", "xbar-r", "--subgroup", "4"};
    for (int i = 0; i < 10; ++i)
        args.push_back(stroke(i, static_cast<float>(100 + (i % 2))));
    CommandRun r = runConverter(args, scratch);
    ASSERT_EQ(r.status, 0) << r.err;
    const Rows ch1 = rowsOf(r.out, "Ch1");
    // Ten strokes in subgroups of 4 make two full subgroups, with 2 strokes left over.
    ASSERT_EQ(ch1.size(), 2u);
    // Rbar 1; n = 4: A2 0.729, D4 2.282.
    EXPECT_EQ(ch1[0][5], "100.5");
    // Each subgroup alternates 100 and 101: mean 100.5 and range 1, so UCL = 100.5 + 0.729 * 1 and
    // the range chart's UCL = 2.282 * 1.
    EXPECT_EQ(ch1[0][8], "101.229");
    EXPECT_EQ(ch1[0][12], "2.282");
    EXPECT_NE(r.err.find("Ch1: 2 stroke(s) fill no subgroup of 4 and are left out"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("10 of 10 file(s) summarised"), std::string::npos) << r.err; // the table keeps stdout

    args = {"--stats", in.file("H1000"), in.file("H1001"), in.file("H1002"), in.file("H1003")};
    r = runConverter(args, scratch);
    ASSERT_EQ(r.status, 0) << r.err;
    std::istringstream header(r.out);
    std::vector<std::string> words{std::istream_iterator<std::string>(header), {}};
    // Only the header's first twelve words are compared; resize drops the rest, or pads with empty
    // strings if fewer came out.
    words.resize(12);
    EXPECT_EQ(words, (std::vector<std::string>{"Channel", "Count", "Mean", "StdDev", "Min", "Max", "High", "Low", "Cp",
                                               "Cpk", "Pp", "Ppk"}));
}

TEST_F(ControlChartCommandTest, WhatCannotMakeAChartIsAUsageErrorAndNothingIsLost)
{
    const std::string a = stroke(0, 100), b = stroke(1, 101);
    const std::string before = readWholeFile(b);
    writeWholeFile(in.file("bad-events.csv"), "Time,Stroke Count,Note\r\nyesterday,,x\r\n");
    const std::vector<std::pair<std::vector<std::string>, std::string>> cases = {
        {{"--chart", "xbar-r", a}, "go with --control-chart"},
        {{"--control-chart", "c.csv", "--subgroup", "3", a}, "--subgroup goes with --chart xbar-r or xbar-s"},
        {{"--control-chart", "c.csv", "--chart", "xbar-s", "--subgroup", "11", a}, "--subgroup takes a whole number"},
        {{"--control-chart", "c.csv", "--lambda", "0.3", a}, "--lambda and --ewma-l go with --chart ewma"},
        {{"--control-chart", "c.csv", "--chart", "ewma", "--lambda", "0", a}, "--lambda takes a decimal number above"},
        {{"--control-chart", "c.csv", "--chart", "cusum", "--cusum-h", "-1", a}, "--cusum-h takes"},
        {{"--control-chart", "c.csv", "--chart", "pareto", a}, "--chart takes one of individuals, xbar-r"},
        {{"--control-chart", "c.csv", "--chart", "cusum", "--rules", "nelson", a}, "--rules goes with --chart"},
        {{"--control-chart", "c.csv", "--rules", "nelson", "--rules", "none", a}, "given twice"},
        {{"--control-chart", "c.csv", "--phase1", "5", "--phase1-to", "2026-03-02", a}, "exclude each other"},
        {{"--control-chart", "c.csv", "--phase1-from", "2026-03-03", "--phase1-to", "2026-03-02", a}, "is after"},
        {{"--control-chart", "-", "--stats", a}, "two outputs would write to standard output"},
        {{"--control-chart", "c.csv", "--summary", "c.csv", a}, "name the same file"},
        {{"--control-chart", b, a}, "holds a signature record; the control chart is not written over it"},
        {{"--control-chart", "c.csv", "--events", in.file("bad-events.csv"), a}, "line 2: the time is not"},
        {{"--archive", "x.qdarchive", "--control-chart", "c.csv"}, "--archive goes with"},
    };
    // Every case must exit with status 2 and name its problem in stderr. b must keep its bytes,
    // even though one case names it as the chart output.
    for (const auto& [args, message] : cases) {
        const CommandRun r = runConverter(args, scratch);
        EXPECT_EQ(r.status, 2) << args[1];
        EXPECT_NE(r.err.find(message), std::string::npos) << r.err;
    }
    EXPECT_TRUE(readWholeFile(b) == before);

    // A stretch of dates without strokes writes nothing and says why.
    CommandRun r = runConverter(
        {"--control-chart", out.file("c.csv"), "--phase1-from", "2026-03-03", "--phase1-to", "2026-03-04", a, b},
        scratch);
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("no stroke was made between 2026-03-03 00:00:00 and 2026-03-04 23:59:59"), std::string::npos)
        << r.err;
    // The output folder stays empty, without even a partial chart.
    EXPECT_EQ(listDirectory(out.path()), "");
    // A full disk is said, not taken for a chart written.
    r = runConverter({"--control-chart", "/dev/full", a, b}, scratch);
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("cannot write /dev/full"), std::string::npos) << r.err;
    // Nor is an input replaced by the chart.
    r = runConverter({"--control-chart", in.file("bad-events.csv"), in.file("bad-events.csv"), a}, scratch);
    EXPECT_EQ(r.status, 1);
}

// SIGTERM at any moment leaves no table or a whole one: never part of one
// that would pass for all of it.
TEST_F(ControlChartCommandTest, AStopLeavesNoTableOrAWholeOne)
{
    std::vector<std::string> args{"--control-chart", out.file("c.csv"), "-j", "1"};
    // 3000 hard links to one stroke make a run long enough for some of the delays to land in the
    // middle of it.
    for (const std::string& name : hardLinkedInputs(in, stroke(0, 100), 3000))
        args.push_back(name);
    const int stopped = stopAtDelays(args, scratch, [&](int delayMs, const CommandRun& r) {
        // A status of -1 or 143 means the signal stopped the run, and then no table may be left.
        // Otherwise the run finished, and its table must hold a header plus 4 channels of 3000
        // rows.
        if (r.status == -1 || r.status == 143) {
            EXPECT_EQ(listDirectory(out.path()), "") << delayMs;
        } else {
            EXPECT_EQ(r.status, 0) << r.err;
            const std::string csv = readWholeFile(out.file("c.csv"));
            EXPECT_EQ(std::count(csv.begin(), csv.end(), '\n'), 1 + 4 * 3000) << delayMs;
        }
        // The table is removed before the next delay, so one run's output cannot pass the next
        // run's check.
        std::filesystem::remove(out.file("c.csv"));
    });
    EXPECT_GT(stopped, 0) << "every signal came after the run had ended";
}
