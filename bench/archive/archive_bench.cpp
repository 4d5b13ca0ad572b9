// The stroke archive at a year of one press line: builds N strokes (default
// 3,000,000, 12,000 a working day for a year) into an archive once and keeps
// it, then times the questions the Trend window asks of it. The records share
// 1,000 curves to save time; their fields (time, stroke count, job, peaks)
// are each stroke's own.
//
//   archive_bench [--strokes N] [--reps R] [--address ADDRESS] [--workdir DIR]
//
// ADDRESS defaults to DIR/strokes-N.qdarchive; a postgresql:// address times a
// server's database the same way (built there when it holds fewer strokes).
#include "TrendFiles.h"
#include "analysis/RecordedTime.h"
#include "archive/RecordPacking.h"
#include "archive/StrokeArchive.h"
#include "samplegen/SampleSignature.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <sys/resource.h>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double secondsOf(const std::function<void()>& run, int reps)
{
    std::vector<double> times;
    for (int i = 0; i < reps; ++i) {
        const auto start = Clock::now();
        run();
        times.push_back(std::chrono::duration<double>(Clock::now() - start).count());
    }
    return medianOf(std::move(times));
}

long residentKiB()
{
    return static_cast<long>(residentBytes() / 1024);
}

// A small deterministic noise in [-1, 1) for stroke i and channel c.
double noise(std::uint32_t i, int c)
{
    std::uint32_t h = i * 2654435761u ^ (static_cast<std::uint32_t>(c) + 1) * 40503u;
    h ^= h >> 13;
    h *= 0x5bd1e995u;
    h ^= h >> 15;
    return static_cast<double>(h % 20000u) / 10000.0 - 1.0;
}

// Stroke i: one of the shared curves with fields of its own, as a line runs a
// year: 12,000 strokes a working day (06:00 to 22:00, one every 4.8 s),
// Monday to Friday from 2026-01-05, three dies taking turns every few days;
// each channel's peak at its die's level, rising as the die wears and back
// after its service every two weeks, with noise and a rare double hit.
SignatureRecord strokeAt(const std::vector<SignatureRecord>& curves, std::uint32_t i)
{
    constexpr std::uint32_t PerDay = 12000;
    SignatureRecord r = curves[i % curves.size()];
    const std::uint32_t workday = i / PerDay;
    const std::int64_t day = 20458 + workday + 2 * (workday / 5); // 2026-01-05, a Monday
    const std::int64_t t = day * 86400 + 6 * 3600 + std::int64_t{i % PerDay} * 24 / 5;
    // "YYYY-MM-DD HH:MM:SS" into the instrument's "MM/DD/YYYY" and "HH:MM:SS".
    const std::string when = recordedTimeText(t);
    const std::string date = when.substr(5, 2) + "/" + when.substr(8, 2) + "/" + when.substr(0, 4);
    const std::string time = when.substr(11, 8);
    r.setDateText(date);
    r.setTimeText(time);
    r.setStrokeCount(static_cast<std::int32_t>(100000 + i));
    static constexpr const char* Jobs[] = {"BRACKET-L 4412", "HINGE PLATE 7", "COVER 118"};
    static constexpr double Level[3][4] = {{82, 88, 85, 79}, {64, 70, 61, 67}, {95, 91, 99, 93}};
    const std::uint32_t job = (workday / 3) % 3;
    r.setJobName(Jobs[job]);
    const double wear = static_cast<double>(i % (10 * PerDay)) / (10.0 * PerDay); // serviced every two weeks
    const bool doubleHit = i % 2017 == 0;
    r.setToleranceInTons(false);
    for (int c = 0; c < 4; ++c) {
        const double peak = Level[job][c] + 6.0 * wear + 1.2 * noise(i, c) + (doubleHit ? 14.0 : 0.0);
        r.setPeak(c, static_cast<float>(peak));
        // The die's setting: its level with room for wear, 8 % either way.
        r.setTarget(c, static_cast<std::int16_t>(Level[job][c] + 3));
        r.setPlusTolerance(c, 8);
        r.setMinusTolerance(c, 8);
    }
    return r;
}

void build(StrokeArchive& archive, std::uint32_t have, std::uint32_t n)
{
    std::vector<SignatureRecord> curves;
    for (std::uint32_t k = 0; k < 1000; ++k)
        curves.push_back(makeTrendSignature(k, 1000));
    std::vector<IncomingStroke> batch;
    const auto start = Clock::now();
    for (std::uint32_t i = have; i < n; ++i) {
        const SignatureRecord r = strokeAt(curves, i);
        IncomingStroke& in = batch.emplace_back();
        in.path = "/press/line1/H" + std::to_string(i);
        in.stamp = {static_cast<std::int64_t>(SignatureRecord::Size), std::int64_t{i}};
        in.digest = recordDigest(r);
        in.packed = packRecord(r);
        in.summary = summariseStroke(r, in.path);
        if (batch.size() == 5000 || i + 1 == n) {
            archive.addBatch(batch);
            batch.clear();
            std::fprintf(stderr, "\r%u of %u strokes built", i + 1, n);
        }
    }
    std::fprintf(stderr, "\n%.0f strokes/s built\n",
                 (n - have) / std::chrono::duration<double>(Clock::now() - start).count());
}

} // namespace

