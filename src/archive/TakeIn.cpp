#include "archive/TakeIn.h"

#include "archive/RecordPacking.h"
#include "signature/SignatureFile.h"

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

TakeInTally takeInFiles(StrokeArchive& archive, const std::vector<std::string>& paths, const TakeInOptions& options)
{
    TakeInTally tally;
    std::vector<IncomingStroke> batch;
    batch.reserve(options.batchSize);
    SignatureRecord record;
    const auto flush = [&] {
        if (batch.empty())
            return;
        const std::size_t added = archive.addBatch(batch);
        tally.added += added;
        tally.known += batch.size() - added;
        batch.clear();
    };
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
            tally.unreadable.emplace_back(given,
                                          S_ISLNK(st.st_mode) ? "a symbolic link, not followed" : "not a regular file");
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
        const SignatureRead read = readSignature(path, record, FinalLink::Refuse);
        if (!read) {
            tally.unreadable.emplace_back(given, read.reason);
            continue;
        }
        IncomingStroke& in = batch.emplace_back();
        in.path = path;
        in.stamp = stamp;
        in.digest = recordDigest(record);
        in.packed = packRecord(record);
        in.summary = summariseStroke(record, path);
        if (options.judge)
            options.judge(record, in.summary);
        if (batch.size() >= options.batchSize)
            flush();
    }
    flush();
    return tally;
}
