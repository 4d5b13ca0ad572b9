#pragma once

#include "analysis/StrokeSummary.h"
#include "analysis/SummaryTable.h"
#include "common/IoResult.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

// The summary file's rows gathered one stroke at a time and handed out in the
// summary's order (strokeOrderBefore), in bounded memory: each row is kept as
// its text and sort key only, and once the rows held pass the memory limit
// they are sorted and moved to an unnamed temporary file as one run; writing
// merges the runs. A million strokes cost the limit, not a million summaries.
class SummaryRows
{
public:
    static constexpr std::size_t DefaultMemoryLimit = std::size_t{32} << 20;

    // spillDir holds the temporary file (never named, gone with the process);
    // empty takes $TMPDIR or /tmp.
    explicit SummaryRows(ColumnSet set, std::size_t memoryLimit = DefaultMemoryLimit, std::string spillDir = {});
    SummaryRows(const SummaryRows&) = delete;
    SummaryRows& operator=(const SummaryRows&) = delete;
    ~SummaryRows();

    // stroke's row as the summary writes it; safe on any thread.
    static std::string rowText(const StrokeSummary& stroke, ColumnSet set);
    // Keeps row (rowText of stroke) under stroke's place in the order. Fails
    // only when a run cannot be written to the temporary file.
    IoResult add(const StrokeSummary& stroke, std::string_view row);
    std::size_t size() const { return m_count; }
    ColumnSet columnSet() const { return m_set; }
    // How many runs went to the temporary file (for tests and benchmarks).
    std::size_t runs() const { return m_runs.size(); }

    // Hands the header and every row, in order, to sink in pieces of about a
    // megabyte. Ends early with the sink's failure, or with "stopped" once
    // stop is set (checked between pieces). The rows stay for another write.
    IoResult writeTo(const std::function<IoResult(std::string_view)>& sink, const std::atomic<bool>* stop = nullptr);

    struct Key
    {
        std::int64_t timestamp = 0;
        std::int32_t strokeCount = 0;
        bool noTimestamp = false;
    };

private:
    struct Entry
    {
        Key key;
        std::uint32_t pathSize = 0;
        std::uint32_t rowSize = 0;
        std::size_t offset = 0; // of the path, the row after it, in m_arena
    };
    struct Run
    {
        std::uint64_t begin = 0;
        std::uint64_t end = 0;
    };

    void sortHeld();
    IoResult spill();
    IoResult mergeRuns(std::string& piece, const std::function<IoResult(std::string_view)>& flush);
    std::string_view pathOf(const Entry& e) const { return std::string_view(m_arena).substr(e.offset, e.pathSize); }

    ColumnSet m_set;
    std::size_t m_limit;
    std::string m_spillDir;
    std::vector<Entry> m_entries;
    std::string m_arena;
    std::size_t m_count = 0;
    int m_spillFd = -1;
    std::uint64_t m_spillSize = 0;
    std::vector<Run> m_runs;
};
