/*
 * Checks how stroke summaries become a CSV table. summaryColumns defines the ordered columns, and
 * columnText and columnNumber give one cell of one StrokeSummary. summaryCsv joins a header and
 * one CR LF-terminated row per summary, quoting fields and guarding texts that look like formulas.
 * sortStrokes orders summaries, and storeSummaryCsv writes the text to disk. The sample helper
 * fills all four channels alike, so every derived column has a predictable value that a test can
 * trace by hand.
 */
#include "analysis/SummaryTable.h"

#include "TempDir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <limits>
#include <set>
#include <unistd.h>

namespace {

// Every channel gets peak 123.45, capacity 200 and target 59 with tolerances of plus 10 and minus
// 15 percent, so each derived cell repeats four times.
StrokeSummary sample(std::string path, std::string job)
{
    StrokeSummary s;
    s.path = std::move(path);
    s.job = std::move(job);
    s.date = "01/05/2026";
    s.time = "06:13:29";
    // Seconds since the epoch for a whole number of days plus 06:13:29, the same clock time as the
    // time text; the Timestamp column renders this value.
    s.timestamp = 20458LL * 86400 + 6 * 3600 + 13 * 60 + 29;
    s.mode = "MONITOR";
    s.strokeCount = 100037;
    s.strokesPerMinute = 30;
    for (std::size_t c = 0; c < 4; ++c) {
        ChannelSummary& ch = s.channels[c];
        ch.peak = 123.45f;
        ch.capacity = 200;
        ch.target = 59;
        ch.plusTol = 10;
        ch.minusTol = 15;
        // Limits and status are computed by the library functions rather than typed in, so the row
        // check below covers them as well.
        ch.limits = channelLimits(59, 10, 15, ToleranceUnit::Percent);
        ch.status = limitStatus(ch.peak, ch.limits);
        ch.curveMax = 123.45f;
        ch.curveMaxAngle = 180.5f;
        ch.curveMin = -0.1f;
        ch.curveMinAngle = 90;
    }
    return s;
}

// Splits on CR LF only, and the check fails if text trails the last break; a quoted line break
// would also be split, so it is used only on rows without one.
std::vector<std::string> splitLines(const std::string& text)
{
    std::vector<std::string> lines;
    std::size_t at = 0;
    for (std::size_t end; (end = text.find("\r\n", at)) != std::string::npos; at = end + 2)
        lines.push_back(text.substr(at, end - at));
    EXPECT_EQ(at, text.size()) << "every line ends in CR LF";
    return lines;
}

// On a miss it records a failure and returns 0, so the test goes on instead of indexing past the
// end of the columns.
std::size_t columnIndex(const std::string& name)
{
    const auto& columns = summaryColumns();
    for (std::size_t i = 0; i < columns.size(); ++i)
        if (columns[i].name == name)
            return i;
    ADD_FAILURE() << "no column " << name;
    return 0;
}

TEST(SummaryTable, HeaderNamesTheStableColumns)
{
    // With no rows the CSV is the header line alone, still ending in CR LF.
    const std::string csv = summaryCsv({});
    const std::vector<std::string> lines = splitLines(csv);
    ASSERT_EQ(lines.size(), 1u);
    // rfind with position 0 can only match at the start, so this is a prefix check; the columns
    // after Status Ch1 are not pinned.
    EXPECT_EQ(lines[0].rfind("File,Date,Time,Timestamp,Job,Mode,SPM,Stroke Count,Peak Ch1,Peak Ch2,Peak Ch3,Peak Ch4,"
                             "Total Peak,Status Ch1,",
                             0),
              0u)
        << lines[0];
    // Every name once; none a spreadsheet would take for a formula.
    std::set<std::string> names;
    for (const SummaryColumn& c : summaryColumns()) {
        EXPECT_TRUE(names.insert(c.name).second) << c.name;
        EXPECT_TRUE(c.name.front() != '+' && c.name.front() != '-' && c.name.front() != '=') << c.name;
    }
}

TEST(SummaryTable, RowsHoldTheValuesWithPointDecimals)
{
    const std::vector<StrokeSummary> rows{sample("dir/H0001", "BRACKET")};
    const std::vector<std::string> lines = splitLines(summaryCsv(rows));
    ASSERT_EQ(lines.size(), 2u);
    // Worked values: total peak 4 × 123.45 = 493.8; low limit 59 × 0.85 = 50.15 and high limit 59
    // × 1.10 = 64.9, so 123.45 reads HIGH; capacity share 123.45 / 200 = 61.725; load share 123.45
    // / 493.8 = 25. Decimals use a point and carry no trailing zeros.
    EXPECT_EQ(lines[1].rfind("dir/H0001,01/05/2026,06:13:29,2026-01-05 06:13:29,BRACKET,MONITOR,30,100037,"
                             "123.45,123.45,123.45,123.45,493.8,HIGH,HIGH,HIGH,HIGH,59,59,59,59,10,10,10,10,15,15,15,"
                             "15,%,50.15,50.15,50.15,50.15,64.9,64.9,64.9,64.9,200,200,200,200,61.725,61.725,61.725,"
                             "61.725,25,25,25,25,123.45,123.45,123.45,123.45,180.5,180.5,180.5,180.5,-0.1,-0.1,-0.1,"
                             "-0.1,90,90,90,90",
                             0),
              0u)
        << lines[1];

    // No limit, no capacity, no peak: empty cells, and the status says why.
    StrokeSummary bare = sample("b", "J");
    // Each change removes one input: channel 1 loses its limits, channel 2 its capacity, channel 3
    // its peak, and the summary its timestamp; the statuses are set to match.
    bare.channels[0].limits.reset();
    bare.channels[0].status = LimitStatus::NoLimit;
    bare.channels[1].capacity = 0;
    bare.channels[2].peak = std::numeric_limits<float>::quiet_NaN();
    bare.channels[2].status = LimitStatus::NoPeak;
    bare.timestamp.reset();
    EXPECT_EQ(columnText(bare, summaryColumns()[columnIndex("Low Limit Ch1")]), "");
    EXPECT_EQ(columnText(bare, summaryColumns()[columnIndex("Status Ch1")]), "NO LIMIT");
    EXPECT_EQ(columnText(bare, summaryColumns()[columnIndex("Capacity % Ch2")]), "");
    EXPECT_EQ(columnText(bare, summaryColumns()[columnIndex("Peak Ch3")]), "");
    EXPECT_EQ(columnText(bare, summaryColumns()[columnIndex("Status Ch3")]), "NO PEAK");
    // One missing peak leaves Total Peak empty rather than summing the other three.
    EXPECT_EQ(columnText(bare, summaryColumns()[columnIndex("Total Peak")]), "");
    EXPECT_EQ(columnText(bare, summaryColumns()[columnIndex("Timestamp")]), "");
    // Where columnText gives an empty cell, columnNumber gives NaN; channel 1's load share has no
    // number once the total is missing, although its own peak is set.
    EXPECT_TRUE(std::isnan(columnNumber(bare, summaryColumns()[columnIndex("Load Share % Ch1")])));
}

TEST(SummaryTable, QuotesTextsThatHoldSeparatorsQuotesOrLineBreaks)
{
    // A comma, a quote and a CR LF each force quotes; the last text shows that a semicolon does
    // not.
    const std::vector<StrokeSummary> rows{sample("a,b/H1", "say \"hi\""), sample("c/H2", "line\r\nbreak"),
                                          sample("d/H3", "plain; text")};
    const std::string csv = summaryCsv(rows);
    EXPECT_NE(csv.find("\r\n\"a,b/H1\",01/05/2026,"), std::string::npos);
    // Inner quotes are doubled inside the quoted field.
    EXPECT_NE(csv.find(",\"say \"\"hi\"\"\",MONITOR,"), std::string::npos);
    // The line break stays inside the quotes as it is, so a reader keeps it in one cell.
    EXPECT_NE(csv.find(",\"line\r\nbreak\",MONITOR,"), std::string::npos);
    EXPECT_NE(csv.find(",plain; text,MONITOR,"), std::string::npos);
}

// Texts a spreadsheet would evaluate (anyone who drops a file into a press
// folder chooses its job name and file name) come out as plain text.
TEST(SummaryTable, TextsThatWouldBeFormulasGetASingleQuote)
{
    // Each text starts with =, +, -, @, a tab or a CR, which a spreadsheet treats as the start of
    // a formula; the last one has a hyphen only inside it and needs no guard.
    std::vector<StrokeSummary> rows{sample("=cmd|' /C calc'!A0", "=1+1"),
                                    sample("+H2", "@SUM(A1:A9)"),
                                    sample("-H3", "-2+3"),
                                    sample("d/H4", "\tTAB"),
                                    sample("e/H5", "\rCR"),
                                    sample("f/H6", "BRACKET-L 4412")};
    // Date and time are guarded too, not only file names and job names.
    rows[0].date = "=HYPERLINK(\"http://x\")";
    rows[1].time = "+1";
    const std::string csv = summaryCsv(rows);
    // The apostrophe is added before quoting: the date is then quoted for its inner quotes, so the
    // apostrophe lands inside the quotes.
    EXPECT_NE(csv.find("\r\n'=cmd|' /C calc'!A0,\"'=HYPERLINK(\"\"http://x\"\")\","), std::string::npos)
        << csv.substr(0, 2000);
    EXPECT_NE(csv.find(",'=1+1,MONITOR,"), std::string::npos);
    EXPECT_NE(csv.find("\r\n'+H2,"), std::string::npos);
    EXPECT_NE(csv.find(",'+1,"), std::string::npos);
    EXPECT_NE(csv.find(",'@SUM(A1:A9),MONITOR,"), std::string::npos);
    EXPECT_NE(csv.find("\r\n'-H3,"), std::string::npos);
    EXPECT_NE(csv.find(",'-2+3,MONITOR,"), std::string::npos);
    EXPECT_NE(csv.find(",'\tTAB,MONITOR,"), std::string::npos);
    // A leading CR both earns the apostrophe and forces quotes, so again the apostrophe sits
    // inside them.
    EXPECT_NE(csv.find(",\"'\rCR\",MONITOR,"), std::string::npos);
    EXPECT_NE(csv.find(",BRACKET-L 4412,MONITOR,"), std::string::npos);
    // The table shows them as stored.
    EXPECT_EQ(columnText(rows[0], summaryColumns()[columnIndex("Job")]), "=1+1");
}

TEST(SummaryTable, SortsAndStoresWholeReplacingALinkNotItsTarget)
{
    std::vector<StrokeSummary> rows{sample("b", "J"), sample("a", "J"), sample("c", "J")};
    rows[2].strokeCount = 5;   // same time, smaller count: first
    rows[1].timestamp.reset(); // no time: last
    // Expected order c, b, a: an equal timestamp falls back to stroke count, and a summary without
    // a timestamp sorts after every timed one.
    sortStrokes(rows);
    EXPECT_EQ(rows[0].path, "c");
    EXPECT_EQ(rows[1].path, "b");
    EXPECT_EQ(rows[2].path, "a");

    TempDir dir;
    const std::string outside = dir.file("outside.txt");
    writeWholeFile(outside, "keep");
    const std::string out = dir.file("summary.csv");
    // summary.csv starts out as a link to outside.txt.
    ASSERT_EQ(::symlink(outside.c_str(), out.c_str()), 0);
    ASSERT_TRUE(storeSummaryCsv(out, rows));
    // The target keeps its text, and the link itself is replaced by a regular file holding exactly
    // summaryCsv(rows).
    EXPECT_EQ(readWholeFile(outside), "keep");
    EXPECT_FALSE(std::filesystem::is_symlink(out));
    EXPECT_EQ(readWholeFile(out), summaryCsv(rows));
    // A folder that does not exist makes storeSummaryCsv return false rather than be created.
    EXPECT_FALSE(storeSummaryCsv(dir.file("missing/summary.csv"), rows));
}

} // namespace
