// The archive on both engines, through the same tests: what it keeps, what it
// refuses, and what a killed run leaves.
#include "ChildProcess.h"
#include "PostgresServer.h"
#include "TempDir.h"

#include "analysis/ChannelStats.h"
#include "analysis/SummaryScan.h"
#include "analysis/SummaryTable.h"
#include "archive/RecordPacking.h"
#include "archive/StrokeArchive.h"
#include "archive/TakeIn.h"
#include "samplegen/SampleSignature.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

void writeRecord(const std::string& path, const SignatureRecord& record)
{
    writeWholeFile(path, std::string(reinterpret_cast<const char*>(record.bytes.data()), record.bytes.size()));
}

std::string bytesOf(const SignatureRecord& record)
{
    return std::string(reinterpret_cast<const char*>(record.bytes.data()), record.bytes.size());
}

class ArchiveTest : public ::testing::TestWithParam<SqlEngine>
{
protected:
    TempDir m_files;
    std::string m_address;

    void SetUp() override
    {
        if (GetParam() == SqlEngine::Sqlite)
            m_address = m_files.file("strokes.qdarchive");
        else
            m_address = PostgresServer::shared().address(PostgresServer::shared().newDatabase());
    }

    std::unique_ptr<StrokeArchive> open() { return StrokeArchive::open(m_address); }

    // Runs sql on the archive behind the program's back, as another tool would.
    void runSql(const std::string& sql)
    {
        if (GetParam() == SqlEngine::Sqlite) {
            const std::string command = "sqlite3 '" + m_address + "' \"" + sql + "\"";
            ASSERT_EQ(std::system(command.c_str()), 0) << sql;
        } else {
            const std::size_t at = m_address.find("@/") + 2;
            PostgresServer::shared().psql(m_address.substr(at, m_address.find('?') - at), sql);
        }
    }

    // count trend strokes H0001.. in the files' folder, from index first.
    std::vector<std::string> makeFiles(std::uint32_t count, std::uint32_t first = 0)
    {
        std::vector<std::string> paths;
        for (std::uint32_t i = 0; i < count; ++i) {
            char name[16];
            std::snprintf(name, sizeof name, "H%04u", first + i + 1);
            paths.push_back(m_files.file(name));
            writeRecord(paths.back(), makeTrendSignature(first + i, 1000));
        }
        return paths;
    }

    std::vector<std::string> recordsIn(StrokeArchive& archive, const ArchiveFilter& filter = {})
    {
        std::vector<std::string> out;
        archive.forEachStroke(filter, [&](const ArchivedSource&, const SignatureRecord& r) {
            out.push_back(bytesOf(r));
            return true;
        });
        return out;
    }
};

} // namespace

TEST_P(ArchiveTest, TakingInTwiceAddsNothingAndReadsOnlyWhatChanged)
{
    const std::vector<std::string> paths = makeFiles(30);
    auto archive = open();
    TakeInOptions small;
    small.batchSize = 7;
    small.jobs = 3; // read on threads, taken in in the order given
    const TakeInTally first = takeInFiles(*archive, paths, small);
    EXPECT_EQ(first.added, 30u);
    EXPECT_TRUE(first.unreadable.empty());

    const TakeInTally again = takeInFiles(*archive, paths, {});
    EXPECT_EQ(again.added, 0u);
    EXPECT_EQ(again.unchanged, 30u); // not even read

    // Touched, not changed: read again, and known by its bytes.
    const timespec times[2] = {{0, UTIME_NOW}, {1, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, paths[3].c_str(), times, 0), 0);
    const TakeInTally touched = takeInFiles(*archive, paths, {});
    EXPECT_EQ(touched.added, 0u);
    EXPECT_EQ(touched.known, 1u);
    EXPECT_EQ(touched.unchanged, 29u);
    EXPECT_EQ(archive->strokeCount(), 30);
}

