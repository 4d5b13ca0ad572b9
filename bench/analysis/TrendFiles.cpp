/*
 * Builds or reuses the benchmark's generated stroke files, and supplies the helpers the
 * production-run benchmarks share: resident memory, argument parsing, the median of rounds and the
 * raw-read floor. The stroke files are written across worker threads that claim indices from one
 * atomic counter. The count in the ".complete" marker is written only after every file has been
 * written, so a build that stops partway leaves no marker.
 */
#include "TrendFiles.h"

#include "common/WorkerThreads.h"
#include "samplegen/SampleSignature.h"
#include "signature/SignatureRecord.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <thread>
#include <unistd.h>

namespace fs = std::filesystem;

std::vector<std::string> trendStrokeFiles(const fs::path& dir, std::uint32_t count, bool faults)
{
    const fs::path marker = dir / ".complete";
    std::vector<std::string> paths;
    paths.reserve(count);
    char name[32];
    for (std::uint32_t i = 0; i < count; ++i) {
        // Names count up from one, so index 0 becomes H000001.
        std::snprintf(name, sizeof name, "H%06u", i + 1);
        paths.push_back((dir / name).string());
    }
    std::FILE* m = std::fopen(marker.c_str(), "r");
    unsigned made = 0;
    if (m) {
        if (std::fscanf(m, "%u", &made) != 1)
            made = 0;
        std::fclose(m);
    }
    // Only an exact match reuses the folder. A marker of 1000 when 2000 are asked for rebuilds all
    // 2000, and a missing or unreadable marker counts as 0.
    if (made == count)
        return paths;
    // Wiping the folder deletes the old marker too, so an interrupted build is started over on the
    // next run.
    fs::remove_all(dir);
    fs::create_directories(dir);
    std::printf("making %u files in %s ...\n", count, dir.c_str());
    std::fflush(stdout);
    std::atomic<std::uint32_t> next{0};
    runOnWorkerThreads(static_cast<int>(std::thread::hardware_concurrency()), [&] {
        for (std::uint32_t i; (i = next.fetch_add(1)) < count;) {
            const SignatureRecord r = makeTrendSignature(i, count, faults ? plantedFault(i) : StrokeFault::None);
            std::FILE* f = std::fopen(paths[i].c_str(), "wb");
            if (!f || std::fwrite(r.bytes.data(), 1, r.bytes.size(), f) != r.bytes.size() || std::fclose(f) != 0) {
                std::perror(paths[i].c_str());
                // Any failed open, write or close ends the process, before the marker can be
                // written.
                std::exit(1);
            }
        }
    });
    m = std::fopen(marker.c_str(), "w");
    std::fprintf(m, "%u\n", count);
    std::fclose(m);
    return paths;
}

std::size_t residentBytes()
{
    long pages = 0, resident = 0;
    std::FILE* f = std::fopen("/proc/self/statm", "r");
    if (f) {
        if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2)
            resident = 0;
        std::fclose(f);
    }
    // The second statm field is resident pages; it is 0 if the file can't be read.
    return static_cast<std::size_t>(resident) * static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
}

RunArgs readRunArgs(int argc, char** argv, const char* workName)
{
    RunArgs args;
    args.work = fs::temp_directory_path() / workName;
    for (int i = 1; i < argc; ++i) {
        // A flag takes a value only if one follows. Any other argument, including a trailing flag,
        // becomes exe, and the last one wins.
        if (!std::strcmp(argv[i], "--files") && i + 1 < argc)
            args.files = static_cast<std::uint32_t>(std::strtoul(argv[++i], nullptr, 10));
        else if (!std::strcmp(argv[i], "--reps") && i + 1 < argc)
            args.reps = std::max(1, std::atoi(argv[++i]));
        else if (!std::strcmp(argv[i], "--workdir") && i + 1 < argc)
            args.work = argv[++i];
        else
            args.exe = argv[i];
    }
    return args;
}

double medianOf(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    // With an even count this takes the upper middle: {1,2,3,4} gives 3.
    return values[values.size() / 2];
}

double rawReadFloor(const std::vector<std::string>& paths, int threads)
{
    std::atomic<std::size_t> next{0};
    std::atomic<std::size_t> bytes{0};
    const auto t0 = std::chrono::steady_clock::now();
    runOnWorkerThreads(threads, [&] {
        // Only the first FieldsSize bytes of each file are read. Files that fail to open are
        // skipped and show up as a byte shortfall below.
        std::vector<char> buffer(SignatureRecord::FieldsSize);
        std::size_t mine = 0;
        for (std::size_t i; (i = next.fetch_add(1)) < paths.size();) {
            const int fd = ::open(paths[i].c_str(), O_RDONLY | O_CLOEXEC);
            if (fd < 0)
                continue;
            const ssize_t n = ::read(fd, buffer.data(), buffer.size());
            mine += n > 0 ? static_cast<std::size_t>(n) : 0;
            ::close(fd);
        }
        // Each thread adds its total once rather than per file.
        bytes += mine;
    });
    const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    if (bytes != paths.size() * SignatureRecord::FieldsSize)
        std::fprintf(stderr, "floor read %zu bytes, expected %zu\n", bytes.load(),
                     paths.size() * SignatureRecord::FieldsSize);
    return s;
}
