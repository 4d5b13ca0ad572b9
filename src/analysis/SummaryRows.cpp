/*
 * Collects formatted summary rows and writes them sorted by timestamp, stroke count and path, with
 * bounded memory. add stores each path and row back to back in one arena string, indexed by an
 * Entry. When the arena plus the entries reach the memory limit, spill sorts the entries and
 * appends them as a run to an unnamed temporary file. writeTo must come last. Without runs it
 * sorts and writes the held rows. Otherwise it spills the remainder and merges every run through a
 * priority queue. The output goes to the sink in pieces of about a megabyte, after the header.
 */
#include "analysis/SummaryRows.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <queue>
#include <unistd.h>

namespace {

// Each output piece and each spill write is flushed at this size.
constexpr std::size_t PieceSize = std::size_t{1} << 20;
// Each run being merged reads ahead this much, so a merge holds about 256 KiB per run.
constexpr std::size_t RunBuffer = std::size_t{256} << 10;

// A row as a run stores it: the key, the sizes, then path and row.
struct StoredHead
{
    // The head is copied raw into and out of the run file. Its fields total 24 bytes, a multiple
    // of the 8-byte alignment, so the struct has no hidden padding.
    std::int64_t timestamp;
    std::int32_t strokeCount;
    std::uint32_t pathSize;
    std::uint32_t rowSize;
    std::uint8_t noTimestamp;
    std::uint8_t pad[3];
};

bool keyBefore(const SummaryRows::Key& a, std::string_view pathA, const SummaryRows::Key& b, std::string_view pathB)
{
    // As strokeOrderBefore: a missing timestamp after every present one,
    // then the stroke count, then the path.
    const auto ka = std::make_tuple(a.noTimestamp, a.noTimestamp ? 0 : a.timestamp, a.strokeCount);
    const auto kb = std::make_tuple(b.noTimestamp, b.noTimestamp ? 0 : b.timestamp, b.strokeCount);
    if (ka != kb)
        return ka < kb;
    return pathA < pathB;
}

IoResult writeAll(int fd, std::string_view data, std::uint64_t at)
{
    while (!data.empty()) {
        const ssize_t n = ::pwrite(fd, data.data(), data.size(), static_cast<off_t>(at));
        // An interrupted write is retried. A write of zero bytes is reported as EIO rather than
        // retried.
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return IoResult::failure(n < 0 ? errno : EIO);
        data.remove_prefix(static_cast<std::size_t>(n));
        at += static_cast<std::uint64_t>(n);
    }
    return IoResult::success();
}

// An unnamed file in dir, removed by the system however the process ends.
int unnamedFile(const std::string& dir, IoResult& why)
{
    const int fd = ::open(dir.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    if (fd >= 0)
        return fd;
    // This is used where O_TMPFILE fails. The file is unlinked right after creation, so it has no
    // name while the descriptor stays open.
    std::string name = dir + "/.qdrowsXXXXXX";
    // mkostemp replaces the XXXXXX in place, which is why the name is passed as writable data.
    const int named = ::mkostemp(name.data(), O_CLOEXEC);
    if (named < 0) {
        why = IoResult::failure(errno);
        return -1;
    }
    ::unlink(name.c_str());
    return named;
}

// One run read back in order, a buffer at a time.
class RunReader
{
public:
    RunReader(int fd, std::uint64_t begin, std::uint64_t end) : m_fd(fd), m_at(begin), m_end(end) {}

    // Reads the next row; false at the run's end or on a read error (in why).
    bool next(IoResult& why)
    {
        // m_at is the file offset of the next unread record and m_end is the end of the run.
        if (m_at >= m_end)
            return false;
        if (!fill(sizeof(StoredHead), why))
            return false;
        StoredHead head{};
        std::memcpy(&head, m_buffer.data() + m_pos, sizeof head);
        // The record's size is known only once its head is read, hence a second fill.
        const std::size_t size = sizeof head + head.pathSize + head.rowSize;
        if (!fill(size, why))
            return false;
        key = {head.timestamp, head.strokeCount, head.noTimestamp != 0};
        // path and row point into m_buffer and are valid only until the next call, which may shift
        // or reallocate the buffer.
        path = std::string_view(m_buffer).substr(m_pos + sizeof head, head.pathSize);
        row = std::string_view(m_buffer).substr(m_pos + sizeof head + head.pathSize, head.rowSize);
        m_pos += size;
        m_at += size;
        return true;
    }

    SummaryRows::Key key;
    std::string_view path;
    std::string_view row;

private:
    // Makes want bytes from m_at available at m_pos.
    bool fill(std::size_t want, IoResult& why)
    {
        if (m_buffer.size() - m_pos >= want)
            return true;
        // Consumed bytes are dropped so that the unread tail moves to the front before the read.
        m_buffer.erase(0, m_pos);
        m_pos = 0;
        const std::uint64_t fileAt = m_at + m_buffer.size();
        const std::size_t more = static_cast<std::size_t>(
            std::min<std::uint64_t>(std::max(RunBuffer, want) - m_buffer.size(), m_end - fileAt));
        const std::size_t had = m_buffer.size();
        m_buffer.resize(had + more);
        std::size_t got = 0;
        while (got < more) {
            const ssize_t n = ::pread(m_fd, m_buffer.data() + had + got, more - got, static_cast<off_t>(fileAt + got));
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0) {
                why = IoResult::failure(n < 0 ? errno : EIO);
                return false;
            }
            got += static_cast<std::size_t>(n);
        }
        return m_buffer.size() >= want;
    }

    int m_fd;
    std::uint64_t m_at;
    std::uint64_t m_end;
    std::string m_buffer;
    std::size_t m_pos = 0;
};

} // namespace