TEST_P(ArchiveTest, AFileOverwrittenWithANewStrokeKeepsBothAndRecordsComeBackByteForByte)
{
    const std::vector<std::string> paths = makeFiles(3);
    const std::string firstBytes = readWholeFile(paths[0]);
    auto archive = open();
    takeInFiles(*archive, paths, {});
    // The monitor reuses the name for its next stroke.
    writeRecord(paths[0], makeTrendSignature(500, 1000));
    const TakeInTally next = takeInFiles(*archive, paths, {});
    EXPECT_EQ(next.added, 1u);
    EXPECT_EQ(archive->strokeCount(), 4);

    const std::vector<std::string> records = recordsIn(*archive);
    ASSERT_EQ(records.size(), 4u);
    for (const std::string& bytes :
         {firstBytes, readWholeFile(paths[0]), readWholeFile(paths[1]), readWholeFile(paths[2])})
        EXPECT_EQ(std::count(records.begin(), records.end(), bytes), 1);
}

TEST_P(ArchiveTest, TheSummaryFromTheArchiveIsTheSummaryFromTheFiles)
{
    std::vector<std::string> paths = makeFiles(40);
    // Strokes out of limits and without a time are in the table too.
    SignatureRecord odd = makeTrendSignature(7, 1000);
    odd.setDateText("");
    writeRecord(m_files.file("H9999"), odd);
    paths.push_back(m_files.file("H9999"));
    auto archive = open();
    takeInFiles(*archive, paths, {});

    std::vector<StrokeSummary> fromFiles;
    SignatureRecord record;
    for (const std::string& path : paths)
        fromFiles.push_back(*summariseFile(path, record).summary);
    sortStrokes(fromFiles);
    std::vector<StrokeSummary> fromArchive;
    archive->forEachStroke({}, [&](const ArchivedSource& source, const SignatureRecord& r) {
        fromArchive.push_back(summariseStroke(r, source.path));
        return true;
    });
    EXPECT_EQ(summaryCsv(fromArchive), summaryCsv(fromFiles));
}

namespace {

ArchiveFilter filterOf(std::optional<std::int64_t> from, std::optional<std::int64_t> to, std::string job = {},
                       std::string mode = {})
{
    ArchiveFilter f;
    f.from = from;
    f.to = to;
    f.job = std::move(job);
    f.mode = std::move(mode);
    return f;
}

} // namespace