int main(int argc, char** argv)
{
    std::uint32_t n = 3'000'000;
    int reps = 5;
    std::string address;
    std::string workdir = (std::filesystem::temp_directory_path() / "quorvex-bench").string();
    for (int i = 1; i + 1 < argc; i += 2) {
        if (!std::strcmp(argv[i], "--strokes"))
            n = static_cast<std::uint32_t>(std::strtoul(argv[i + 1], nullptr, 10));
        else if (!std::strcmp(argv[i], "--reps"))
            reps = std::atoi(argv[i + 1]);
        else if (!std::strcmp(argv[i], "--address"))
            address = argv[i + 1];
        else if (!std::strcmp(argv[i], "--workdir"))
            workdir = argv[i + 1];
    }
    std::filesystem::create_directories(workdir);
    if (address.empty())
        address = workdir + "/strokes-" + std::to_string(n) + ".qdarchive";

    std::unique_ptr<StrokeArchive> archive;
    const double opened = secondsOf([&] { archive = StrokeArchive::open(address); }, 1);
    const auto have = static_cast<std::uint32_t>(archive->strokeCount());
    if (have < n)
        build(*archive, have, n);
    const long baseKiB = residentKiB();

    std::printf("archive: %s, %u strokes\n", shownArchiveAddress(address).c_str(), n);
    if (std::filesystem::is_regular_file(address))
        std::printf("size per stroke, record included: %.0f bytes (%.1f %% of the %zu-byte record)\n",
                    static_cast<double>(std::filesystem::file_size(address)) / n,
                    100.0 * static_cast<double>(std::filesystem::file_size(address)) / n / SignatureRecord::Size,
                    SignatureRecord::Size);
    std::printf("open: %.3f s\n", opened);
    ArchiveFilter job;
    job.job = "HINGE PLATE 7";
    std::int64_t count = 0;
    double took = secondsOf([&] { count = archive->strokeCount(); }, reps);
    std::printf("count of every stroke: %.3f s (%lld)\n", took, static_cast<long long>(count));
    took = secondsOf([&] { count = archive->strokeCount(job); }, reps);
    std::printf("count of one job: %.3f s (%lld)\n", took, static_cast<long long>(count));
    std::vector<ArchivedRow> rows;
    std::printf("first 200 rows by time: %.4f s\n",
                secondsOf([&] { rows = archive->rows({}, RowOrder::Time, false, 200); }, reps));
    std::printf("last 200 rows by time: %.4f s\n",
                secondsOf([&] { rows = archive->rows({}, RowOrder::Time, true, 200); }, reps));
    std::printf("first 200 rows of one job by time: %.4f s\n",
                secondsOf([&] { rows = archive->rows(job, RowOrder::Time, false, 200); }, reps));
    std::printf("first 200 rows by Peak Ch1: %.3f s\n",
                secondsOf([&] { rows = archive->rows({}, RowOrder::Peak1, true, 200); }, reps));
    const ArchiveExtent extent = archive->extent({});
    const std::int64_t first = extent.firstTime.value_or(0);
    const std::int64_t last = extent.lastTime.value_or(0);
    std::vector<EnvelopeBucket> buckets;
    took = secondsOf([&] { buckets = archive->envelope({}, EnvelopeAxis::Time, first, last, 1000); }, reps);
    std::printf("envelope of every stroke in 1,000 columns: %.3f s (%zu columns)\n", took, buckets.size());
    std::printf("envelope of one job in 1,000 columns: %.3f s\n",
                secondsOf([&] { buckets = archive->envelope(job, EnvelopeAxis::Time, first, last, 1000); }, reps));
    std::printf(
        "envelope of the last week in 1,000 columns: %.4f s\n",
        secondsOf([&] { buckets = archive->envelope({}, EnvelopeAxis::Time, last - 7 * 86400, last, 1000); }, reps));
    took = secondsOf([&] { (void)archive->figures({}); }, reps);
    std::printf("statistics of every stroke: %.3f s\n", took);
    ArchiveFilter week;
    week.from = last - 7 * 86400 + 1;
    week.to = last;
    std::printf("statistics of the last week: %.3f s\n", secondsOf([&] { (void)archive->figures(week); }, reps));
    rusage usage = {};
    ::getrusage(RUSAGE_SELF, &usage);
    std::printf("resident memory after the questions: %ld KiB now (%ld KiB before them), peak %ld KiB\n", residentKiB(),
                baseKiB, usage.ru_maxrss);
    return 0;
}
