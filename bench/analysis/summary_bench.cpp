// Reading and summarising a production run of signature files, held against
// the floor of just reading the part of each file a summary needs (open, read
// the first 9,704 bytes, close) on the same threads and on one, and
// quorvex-convert --summary (files named, and the folder) and --stats as whole
// processes against the same floors. Also the memory the
// kept summaries take per stroke. Prints figures; never fails on speed.
//
//   summary_bench [--files N] [--reps R] [--workdir DIR] [QUORVEX_CONVERT]
#include "TrendFiles.h"
#include "analysis/SummaryScan.h"
#include "analysis/SummaryTable.h"
#include "common/WorkerThreads.h"
#include "signature/SignatureRecord.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <malloc.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

double seconds(std::chrono::steady_clock::time_point since)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

// Reading and summarising, keeping the summaries as quorvex-convert does.
double summarise(const std::vector<std::string>& paths, int threads, std::vector<StrokeSummary>* keep = nullptr)
{
    std::vector<StrokeSummary> rows(paths.size());
    SummaryScanOptions options;
    options.jobs = threads;
    std::size_t failed = 0;
    options.onFile = [&](std::size_t index, ScannedFile& file) {
        if (file.summary)
            rows[index] = std::move(*file.summary);
        else
            ++failed;
    };
    const auto t0 = std::chrono::steady_clock::now();
    summariseFiles(paths, options);
    const double s = seconds(t0);
    if (failed)
        std::fprintf(stderr, "%zu files could not be summarised\n", failed);
    if (keep)
        *keep = std::move(rows);
    return s;
}

// quorvex-convert with args, as a whole process from fork to exit.
double runCommand(const std::string& exe, const std::vector<std::string>& args)
{
    std::vector<char*> argv{const_cast<char*>(exe.c_str())};
    for (const std::string& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    const auto t0 = std::chrono::steady_clock::now();
    const pid_t pid = ::fork();
    if (pid == 0) {
        const int null = ::open("/dev/null", O_WRONLY);
        ::dup2(null, STDOUT_FILENO);
        ::execv(exe.c_str(), argv.data());
        ::_exit(127);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    const double s = seconds(t0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        std::fprintf(stderr, "%s %s ended with status %d\n", exe.c_str(), args.front().c_str(), status);
    return s;
}

// Heap in use, over every thread's arena, blocks the allocator took by mmap
// included (a large vector is one).
std::size_t heapInUse()
{
    const struct mallinfo2 m = mallinfo2();
    return m.uordblks + m.hblkhd;
}

} // namespace

int main(int argc, char** argv)
{
    const RunArgs args = readRunArgs(argc, argv, "quorvex-summary-bench");
    const std::uint32_t files = args.files;
    const int reps = args.reps;
    const fs::path work = args.work;
    const std::string& exe = args.exe;
    const int threads = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    const fs::path dir = work / "strokes";
    const std::vector<std::string> paths = trendStrokeFiles(dir, files);

    // Warm the page cache once, so that every round reads from memory.
    rawReadFloor(paths, threads);

    const std::string out = (work / "summary.csv").string();
    std::vector<std::string> byName{"--summary", out};
    byName.insert(byName.end(), paths.begin(), paths.end());
    const std::vector<std::string> byFolder{"--summary", out, "--watch", dir.string(), "--once"};
    std::vector<std::string> statsByName{"--stats"};
    statsByName.insert(statsByName.end(), paths.begin(), paths.end());

    std::vector<double> floorS, floorOneS, summaryS, folderS, namedS, statsS;
    constexpr int Kinds = 6;
    for (int r = 0; r < reps; ++r) {
        // Rotating order: whatever else the machine does falls on each alike.
        for (int k = 0; k < Kinds; ++k) {
            switch ((r + k) % Kinds) {
            case 0:
                floorS.push_back(rawReadFloor(paths, threads));
                break;
            case 1:
                floorOneS.push_back(rawReadFloor(paths, 1));
                break;
            case 2:
                summaryS.push_back(summarise(paths, threads));
                break;
            case 3:
                if (!exe.empty())
                    folderS.push_back(runCommand(exe, byFolder));
                break;
            case 4:
                if (!exe.empty())
                    namedS.push_back(runCommand(exe, byName));
                break;
            default:
                if (!exe.empty())
                    statsS.push_back(runCommand(exe, statsByName));
                break;
            }
        }
    }
    const double floor = medianOf(floorS), floorOne = medianOf(floorOneS), summary = medianOf(summaryS);
    std::printf("%u files, %d threads, %d rounds (median)\n", files, threads, reps);
    std::printf("  raw-read floor (open, read %zu bytes, close): %8.0f files/s on %d threads, %8.0f on one\n",
                SignatureRecord::FieldsSize, files / floor, threads, files / floorOne);
    std::printf(
        "  read and summarise (in process):              %8.0f files/s  = %.2f of the floor on as many threads\n",
        files / summary, floor / summary);
    const auto process = [&](const char* what, const std::vector<double>& times) {
        if (times.empty())
            return;
        const double t = medianOf(times);
        std::printf("  %-45s %8.0f files/s  = %.2f of the one-thread floor, %.2f of the %d-thread floor\n", what,
                    files / t, floorOne / t, floor / t, threads);
    };
    process("quorvex-convert --summary OUT FILE...", namedS);
    process("quorvex-convert --summary OUT --watch DIR --once", folderS);
    process("quorvex-convert --stats FILE...", statsS);

    // Memory: the heap the kept summaries take, per stroke.
    malloc_trim(0);
    const std::size_t before = heapInUse();
    const std::size_t rssBefore = residentBytes();
    std::vector<StrokeSummary> kept;
    summarise(paths, threads, &kept);
    malloc_trim(0);
    const std::size_t after = heapInUse();
    const std::size_t rssAfter = residentBytes();
    std::printf("  summaries kept: heap %.0f bytes per stroke, resident memory %.0f bytes per stroke "
                "(sizeof(StrokeSummary) %zu)\n",
                double(after) / files - double(before) / files, double(rssAfter) / files - double(rssBefore) / files,
                sizeof(StrokeSummary));

    // Sorting the kept rows by a peak column, as a table does.
    const SummaryColumn& peak = summaryColumns()[8];
    std::vector<double> sortMs;
    for (int r = 0; r < reps; ++r) {
        std::vector<std::uint32_t> order(kept.size());
        for (std::uint32_t i = 0; i < order.size(); ++i)
            order[i] = i;
        const auto t0 = std::chrono::steady_clock::now();
        std::vector<double> key(kept.size());
        for (std::size_t i = 0; i < kept.size(); ++i)
            key[i] = columnNumber(kept[i], peak);
        std::stable_sort(order.begin(), order.end(), [&](std::uint32_t a, std::uint32_t b) { return key[a] < key[b]; });
        sortMs.push_back(seconds(t0) * 1000);
    }
    std::printf("  sort by \"%s\" (keys + stable sort of row numbers): %.1f ms\n", peak.name.c_str(), medianOf(sortMs));
    return 0;
}