// What a window asks: counts, a page of rows in an order, the envelope of the
// peaks over a chart's axis, one stroke's record. Checked against the
// summaries of the same strokes.
TEST_P(ArchiveTest, TheWindowsQuestionsAreAnsweredByTheArchive)
{
    const std::vector<std::string> paths = makeFiles(50);
    auto archive = open();
    takeInFiles(*archive, paths, {});
    std::vector<StrokeSummary> all;
    archive->forEachStroke({}, [&](const ArchivedSource& s, const SignatureRecord& r) {
        all.push_back(summariseStroke(r, s.path));
        return true;
    });
    ASSERT_EQ(all.size(), 50u);
    const std::int64_t from = *all[10].timestamp;
    const std::int64_t to = *all[19].timestamp;
    EXPECT_EQ(archive->strokeCount(filterOf(from, to)), 10);
    const std::string job = all[0].job;
    const auto count = [&](const auto& keep) { return std::count_if(all.begin(), all.end(), keep); };
    EXPECT_EQ(archive->strokeCount(filterOf({}, {}, job)), count([&](const StrokeSummary& s) { return s.job == job; }));
    EXPECT_EQ(archive->strokeCount(filterOf({}, {}, "NO SUCH JOB")), 0);
    EXPECT_EQ(archive->strokeCount(filterOf({}, {}, {}, "SETUP")),
              count([](const StrokeSummary& s) { return s.mode == "SETUP"; }));

    // Pages in time order follow on from each other, as the summary orders them.
    const std::vector<ArchivedRow> firstPage = archive->rows({}, RowOrder::Time, false, 20);
    const std::vector<ArchivedRow> nextPage = archive->rows({}, RowOrder::Time, false, 20, 20);
    ASSERT_EQ(firstPage.size(), 20u);
    ASSERT_EQ(nextPage.size(), 20u);
    for (std::size_t i = 0; i < 20; ++i) {
        EXPECT_EQ(firstPage[i].path, all[i].path);
        EXPECT_EQ(nextPage[i].path, all[20 + i].path);
        EXPECT_EQ(firstPage[i].timestamp, all[i].timestamp);
        EXPECT_EQ(firstPage[i].job, all[i].job);
        EXPECT_EQ(firstPage[i].status[1], std::string(limitStatusText(all[i].channels[1].status)));
    }
    // By a peak, highest first.
    const std::vector<ArchivedRow> byPeak = archive->rows({}, RowOrder::Peak3, true, 50);
    ASSERT_EQ(byPeak.size(), 50u);
    for (std::size_t i = 1; i < byPeak.size(); ++i)
        EXPECT_GE(*byPeak[i - 1].peaks[2], *byPeak[i].peaks[2]);
    const auto highest = std::max_element(
        all.begin(), all.end(), [](const auto& a, const auto& b) { return a.channels[2].peak < b.channels[2].peak; });
    EXPECT_FLOAT_EQ(static_cast<float>(*byPeak[0].peaks[2]), highest->channels[2].peak);

    // Ten buckets over the strokes' time: every stroke in one, each bucket's
    // extremes those of its strokes.
    const std::int64_t first = *all.front().timestamp;
    const std::int64_t last = *all.back().timestamp;
    const std::vector<EnvelopeBucket> buckets = archive->envelope({}, EnvelopeAxis::Time, first, last, 10);
    std::int64_t strokes = 0;
    for (const EnvelopeBucket& b : buckets) {
        strokes += b.strokes;
        float low = 1e30f;
        float high = -1e30f;
        double sum = 0;
        int n = 0;
        for (const StrokeSummary& s : all) {
            if ((*s.timestamp - first) * 10 / (last - first + 1) == b.bucket) {
                low = std::min(low, s.channels[0].peak);
                high = std::max(high, s.channels[0].peak);
                sum += s.channels[0].peak;
                ++n;
            }
        }
        EXPECT_NEAR(*b.mean[0], sum / n, 1e-4) << b.bucket;
        EXPECT_FLOAT_EQ(static_cast<float>(*b.low[0]), low) << b.bucket;
        EXPECT_FLOAT_EQ(static_cast<float>(*b.high[0]), high) << b.bucket;
    }
    EXPECT_EQ(strokes, 50);
    EXPECT_EQ(archive->envelope(filterOf({}, {}, job), EnvelopeAxis::StrokeCount, 0, 1'000'000'000, 4).size() > 0,
              true);

    const std::optional<SignatureRecord> one = archive->record(firstPage[3].id);
    ASSERT_TRUE(one.has_value());
    EXPECT_TRUE(bytesOf(*one) == readWholeFile(firstPage[3].path));
    EXPECT_FALSE(archive->record(-1).has_value());
}

// A chart of days or years draws from each hour's figures, summed up as the
// strokes were taken in; they must say what the strokes say.
TEST_P(ArchiveTest, AChartOfDaysDrawsFromTheHoursAsTheStrokesWouldDrawIt)
{
    std::vector<std::string> paths;
    std::vector<StrokeSummary> strokes;
    for (std::uint32_t i = 0; i < 48; ++i) {
        SignatureRecord r = makeTrendSignature(i, 100);
        char time[16];
        std::snprintf(time, sizeof time, "%02u:%02u:00", i / 2, (i % 2) * 30); // two an hour over a day
        r.setDateText("03/02/2026");
        r.setTimeText(time);
        r.setJobName(i % 3 == 0 ? "DIE 7" : "DIE 9");
        r.setPeak(1, 50.0f + static_cast<float>((i * 37) % 23));
        paths.push_back(m_files.file("H" + std::to_string(5000 + i)));
        writeRecord(paths.back(), r);
        strokes.push_back(summariseStroke(r, paths.back()));
    }
    auto archive = open();
    takeInFiles(*archive, paths, {});
    const std::int64_t day = *strokes.front().timestamp;
    for (const std::string& job : {std::string(), std::string("DIE 7")}) {
        // Four columns of six hours.
        const std::vector<EnvelopeBucket> buckets =
            archive->envelope(filterOf({}, {}, job), EnvelopeAxis::Time, day, day + 86399, 4);
        ASSERT_EQ(buckets.size(), 4u) << job;
        for (const EnvelopeBucket& b : buckets) {
            std::int64_t count = 0;
            float low = 1e30f;
            float high = -1e30f;
            double sum = 0;
            for (const StrokeSummary& s : strokes) {
                if ((*s.timestamp - day) / 21600 != b.bucket || (!job.empty() && s.job != job))
                    continue;
                ++count;
                low = std::min(low, s.channels[1].peak);
                high = std::max(high, s.channels[1].peak);
                sum += s.channels[1].peak;
            }
            EXPECT_EQ(b.strokes, count) << job << " " << b.bucket;
            EXPECT_NEAR(*b.mean[1], sum / static_cast<double>(count), 1e-9) << job << " " << b.bucket;
            EXPECT_FLOAT_EQ(static_cast<float>(*b.low[1]), low) << job << " " << b.bucket;
            EXPECT_FLOAT_EQ(static_cast<float>(*b.high[1]), high) << job << " " << b.bucket;
        }
    }
    // Read again (touched), nothing counts twice.
    const timespec times[2] = {{0, UTIME_NOW}, {0, UTIME_NOW}};
    for (const std::string& path : paths)
        ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
    EXPECT_EQ(takeInFiles(*archive, paths, {}).known, 48u);
    std::int64_t total = 0;
    for (const EnvelopeBucket& b : archive->envelope({}, EnvelopeAxis::Time, day, day + 86399, 4))
        total += b.strokes;
    EXPECT_EQ(total, 48);
}

namespace {

// Strokes every quarter of an hour over two days, two jobs taking turns, a
// few out of their limits, some judged against a reference (channel 2 out
// now and then), one without a time: made straight for the archive.
std::vector<IncomingStroke> quarterHourStrokes(std::int64_t* day)
{
    std::vector<IncomingStroke> strokes;
    for (std::uint32_t i = 0; i < 193; ++i) {
        SignatureRecord r = makeTrendSignature(i, 200);
        char time[16];
        std::snprintf(time, sizeof time, "%02u:%02u:07", (i / 4) % 24, (i % 4) * 15);
        r.setDateText(i / 96 == 0 ? "03/02/2026" : "03/03/2026");
        r.setTimeText(time);
        if (i == 192)
            r.setDateText("");
        r.setJobName(i % 2 == 0 ? "DIE 7" : "DIE 9");
        r.setPeak(0, 40.0f + static_cast<float>((i * 37) % 29) * 0.5f);
        IncomingStroke& in = strokes.emplace_back();
        in.path = "/press/H" + std::to_string(1000 + i);
        in.stamp = {static_cast<std::int64_t>(i), 0};
        in.digest = recordDigest(r);
        in.packed = packRecord(r);
        in.summary = summariseStroke(r, in.path);
        if (i % 3 == 0) {
            ShapeVerdict shape;
            for (ChannelShape& channel : shape.channels)
                channel.envelope = EnvelopeStatus::Ok;
            if (i % 9 == 0)
                shape.channels[2].envelope = EnvelopeStatus::Out;
            in.summary.shape = shape;
        }
    }
    *day = *strokes.front().summary.timestamp;
    return strokes;
}

bool inFilter(const StrokeSummary& s, const ArchiveFilter& f)
{
    constexpr std::int64_t noTime = std::int64_t{1} << 62;
    const std::int64_t t = s.timestamp.value_or(noTime);
    return (!f.from || t >= *f.from) && (!f.to || t <= *f.to) && (f.job.empty() || s.job == f.job);
}

} // namespace

// The statistics strip's figures from each hour's, merged, and from the
// strokes of the hours a range cuts: the same as over the strokes themselves.
TEST_P(ArchiveTest, TheStatisticsOfAnyRangeAreThoseOfItsStrokes)
{
    std::int64_t day = 0;
    const std::vector<IncomingStroke> strokes = quarterHourStrokes(&day);
    auto archive = open();
    archive->addBatch(std::span(strokes).first(100));
    archive->addBatch(std::span(strokes).subspan(100)); // hours merged across batches
    const std::vector<ArchiveFilter> filters = {
        {},
        filterOf(day + 1234, day + 86400 + 5000), // cuts an hour at both ends
        filterOf(day + 3600, day + 4 * 3600 - 1), // whole hours only
        filterOf(day + 600, day + 1700, "DIE 9"), // inside one hour
        filterOf(day + 7 * 3600 + 1, {}),         // open at the end: the stroke without a time too
        filterOf({}, day + 86400 + 1, "DIE 7"),
    };
    for (const ArchiveFilter& filter : filters) {
        StatsAccumulator expected;
        std::int64_t count = 0;
        for (const IncomingStroke& in : strokes)
            if (inFilter(in.summary, filter)) {
                expected.add(in.summary);
                ++count;
            }
        const ArchiveFigures got = archive->figures(filter);
        const SetStats want = expected.result();
        const SetStats have = got.stats();
        const std::string what = std::to_string(filter.from.value_or(0) - day) + ".." +
                                 std::to_string(filter.to.value_or(0) - day) + " " + filter.job;
        EXPECT_EQ(got.strokes, count) << what;
        EXPECT_EQ(archive->strokeCount(filter), count) << what;
        for (std::size_t c = 0; c < 4; ++c) {
            EXPECT_EQ(have[c].count, want[c].count) << what << " channel " << c;
            EXPECT_NEAR(have[c].mean, want[c].mean, 1e-9) << what << " channel " << c;
            EXPECT_NEAR(have[c].stdDev, want[c].stdDev, 1e-9) << what << " channel " << c;
            EXPECT_EQ(have[c].min, want[c].min) << what << " channel " << c;
            EXPECT_EQ(have[c].max, want[c].max) << what << " channel " << c;
            EXPECT_EQ(have[c].above, want[c].above) << what << " channel " << c;
            EXPECT_EQ(have[c].below, want[c].below) << what << " channel " << c;
            EXPECT_EQ(have[c].envelopeOut, want[c].envelopeOut) << what << " channel " << c;
        }
    }
    EXPECT_GT(archive->figures({}).channels[2].out, 0);
    EXPECT_GT(archive->figures({}).channels[0].above + archive->figures({}).channels[0].below, 0);

    const ArchiveExtent extent = archive->extent(filterOf({}, {}, "DIE 9"));
    EXPECT_EQ(archive->strokeCount(filterOf({}, {}, "DIE 9")), 96);
    EXPECT_EQ(extent.firstTime, day + 15 * 60);
    EXPECT_EQ(extent.lastTime, day + 86400 + 23 * 3600 + 45 * 60);
    EXPECT_EQ(archive->jobs(), (std::vector<std::string>{"DIE 7", "DIE 9"}));
    EXPECT_EQ(archive->modes().size(), 1u);
    const std::int64_t last = archive->lastStrokeId();
    SignatureRecord one = makeTrendSignature(999, 1000);
    IncomingStroke more{"/press/H9", {1, 1}, recordDigest(one), packRecord(one), summariseStroke(one, "/press/H9")};
    archive->addBatch(std::span(&more, 1));
    EXPECT_GT(archive->lastStrokeId(), last);
}

// A batch is written many strokes to a statement: one record under two names,
// or one name read twice, must still be one stroke and one source each.
TEST_P(ArchiveTest, ABatchWithARecordTwiceOrANameTwiceKeepsEachOnce)
{
    std::vector<IncomingStroke> batch;
    const auto stroke = [](std::uint32_t index, const std::string& path, std::int64_t size) {
        const SignatureRecord r = makeTrendSignature(index, 1000);
        return IncomingStroke{path, {size, 0}, recordDigest(r), packRecord(r), summariseStroke(r, path)};
    };
    for (std::uint32_t i = 0; i < 150; ++i) // over two statements' worth
        batch.push_back(stroke(i, "/press/H" + std::to_string(i), 1));
    batch.push_back(stroke(3, "/press/copy of H3", 1)); // the same record again
    batch.push_back(stroke(500, "/press/H7", 2));       // H7 overwritten with a new stroke
    auto archive = open();
    EXPECT_EQ(archive->addBatch(batch), 151u);
    EXPECT_EQ(archive->strokeCount(), 151);
    EXPECT_EQ(archive->stampOf("/press/H7")->size, 2);
    EXPECT_EQ(archive->stampOf("/press/copy of H3")->size, 1);
    // Known now: nothing new, and every record comes back once.
    EXPECT_EQ(archive->addBatch(batch), 0u);
    EXPECT_EQ(recordsIn(*archive).size(), 151u);
    std::int64_t perHour = 0;
    for (const EnvelopeBucket& b : archive->envelope({}, EnvelopeAxis::Time, 0, std::int64_t{1} << 40, 1))
        perHour += b.strokes;
    EXPECT_EQ(perHour, archive->figures({}).strokes);
}

// An archive of the first version had no per-channel verdicts and no hourly
// statistics: opened, it is brought up to date, and its figures are right.
TEST_P(ArchiveTest, AnArchiveOfTheFirstVersionIsBroughtUpToDate)
{
    std::int64_t day = 0;
    std::vector<IncomingStroke> strokes = quarterHourStrokes(&day);
    for (IncomingStroke& in : strokes)
        in.summary.shape.reset();
    {
        auto archive = open();
        archive->addBatch(strokes);
    }
    runSql("ALTER TABLE strokes DROP COLUMN shape1; ALTER TABLE strokes DROP COLUMN shape2;"
           " ALTER TABLE strokes DROP COLUMN shape3; ALTER TABLE strokes DROP COLUMN shape4; DROP TABLE hours;"
           " CREATE TABLE hours (hour BIGINT NOT NULL, job TEXT NOT NULL, mode TEXT NOT NULL, strokes BIGINT NOT NULL,"
           " low1 DOUBLE PRECISION, high1 DOUBLE PRECISION, low2 DOUBLE PRECISION, high2 DOUBLE PRECISION,"
           " low3 DOUBLE PRECISION, high3 DOUBLE PRECISION, low4 DOUBLE PRECISION, high4 DOUBLE PRECISION,"
           " PRIMARY KEY (hour, job, mode)); DROP TABLE events;"
           " UPDATE archive_meta SET value = '1' WHERE name = 'schema_version'");
    auto archive = open();
    StatsAccumulator expected;
    for (const IncomingStroke& in : strokes)
        expected.add(in.summary);
    const SetStats have = archive->figures({}).stats();
    for (std::size_t c = 0; c < 4; ++c) {
        EXPECT_EQ(have[c].count, expected.result()[c].count);
        EXPECT_NEAR(have[c].stdDev, expected.result()[c].stdDev, 1e-9);
        EXPECT_EQ(have[c].above, expected.result()[c].above);
    }
    EXPECT_EQ(archive->envelope({}, EnvelopeAxis::Time, day, day + 2 * 86400 - 1, 2).size(), 2u);
    // Taken in after: the new columns are written.
    SignatureRecord one = makeTrendSignature(999, 1000);
    IncomingStroke more{"/press/H9", {1, 1}, recordDigest(one), packRecord(one), summariseStroke(one, "/press/H9")};
    EXPECT_EQ(archive->addBatch(std::span(&more, 1)), 1u);
    archive.reset();
    EXPECT_EQ(open()->strokeCount(), 194);
}

// Events marked on the strokes are kept with their notes, in time order; an
// archive of the second version gains their table when opened.
TEST_P(ArchiveTest, EventsAreKeptAndAnArchiveOfTheSecondVersionGainsThem)
{
    open();
    runSql("DROP TABLE events; UPDATE archive_meta SET value = '2' WHERE name = 'schema_version'");
    {
        auto archive = open();
        EXPECT_TRUE(archive->events().empty());
        archive->addEvent({1767229200, std::nullopt, "Sharpened"});
        archive->addEvent({1767225600, 15001, "Die change, tool \"7\"; =1+1"});
    }
    const std::vector<ChartEvent> events = open()->events();
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0], (ChartEvent{1767225600, 15001, "Die change, tool \"7\"; =1+1"}));
    EXPECT_EQ(events[1], (ChartEvent{1767229200, std::nullopt, "Sharpened"}));
}

