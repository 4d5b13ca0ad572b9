// Signature monitoring from the command line, as whole processes over a
// generated production run with shape faults planted in it (one stroke in
// 200): quorvex-convert --learn-reference over 1,000 good strokes, and
// --summary --reference over the whole run against the raw-read floor (open,
// read the first 9,704 bytes, close, on the same threads) and against a plain
// --summary, in rotating order; and in this process the reading, summarising
// and judging alone (what the threads of a summary do) against the same floor. Then what the summary found: the planted
// faults of the job the reference was learned from, and the clean strokes of
// that job it flagged. Prints figures; never fails on speed.
//
//   reference_bench [--files N] [--reps R] [--workdir DIR] QUORVEX_CONVERT
#include "TrendFiles.h"
#include "analysis/SummaryScan.h"
#include "common/WorkerThreads.h"
#include "monitor/ReferenceFile.h"
#include "samplegen/SampleSignature.h"
#include "signature/SignatureRecord.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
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

// Runs exe with args as a whole process, its output thrown away; seconds.
double run(const std::string& exe, const std::vector<std::string>& args)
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
        std::fprintf(stderr, "%s %s ... ended with status %d\n", exe.c_str(), args.front().c_str(), status);
    return s;
}

// Reading, summarising and judging every file on the summary's threads, the
// summaries dropped: the part of a summary that runs per file.
double judgeInProcess(const std::vector<std::string>& paths, int threads,
                      const std::shared_ptr<const Reference>& reference)
{
    SummaryScanOptions options;
    options.jobs = threads;
    options.judge = judgeAgainst(reference);
    std::size_t out = 0;
    options.onFile = [&out](std::size_t, ScannedFile& file) {
        out += file.summary && file.summary->shape && file.summary->shape->overall() == EnvelopeStatus::Out;
    };
    const auto t0 = std::chrono::steady_clock::now();
    summariseFiles(paths, options);
    const double s = seconds(t0);
    if (out == 0)
        std::fprintf(stderr, "no stroke judged OUT\n");
    return s;
}

// The stroke index of a summary row's file ("H000138" is stroke 137).
std::uint32_t strokeOf(const std::string& file)
{
    return static_cast<std::uint32_t>(std::strtoul(file.c_str() + file.rfind('H') + 1, nullptr, 10) - 1);
}

} // namespace

int main(int argc, char** argv)
{
    const RunArgs args = readRunArgs(argc, argv, "quorvex-reference-bench");
    const std::uint32_t files = args.files;
    const int reps = args.reps;
    const fs::path work = args.work;
    const std::string& exe = args.exe;
    if (exe.empty()) {
        std::fprintf(stderr, "usage: %s [--files N] [--reps R] [--workdir DIR] QUORVEX_CONVERT\n", argv[0]);
        return 2;
    }
    const int threads = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    const fs::path dir = work / "strokes-with-faults";
    const std::vector<std::string> paths = trendStrokeFiles(dir, files, true);
    // A thousand good strokes of the first job (runs of a thousand strokes,
    // the two jobs in turn), as a quality engineer picks them.
    std::vector<std::string> good;
    for (std::uint32_t i = 0; i < files && good.size() < 1000; ++i)
        if ((i / 1000) % 2 == 0 && plantedFault(i) == StrokeFault::None)
            good.push_back(paths[i]);
    const std::string ref = (work / "reference.csv").string();
    const std::string summary = (work / "summary.csv").string();
    std::vector<std::string> learnArgs{"--learn-reference", ref};
    learnArgs.insert(learnArgs.end(), good.begin(), good.end());

    rawReadFloor(paths, threads); // the page cache warm for every round
    run(exe, learnArgs);
    const ReferenceLoad reference = loadReference(ref);
    if (!reference.reference) {
        std::fprintf(stderr, "%s: %s\n", ref.c_str(), reference.error.c_str());
        return 1;
    }
    const auto shared = std::make_shared<const Reference>(*reference.reference);
    std::vector<double> learnS, floorS, judgedS, plainS, inProcessS;
    for (int r = 0; r < reps; ++r) {
        learnS.push_back(run(exe, learnArgs));
        for (int k = 0; k < 4; ++k) {
            switch ((r + k) % 4) {
            case 3:
                inProcessS.push_back(judgeInProcess(paths, threads, shared));
                break;
            case 0:
                floorS.push_back(rawReadFloor(paths, threads));
                break;
            case 1:
                judgedS.push_back(
                    run(exe, {"--summary", summary, "--reference", ref, "--watch", dir.string(), "--once"}));
                break;
            case 2:
                plainS.push_back(run(exe, {"--summary", summary + ".plain", "--watch", dir.string(), "--once"}));
                break;
            }
        }
    }
    const double floor = medianOf(floorS), judged = medianOf(judgedS), plain = medianOf(plainS);
    std::printf("%u files (a shape fault in one of 200), %d threads, %d rounds (median)\n", files, threads, reps);
    std::printf("  quorvex-convert --learn-reference, %zu files (whole process): %.3f s\n", good.size(),
                medianOf(learnS));
    std::printf("  raw-read floor (open, read %zu bytes, close):       %8.0f files/s\n", SignatureRecord::FieldsSize,
                files / floor);
    std::printf("  --summary --reference (whole process):              %8.0f files/s  = %.2f of the floor\n",
                files / judged, floor / judged);
    std::printf("  --summary without a reference (whole process):      %8.0f files/s  = %.2f of the floor\n",
                files / plain, floor / plain);
    const double inProcess = medianOf(inProcessS);
    std::printf("  read, summarise and judge (in this process):        %8.0f files/s  = %.2f of the floor\n",
                files / inProcess, floor / inProcess);

    // What the last summary found, in the job the reference was learned from.
    std::ifstream in(summary);
    std::string line;
    std::getline(in, line);
    std::vector<std::string> names;
    {
        std::stringstream header(line);
        for (std::string f; std::getline(header, f, ',');)
            names.push_back(f);
    }
    const auto envelope = std::find(names.begin(), names.end(), "Envelope") - names.begin();
    std::vector<std::size_t> status;
    for (int c = 1; c <= 4; ++c)
        status.push_back(static_cast<std::size_t>(
            std::find(names.begin(), names.end(), "Status Ch" + std::to_string(c)) - names.begin()));
    std::size_t planted = 0, found = 0, clean = 0, flagged = 0, peaksOk = 0;
    while (std::getline(in, line)) {
        std::vector<std::string> fields;
        std::stringstream row(line);
        for (std::string f; std::getline(row, f, ',');)
            fields.push_back(f);
        const std::uint32_t i = strokeOf(fields[0]);
        if ((i / 1000) % 2 != 0)
            continue;
        const bool out = fields[static_cast<std::size_t>(envelope)] == "OUT";
        if (plantedFault(i) != StrokeFault::None) {
            ++planted;
            found += out;
        } else {
            ++clean;
            flagged += out;
            // A stroke flagged although every peak is in its limits: the
            // generator plants no fault there, so this is a false alarm.
            peaksOk += out && std::all_of(status.begin(), status.end(),
                                          [&](std::size_t at) { return fields[at] != "HIGH" && fields[at] != "LOW"; });
        }
    }
    std::printf("  found %zu of %zu planted faults; flagged %zu of %zu other strokes of the job, %zu of them with "
                "every peak in its limits (the generator puts one stroke in a hundred out of its limits)\n",
                found, planted, flagged, clean, peaksOk);
    return 0;
}