SummaryRows::SummaryRows(ColumnSet set, std::size_t memoryLimit, std::string spillDir)
    : m_set(set), m_limit(memoryLimit), m_spillDir(std::move(spillDir))
{
    // Reserved, not touched: the pages come as rows fill them, without the
    // copies of a growing string.
    m_arena.reserve(m_limit < (std::size_t{1} << 30) ? m_limit : 0);
    if (m_spillDir.empty()) {
        const char* tmp = std::getenv("TMPDIR");
        // An unset or empty TMPDIR falls back to /tmp.
        m_spillDir = tmp && *tmp ? tmp : "/tmp";
    }
}

SummaryRows::~SummaryRows()
{
    if (m_spillFd >= 0)
        ::close(m_spillFd);
}

std::string SummaryRows::rowText(const StrokeSummary& stroke, ColumnSet set)
{
    std::string row;
    row.reserve(512);
    appendSummaryRow(row, stroke, set);
    return row;
}

IoResult SummaryRows::add(const StrokeSummary& stroke, std::string_view row)
{
    Entry e;
    e.key = {stroke.timestamp.value_or(0), stroke.strokeCount, !stroke.timestamp.has_value()};
    e.pathSize = static_cast<std::uint32_t>(stroke.path.size());
    e.rowSize = static_cast<std::uint32_t>(row.size());
    e.offset = m_arena.size();
    // The arena holds the path and then the row at offset, so the row starts at offset + pathSize.
    m_arena.append(stroke.path).append(row);
    m_entries.push_back(e);
    // m_count counts every added row, whether it is held or spilled.
    ++m_count;
    // Entry bookkeeping counts towards the limit too. A failed spill's result is returned to the
    // caller.
    if (m_arena.size() + m_entries.size() * sizeof(Entry) >= m_limit)
        return spill();
    return IoResult::success();
}

void SummaryRows::sortHeld()
{
    // stable_sort keeps rows with the same key and path in the order they were added.
    std::stable_sort(m_entries.begin(), m_entries.end(),
                     [this](const Entry& a, const Entry& b) { return keyBefore(a.key, pathOf(a), b.key, pathOf(b)); });
}