TEST_P(ArchiveTest, ARunKilledWhileTakingInLeavesWholeBatchesAndTheNextRunCompletesIt)
{
    const std::vector<std::string> paths = makeFiles(60);
    open(); // made before, as a collector's archive is
    const int died = inChild([&] {
        auto archive = StrokeArchive::open(m_address);
        std::size_t seen = 0;
        TakeInOptions options;
        options.batchSize = 10;
        // Killed in the middle of the fourth batch, between two files.
        options.judge = [&seen](const SignatureRecord&, StrokeSummary&) {
            if (++seen == 35)
                ::raise(SIGKILL);
        };
        takeInFiles(*archive, paths, options);
        return 0;
    });
    ASSERT_EQ(died, -1);
    auto archive = open();
    // The batch written while the fourth was read may or may not have made it.
    const std::int64_t kept = archive->strokeCount();
    EXPECT_TRUE(kept == 20 || kept == 30) << kept;
    const TakeInTally rest = takeInFiles(*archive, paths, {});
    EXPECT_EQ(rest.added, static_cast<std::size_t>(60 - kept));
    EXPECT_EQ(rest.unchanged, static_cast<std::size_t>(kept));
    EXPECT_EQ(archive->strokeCount(), 60);
    std::vector<std::string> records = recordsIn(*archive);
    std::sort(records.begin(), records.end());
    EXPECT_EQ(std::adjacent_find(records.begin(), records.end()), records.end());
}

