/*
 * Tests SummaryRows, which takes summary rows one by one under a memory limit, sets sorted runs
 * aside on disk and merges them when writeTo streams the table to a sink. The first test feeds
 * shuffled strokes under limits from 1 GiB down to 1 byte and expects exactly the text summaryCsv
 * gives for the table sorted in memory, on every write. The second checks that a stop flag and a
 * failing sink both come back in the IoResult.
 */
#include "analysis/SummaryRows.h"

#include "TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

namespace {

// Strokes whose order needs every part of the key: shared timestamps, shared
// stroke counts, strokes without a time.
std::vector<StrokeSummary> strokes(int n)
{
    std::vector<StrokeSummary> all;
    for (int i = 0; i < n; ++i) {
        StrokeSummary s;
        // 7919 and n share no factor, so (i * 7919) % n gives each stroke its own path, and path
        // is the last tie-breaker of the order.
        s.path = "/press/H" + std::to_string(100000 + (i * 7919) % n);
        s.job = "JOB" + std::to_string(i % 3);
        // Every eleventh stroke has no time, and 37 times by 5 counts leave many ties, so every
        // part of the sort key is used.
        if (i % 11 != 0)
            s.timestamp = 1'700'000'000 + (i % 37);
        s.strokeCount = i % 5;
        s.channels[0].peak = static_cast<float>(i);
        all.push_back(std::move(s));
    }
    return all;
}

std::string written(SummaryRows& rows, const std::atomic<bool>* stop = nullptr, IoResult* result = nullptr)
{
    std::string out;
    const IoResult r = rows.writeTo(
        [&out](std::string_view piece) {
            out.append(piece);
            return IoResult::success();
        },
        stop);
    if (result)
        *result = r;
    return out;
}

} // namespace

// However the rows come and however little memory they may take, the file
// is the one the whole table sorted in memory gives.
TEST(SummaryRows, RunsOnDiskMergeIntoTheSummarysOrder)
{
    std::vector<StrokeSummary> all = strokes(3000);
    std::shuffle(all.begin(), all.end(), std::mt19937(5));
    std::vector<StrokeSummary> sorted = all;
    sortStrokes(sorted);
    const std::string expected = summaryCsv(sorted);

    TempDir spill;
    // 1 GiB keeps every row in memory, while 64 KiB and 1 byte force more than one run.
    for (const std::size_t limit : {std::size_t{1} << 30, std::size_t{64} << 10, std::size_t{1}}) {
        SummaryRows rows(ColumnSet::Peaks, limit, spill.path().string());
        for (const StrokeSummary& s : all)
            ASSERT_TRUE(rows.add(s, SummaryRows::rowText(s, ColumnSet::Peaks)));
        EXPECT_EQ(rows.size(), all.size());
        EXPECT_EQ(written(rows), expected) << limit;
        EXPECT_EQ(written(rows), expected) << "a second write gives the same";
        if (limit < (1u << 20)) {
            EXPECT_GT(rows.runs(), 1u);
        }
        EXPECT_EQ(listDirectory(spill.path()), "") << "the runs' file has no name";
    }
    SummaryRows none(ColumnSet::WithReference);
    EXPECT_EQ(written(none), summaryCsv({}, ColumnSet::WithReference));
}

TEST(SummaryRows, StopEndsTheWriteAndSinkFailuresAreHandedBack)
{
    SummaryRows rows(ColumnSet::Peaks, std::size_t{16} << 10);
    for (const StrokeSummary& s : strokes(200))
        ASSERT_TRUE(rows.add(s, SummaryRows::rowText(s, ColumnSet::Peaks)));
    // The flag is already set before writing, so the sink gets nothing and the reason is
    // "stopped".
    const std::atomic<bool> stop{true};
    IoResult r;
    EXPECT_EQ(written(rows, &stop, &r), "");
    EXPECT_EQ(r.reason, "stopped");

    const IoResult full = rows.writeTo([](std::string_view) { return IoResult::failure(ENOSPC); });
    EXPECT_EQ(full.error, ENOSPC);
}
