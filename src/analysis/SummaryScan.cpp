/*
 * Reads signature files on several threads, turns each into a stroke summary and, when asked, a
 * CSV row, and counts the files read, failed or skipped. summariseFile handles one path with a
 * record its caller reuses. summariseFiles hands out path indices in batches through an atomic
 * counter and formats rows outside any lock. Under one mutex it then updates the tally and calls
 * onFile for each file of a batch. The same mutex also guards the report of fewer threads, so that
 * callback never runs at the same time as onFile.
 */
#include "analysis/SummaryScan.h"

#include "common/WorkerThreads.h"
#include "signature/SignatureFile.h"

#include <algorithm>
#include <array>
#include <mutex>

ScannedFile summariseFile(const std::string& path, SignatureRecord& record, FinalLink link, const StrokeJudge& judge)
{
    ScannedFile file;
    // Device and inode are copied even when the read fails, so a failed file still carries its
    // identity.
    const SignatureRead read = readSignatureFields(path, record, link);
    file.device = read.device;
    file.inode = read.inode;
    // On failure the file keeps the IO result and has no summary, which summariseFiles counts as
    // failed.
    if (!read) {
        file.io = read;
        return file;
    }
    file.summary = summariseStroke(record, path);
    // The judge is optional and sees both the raw record and the summary it may amend.
    if (judge)
        judge(record, *file.summary);
    return file;
}

ScanTally summariseFiles(const std::vector<std::string>& paths, const SummaryScanOptions& options)
{
    std::atomic<std::size_t> next{0};
    std::mutex handOver;
    ScanTally tally;

    // A thread reads a few files before it hands them over: taking the lock
    // for each file kept the threads waiting on each other.
    constexpr std::size_t Batch = ScanHandOverBatch;
    const auto worker = [&] {
        SignatureRecord record;
        std::array<ScannedFile, Batch> files;
        for (;;) {
            // Each fetch_add claims a disjoint block. With 10 paths and Batch 4 the blocks start
            // at 0, 4 and 8, and the next claim (12) ends the thread.
            const std::size_t first = next.fetch_add(Batch);
            if (first >= paths.size())
                return;
            // The last block may be short: at 8 of 10 paths, count is 2.
            const std::size_t count = std::min(Batch, paths.size() - first);
            for (std::size_t k = 0; k < count; ++k) {
                ScannedFile& file = files[k];
                // Stop is checked for each file. The rest of the batch is marked skipped, so every
                // index still reaches onFile.
                if (options.stop && options.stop->load()) {
                    file = ScannedFile{};
                    file.skipped = true;
                } else {
                    file = summariseFile(paths[first + k], record, options.links, options.judge);
                }
                if (options.rows && file.summary) {
                    file.row.reserve(640);
                    appendSummaryRow(file.row, *file.summary, *options.rows);
                }
            }
            // One lock for the whole batch. onFile gets its files in batch order, but batches from
            // different threads arrive in any order.
            std::lock_guard lock(handOver);
            for (std::size_t k = 0; k < count; ++k) {
                ScannedFile& file = files[k];
                if (file.skipped)
                    ++tally.skipped;
                else if (file.summary)
                    ++tally.read;
                else
                    ++tally.failed;
                if (options.onFile)
                    options.onFile(first + k, file);
            }
        }
    };
    // At least one thread and no more than there are paths: jobs 8 with 3 paths gives 3, and an
    // empty list gives 1.
    const int threads = std::clamp<int>(options.jobs, 1, static_cast<int>(std::max<std::size_t>(paths.size(), 1)));
    runOnWorkerThreads(threads, worker, [&](int started, int wanted, const std::string& why) {
        if (options.onFewerThreads) {
            std::lock_guard lock(handOver);
            options.onFewerThreads(started, wanted, why);
        }
    });
    return tally;
}