TEST_P(ArchiveTest, LinksAndWhatIsNoSignatureAreNotTakenIn)
{
    const std::vector<std::string> paths = makeFiles(2);
    ASSERT_EQ(::symlink(paths[0].c_str(), m_files.file("H0100").c_str()), 0);
    writeWholeFile(m_files.file("H0101"), "short");
    ::mkdir(m_files.file("H0102").c_str(), 0755);
    auto archive = open();
    const TakeInTally tally =
        takeInFiles(*archive, {paths[1], m_files.file("H0100"), m_files.file("H0101"), m_files.file("H0102")}, {});
    EXPECT_EQ(tally.added, 1u);
    ASSERT_EQ(tally.unreadable.size(), 3u);
    EXPECT_NE(tally.unreadable[0].second.find("link"), std::string::npos);
}

TEST_P(ArchiveTest, ADatabaseThatIsNoArchiveOrIsNewerIsRefusedAndLeftAsItIs)
{
    {
        auto archive = open();
    }
    // A newer program's archive.
    runSql("UPDATE archive_meta SET value = '99' WHERE name = 'schema_version'");
    try {
        open();
        FAIL() << "a newer archive was opened";
    } catch (const ArchiveError& e) {
        EXPECT_NE(std::string(e.what()).find("newer version"), std::string::npos) << e.what();
    }
}

