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

namespace {

// One run of taking in: files are found on this thread, a batch at a time is
// read on others while the batch before is written from this one.
class TakeInRun
{
public:
    TakeInRun(StrokeArchive& archive, const TakeInOptions& options)
        : m_archive(archive), m_options(options), m_batchSize(std::max<std::size_t>(options.batchSize, 1))
    {
        m_collecting.reserve(m_batchSize);
    }
    TakeInRun(const TakeInRun&) = delete;
    TakeInRun& operator=(const TakeInRun&) = delete;
    ~TakeInRun()
    {
        // The reading thread uses what this run holds: it ends first.
        if (m_reading.valid())
            m_reading.wait();
    }

    // A file given: noted when it cannot be, or need not be, read; else
    // collected for the next batch.
    void consider(const std::string& given)
    {
        std::string path = absolutePath(given);
        struct stat st = {};
        if (::lstat(path.c_str(), &st) != 0) {
            m_tally.unreadable.emplace_back(given, std::strerror(errno));
            return;
        }
        if (!S_ISREG(st.st_mode)) {
            m_tally.unreadable.emplace_back(given, S_ISLNK(st.st_mode) ? "a symbolic link, not followed"
                                                                       : "not a regular file");
            return;
        }
        // Stamped before it is read: a file that changes in between is read
        // again next time, never skipped with a stroke missed.
        const SourceStamp stamp{static_cast<std::int64_t>(st.st_size),
                                static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1'000'000'000 + st.st_mtim.tv_nsec};
        if (m_archive.stampOf(path) == stamp) {
            ++m_tally.unchanged;
            return;
        }
        m_collecting.push_back({given, std::move(path), stamp, std::nullopt, {}});
        if (m_collecting.size() >= m_batchSize)
            nextBatch();
    }

    TakeInTally finish(bool stopped)
    {
        if (!m_collecting.empty())
            nextBatch();
        if (m_reading.valid()) {
            m_reading.get();
            write(m_inFlight);
        }
        m_tally.stopped = stopped;
        return std::move(m_tally);
    }

private:
    // The batch collected is read while the one read before is written.
    void nextBatch()
    {
        std::vector<Pending> read;
        if (m_reading.valid()) {
            m_reading.get();
            read.swap(m_inFlight);
        }
        m_inFlight.swap(m_collecting);
        m_reading = std::async(std::launch::async, [this] {
            std::atomic<std::size_t> next{0};
            const int threads = std::max(1, std::min<int>(m_options.jobs, static_cast<int>(m_inFlight.size())));
            runOnWorkerThreads(threads, [&] {
                SignatureRecord record;
                for (std::size_t i; (i = next.fetch_add(1)) < m_inFlight.size();)
                    readPending(m_inFlight[i], record, m_options.judge);
            });
        });
        write(read);
    }

    // A batch into the archive, in one transaction, in the order given.
    void write(std::vector<Pending>& read)
    {
        std::vector<IncomingStroke> batch;
        batch.reserve(read.size());
        for (Pending& p : read) {
            if (p.stroke)
                batch.push_back(std::move(*p.stroke));
            else
                m_tally.unreadable.emplace_back(p.given, p.problem);
        }
        read.clear();
        if (batch.empty())
            return;
        const std::size_t added = m_archive.addBatch(batch);
        m_tally.added += added;
        m_tally.known += batch.size() - added;
    }

    StrokeArchive& m_archive;
    const TakeInOptions& m_options;
    const std::size_t m_batchSize;
    TakeInTally m_tally;
    std::vector<Pending> m_collecting; // found, not yet read
    std::vector<Pending> m_inFlight;   // being read on other threads
    std::future<void> m_reading;
};

} // namespace

TakeInTally takeInFiles(StrokeArchive& archive, const std::vector<std::string>& paths, const TakeInOptions& options)
{
    TakeInRun run(archive, options);
    for (const std::string& given : paths) {
        if (options.stop && options.stop->load())
            return run.finish(true);
        run.consider(given);
    }
    return run.finish(false);
}
