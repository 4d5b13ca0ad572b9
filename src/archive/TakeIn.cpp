#include "archive/TakeIn.h"

#include "archive/RecordPacking.h"
#include "common/WorkerThreads.h"
#include "signature/SignatureFile.h"

#include <algorithm>
#include <atomic>
#include <future>
#include <optional>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <sys/stat.h>

namespace {

std::string absolutePath(const std::string& path)
{
    if (!path.empty() && path.front() == '/')
        return path;
    std::error_code error;
    const std::filesystem::path absolute = std::filesystem::absolute(path, error);
    return error ? path : absolute.lexically_normal().string();
}

} // namespace

namespace {

// A file of a batch: what was found before it was read, and what reading it gave.
struct Pending
{
    std::string given;
    std::string path;
    SourceStamp stamp;
    std::optional<IncomingStroke> stroke;
    std::string problem;
};

// Reads, packs and sums up one file; the problem when it is no signature.
void readPending(Pending& p, SignatureRecord& record, const StrokeJudge& judge)
{
    const SignatureRead read = readSignature(p.path, record, FinalLink::Refuse);
    if (!read) {
        p.problem = read.reason;
        return;
    }
    IncomingStroke& in = p.stroke.emplace();
    in.path = p.path;
    in.stamp = p.stamp;
    in.digest = recordDigest(record);
    in.packed = packRecord(record);
    in.summary = summariseStroke(record, p.path);
    if (judge)
        judge(record, in.summary);
}

} // namespace

TakeInTally takeInFiles(StrokeArchive& archive, const std::vector<std::string>& paths, const TakeInOptions& options)
{
    TakeInTally tally;
    const std::size_t batchSize = std::max<std::size_t>(options.batchSize, 1);
    std::vector<Pending> collecting; // found, not yet read
    std::vector<Pending> inFlight;   // being read on other threads
    std::future<void> reading;
    collecting.reserve(batchSize);

    // A batch into the archive, in one transaction, in the order given.
    const auto write = [&](std::vector<Pending>& read) {
        std::vector<IncomingStroke> batch;
        batch.reserve(read.size());
        for (Pending& p : read) {
            if (p.stroke)
                batch.push_back(std::move(*p.stroke));
            else
                tally.unreadable.emplace_back(p.given, p.problem);
        }
        read.clear();
        if (batch.empty())
            return;
        const std::size_t added = archive.addBatch(batch);
        tally.added += added;
        tally.known += batch.size() - added;
    };
    // The batch collected is read while the one read before is written.
    const auto nextBatch = [&] {
        std::vector<Pending> read;
        if (reading.valid()) {
            reading.get();
            read.swap(inFlight);
        }
        inFlight.swap(collecting);
        reading = std::async(std::launch::async, [&inFlight, &options] {
            std::atomic<std::size_t> next{0};
            runOnWorkerThreads(std::max(1, std::min<int>(options.jobs, static_cast<int>(inFlight.size()))), [&] {
                SignatureRecord record;
                for (std::size_t i; (i = next.fetch_add(1)) < inFlight.size();)
                    readPending(inFlight[i], record, options.judge);
            });
        });
        write(read);
    };

    try {
        for (const std::string& given : paths) {
            if (options.stop && options.stop->load()) {
                tally.stopped = true;
                break;
            }
            const std::string path = absolutePath(given);
            struct stat st = {};
            if (::lstat(path.c_str(), &st) != 0) {
                tally.unreadable.emplace_back(given, std::strerror(errno));
                continue;
            }
            if (!S_ISREG(st.st_mode)) {
                tally.unreadable.emplace_back(given, S_ISLNK(st.st_mode) ? "a symbolic link, not followed"
                                                                         : "not a regular file");
                continue;
            }
            // Stamped before it is read: a file that changes in between is read
            // again next time, never skipped with a stroke missed.
            const SourceStamp stamp{static_cast<std::int64_t>(st.st_size),
                                    static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1'000'000'000 + st.st_mtim.tv_nsec};
            if (archive.stampOf(path) == stamp) {
                ++tally.unchanged;
                continue;
            }
            collecting.push_back({given, path, stamp, std::nullopt, {}});
            if (collecting.size() >= batchSize)
                nextBatch();
        }
        if (!collecting.empty())
            nextBatch();
        if (reading.valid()) {
            reading.get();
            write(inFlight);
        }
    } catch (...) {
        // The reading thread uses what this frame holds: it ends first.
        if (reading.valid())
            reading.wait();
        throw;
    }
    return tally;
}