INSTANTIATE_TEST_SUITE_P(Engines, ArchiveTest, ::testing::Values(SqlEngine::Sqlite, SqlEngine::Postgres),
                         [](const auto& info) { return info.param == SqlEngine::Sqlite ? "Sqlite" : "Postgres"; });

// What only a file has: what it refuses, and who may read it.
TEST(ArchiveFile, AFileThatIsNoArchiveIsRefusedUntouched)
{
    TempDir dir;
    const std::string foreign = dir.file("notes.db");
    ASSERT_EQ(std::system(("sqlite3 '" + foreign + "' 'CREATE TABLE notes (t TEXT)'").c_str()), 0);
    const std::string before = readWholeFile(foreign);
    EXPECT_THROW(StrokeArchive::open(foreign), ArchiveError);
    EXPECT_EQ(readWholeFile(foreign), before);

    const std::string garbage = dir.file("garbage");
    writeWholeFile(garbage, std::string(4096, 'x'));
    try {
        StrokeArchive::open(garbage);
        FAIL();
    } catch (const ArchiveError& e) {
        EXPECT_NE(std::string(e.what()).find("is not a stroke archive"), std::string::npos) << e.what();
    }
    EXPECT_EQ(readWholeFile(garbage), std::string(4096, 'x'));
}