IoResult SummaryRows::spill()
{
    // Nothing held means no run is added, not an empty one.
    if (m_entries.empty())
        return IoResult::success();
    // The file is opened at the first spill and shared by all runs. The destructor closes it.
    if (m_spillFd < 0) {
        IoResult why = IoResult::success();
        m_spillFd = unnamedFile(m_spillDir, why);
        if (m_spillFd < 0)
            return why;
    }
    sortHeld();
    // Each run is appended after the previous one, between its begin and end offsets.
    Run run{m_spillSize, m_spillSize};
    std::string buffer;
    for (const Entry& e : m_entries) {
        const StoredHead head{e.key.timestamp,
                              e.key.strokeCount,
                              e.pathSize,
                              e.rowSize,
                              static_cast<std::uint8_t>(e.key.noTimestamp),
                              {}};
        buffer.append(reinterpret_cast<const char*>(&head), sizeof head);
        buffer.append(m_arena, e.offset, std::size_t{e.pathSize} + e.rowSize);
        if (buffer.size() >= PieceSize) {
            if (IoResult w = writeAll(m_spillFd, buffer, run.end); !w)
                return w;
            run.end += buffer.size();
            buffer.clear();
        }
    }
    if (IoResult w = writeAll(m_spillFd, buffer, run.end); !w)
        return w;
    run.end += buffer.size();
    // m_spillSize and m_runs advance only after every write has succeeded; after a failure the
    // entries stay held.
    m_spillSize = run.end;
    m_runs.push_back(run);
    m_entries.clear();
    // The entries' memory is released, while the arena keeps its reserve.
    m_entries.shrink_to_fit();
    m_arena.clear(); // its reserve stays for the next run
    return IoResult::success();
}

IoResult SummaryRows::mergeRuns(std::string& piece, const std::function<IoResult(std::string_view)>& flush)
{
    std::vector<RunReader> readers;
    readers.reserve(m_runs.size());
    IoResult why = IoResult::success();
    // priority_queue puts on top the element that nothing else outranks. after(a, b) is true when
    // a's row comes after b's, so the earliest row is on top. Equal rows go to the lower run
    // index, and earlier runs hold rows added earlier, so add order is kept.
    const auto after = [&readers](std::size_t a, std::size_t b) {
        return keyBefore(readers[b].key, readers[b].path, readers[a].key, readers[a].path) ||
               (!keyBefore(readers[a].key, readers[a].path, readers[b].key, readers[b].path) && b < a);
    };
    std::priority_queue<std::size_t, std::vector<std::size_t>, decltype(after)> next(after);
    for (const Run& run : m_runs) {
        readers.emplace_back(m_spillFd, run.begin, run.end);
        // An empty run is simply skipped; a read error ends the merge.
        if (readers.back().next(why))
            next.push(readers.size() - 1);
        else if (!why)
            return why;
    }
    while (!next.empty()) {
        const std::size_t i = next.top();
        next.pop();
        // Only the row is written; the path served just for ordering.
        piece.append(readers[i].row);
        // The row is appended before next(), which invalidates the view.
        if (readers[i].next(why))
            next.push(i);
        else if (!why)
            return why;
        if (piece.size() >= PieceSize) {
            if (IoResult w = flush(piece); !w)
                return w;
        }
    }
    return IoResult::success();
}

IoResult SummaryRows::writeTo(const std::function<IoResult(std::string_view)>& sink, const std::atomic<bool>* stop)
{
    std::string piece;
    piece.reserve(PieceSize + 4096);
    appendSummaryHeader(piece, m_set);
    // stop is checked before each sink call and turns the write into a "stopped" failure. The text
    // is cleared even when the sink fails.
    const auto flush = [&](std::string& text) {
        if (stop && stop->load())
            return IoResult::failure("stopped");
        IoResult done = sink(text);
        text.clear();
        return done;
    };
    if (!m_runs.empty()) {
        // The rows still held become one more run, and all runs merge.
        if (IoResult spilled = spill(); !spilled)
            return spilled;
        // The merge's flush ignores its argument and flushes piece, the same string mergeRuns
        // appends to.
        if (IoResult merged = mergeRuns(piece, [&](std::string_view) { return flush(piece); }); !merged)
            return merged;
    } else {
        sortHeld();
        for (const Entry& e : m_entries) {
            // The path before the row in the arena is skipped.
            piece.append(m_arena, e.offset + e.pathSize, e.rowSize);
            if (piece.size() >= PieceSize) {
                if (IoResult w = flush(piece); !w)
                    return w;
            }
        }
    }
    // The header alone is written when there are no rows.
    return piece.empty() ? IoResult::success() : flush(piece);
}