TEST(ArchiveFile, ALinkAtTheArchivesNameIsNotFollowed)
{
    TempDir dir;
    const std::string victim = dir.file("empty-file-of-another");
    writeWholeFile(victim, "");
    ASSERT_EQ(::symlink(victim.c_str(), dir.file("strokes.qdarchive").c_str()), 0);
    try {
        StrokeArchive::open(dir.file("strokes.qdarchive"));
        ADD_FAILURE() << "a link was followed";
    } catch (const ArchiveError& e) {
        EXPECT_NE(std::string(e.what()).find("symbolic link"), std::string::npos) << e.what();
    }
    EXPECT_EQ(readWholeFile(victim), ""); // an empty file would have taken the schema
}

TEST(ArchiveFile, OthersReadTheArchiveOnlyWhenTheUmaskLetsThem)
{
    for (const mode_t mask : {mode_t{077}, mode_t{022}}) {
        TempDir dir;
        const mode_t old = ::umask(mask);
        {
            auto archive = StrokeArchive::open(dir.file("a.qdarchive"));
        }
        ::umask(old);
        struct stat st = {};
        ASSERT_EQ(::stat(dir.file("a.qdarchive").c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, 0644 & ~mask) << std::oct << mask;
    }
}

TEST(ArchiveRecords, PackedRecordsComeBackWholeAndDamageIsTold)
{
    const SignatureRecord record = makeTrendSignature(3, 100);
    const std::string packed = packRecord(record);
    EXPECT_LT(packed.size(), SignatureRecord::Size * 6 / 10);
    SignatureRecord back;
    ASSERT_TRUE(unpackRecord(packed, back));
    EXPECT_EQ(bytesOf(back), bytesOf(record));
    std::string damaged = packed;
    damaged[damaged.size() / 2] ^= 0x20;
    EXPECT_FALSE(unpackRecord(damaged, back));
    EXPECT_FALSE(unpackRecord(packed.substr(0, packed.size() - 1), back));
    EXPECT_EQ(recordDigest(record), recordDigest(back));
    EXPECT_NE(recordDigest(record), recordDigest(makeTrendSignature(4, 100)));
}

TEST(ArchiveAddress, APasswordIsNeverShown)
{
    EXPECT_EQ(shownArchiveAddress("postgresql://press:s3cret@db.plant/strokes"), "postgresql://press@db.plant/strokes");
    EXPECT_EQ(shownArchiveAddress("postgres://press:s3cret@db.plant:5433/strokes?sslmode=require"),
              "postgres://press@db.plant:5433/strokes?sslmode=require");
    EXPECT_EQ(shownArchiveAddress("postgresql://db.plant/strokes?user=press&password=s3cret&sslmode=require"),
              "postgresql://db.plant/strokes?user=press&sslmode=require");
    EXPECT_EQ(shownArchiveAddress("postgresql://db.plant/strokes?password=s3cret"), "postgresql://db.plant/strokes");
    EXPECT_EQ(shownArchiveAddress("/home/q/strokes.qdarchive"), "/home/q/strokes.qdarchive");
    try {
        StrokeArchive::open("postgresql://press:s3cret@/nodb?host=/nonexistent-socket-dir");
        FAIL();
    } catch (const ArchiveError& e) {
        EXPECT_EQ(std::string(e.what()).find("s3cret"), std::string::npos) << e.what();
    }
}
