#include "SummaryRun.h"

#include "ChartRun.h"
#include "ConvertRun.h"
#include "analysis/ChannelStats.h"
#include "analysis/StrokeChart.h"
#include "analysis/SummaryRows.h"
#include "analysis/SummaryScan.h"
#include "analysis/SummaryTable.h"
#include "common/CommandOutput.h"
#include "monitor/LearnFromFiles.h"
#include "monitor/ReferenceFile.h"
#include "signature/SignatureFile.h"
#include "signature/SignatureListing.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <optional>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace {

// A file read, by device and inode.
using FileId = std::pair<dev_t, ino_t>;

// The file at output, if there is one: the summary must not take the place of
// one of the files it sums up, or a signature under the summary's name would
// be lost to its own summary.
std::optional<FileId> fileAt(const std::string& output)
{
    struct stat out = {};
    if (output.empty() || ::lstat(output.c_str(), &out) != 0 || !S_ISREG(out.st_mode))
        return std::nullopt;
    return FileId{out.st_dev, out.st_ino};
}

// The inputs of a summary: paths named on the command line, or a folder's
// names, whose paths are made a chunk at a time so that a million files do
// not cost a million paths held at once.
class SummaryInputs
{
public:
    explicit SummaryInputs(const std::vector<std::string>& paths) : m_paths(&paths) {}
    SummaryInputs(std::string dir, const std::vector<std::string>& names) : m_dir(std::move(dir)), m_names(&names) {}

    std::size_t size() const { return m_paths ? m_paths->size() : m_names->size(); }
    std::string path(std::size_t i) const { return m_paths ? (*m_paths)[i] : m_dir + '/' + (*m_names)[i]; }
    // The paths from first on, at most count of them.
    std::vector<std::string> chunk(std::size_t first, std::size_t count) const
    {
        std::vector<std::string> paths;
        const std::size_t end = std::min(size(), first + count);
        paths.reserve(end - first);
        for (std::size_t i = first; i < end; ++i)
            paths.push_back(path(i));
        return paths;
    }

private:
    const std::vector<std::string>* m_paths = nullptr;
    std::string m_dir;
    const std::vector<std::string>* m_names = nullptr;
};

// The input whose file is at output, if any.
std::optional<std::string> inputAtOutput(const SummaryInputs& inputs, const std::vector<FileId>& read,
                                         const std::string& output)
{
    const std::optional<FileId> out = fileAt(output);
    if (!out)
        return std::nullopt;
    for (std::size_t i = 0; i < inputs.size(); ++i)
        if (read[i] == *out)
            return inputs.path(i);
    return std::nullopt;
}

// How the files of request are read: threads, links, the stop signals and,
// with a reference, each stroke's curves judged against it.
SummaryScanOptions scanOptions(const SummaryRequest& request)
{
    SummaryScanOptions options;
    options.jobs = request.jobs;
    options.links = request.links;
    options.stop = catchStopSignals();
    if (request.reference)
        options.judge = judgeAgainst(request.reference);
    options.onFewerThreads = [](int started, int wanted, const std::string& why) {
        std::fprintf(stderr, "%s: could start only %d of %d threads (%s); reading on %d\n", ConvertProgram, started,
                     wanted, why.c_str(), started);
    };
    return options;
}

// The statistics over the strokes in the order the inputs were given, however
// the threads hand them over, so that a run gives the same figures each time;
// only the strokes read out of turn wait here.
class StatsInInputOrder
{
public:
    void add(std::size_t index, std::optional<StrokeSummary> stroke)
    {
        m_waiting.emplace(index, std::move(stroke));
        for (auto it = m_waiting.begin(); it != m_waiting.end() && it->first == m_next; it = m_waiting.erase(it)) {
            if (it->second)
                m_stats.add(*it->second);
            ++m_next;
        }
    }
    void skip(std::size_t index) { add(index, std::nullopt); }
    SetStats result() const { return m_stats.result(); }

private:
    StatsAccumulator m_stats;
    std::map<std::size_t, std::optional<StrokeSummary>> m_waiting;
    std::size_t m_next = 0;
};

} // namespace

IoResult storeSummaryRows(SummaryRows& rows, const std::string& output, const std::atomic<bool>* stop)
{
    CommandOutput file;
    if (IoResult opened = file.open(output); !opened)
        return opened;
    if (IoResult written = rows.writeTo([&file](std::string_view piece) { return file.write(piece); }, stop); !written)
        return written;
    const StopsHeld held;
    if (stopSignalSeen() != 0) {
        file.discard();
        return IoResult::failure("stopped");
    }
    return file.commit();
}

namespace {

// Where the closing count goes: standard error when the summary or the
// control chart itself is written to standard output.
std::FILE* countStream(const SummaryRequest& request)
{
    const auto streamed = [](const std::string& output) { return !output.empty() && isStandardOutput(output); };
    return streamed(request.output) || (request.chart && streamed(request.chart->output)) ? stderr : stdout;
}

// What the scan hands over, kept as the run needs it: each row for the
// summary file, the statistics, which file each input was, and the progress.
class SummaryCollector
{
public:
    SummaryCollector(const SummaryInputs& inputs, const SummaryRequest& request, ColumnSet columns)
        : m_inputs(inputs), m_request(request), m_rows(columns),
          m_read(request.output.empty() && !request.chart ? 0 : inputs.size()),
          m_keepStrokes(request.stats || request.chart), m_showProgress(::isatty(STDERR_FILENO) == 1)
    {}

    void take(std::size_t index, ScannedFile& file)
    {
        if (file.skipped) {
            if (m_request.stats)
                m_stats.skip(index);
            return;
        }
        ++m_done;
        if (!m_read.empty())
            m_read[index] = {file.device, file.inode};
        if (m_showProgress)
            std::fputs("\r\033[K", stderr);
        if (!file.summary)
            std::fprintf(stderr, "%s: cannot open %s: %s\n", ConvertProgram, shownName(m_inputs.path(index)).c_str(),
                         file.io.reason.c_str());
        if (file.summary && !m_request.output.empty() && m_held)
            m_held = m_rows.add(*file.summary, file.row);
        if (file.summary && m_keepStrokes)
            m_strokes.push_back(chartStroke(*file.summary));
        if (m_request.stats)
            m_stats.add(index, std::move(file.summary));
        if (m_showProgress)
            std::fprintf(stderr, "%zu/%zu", m_done, m_inputs.size());
    }
    void endProgress() const
    {
        if (m_showProgress)
            std::fputs("\r\033[K", stderr);
    }

    // Whether output is none of the files read; says so when it is one.
    bool outputIsNoInput(const std::string& output) const
    {
        const std::optional<std::string> input = inputAtOutput(m_inputs, m_read, output);
        if (input)
            std::fprintf(stderr, "%s: cannot write %s: it is the input %s\n", ConvertProgram, shownName(output).c_str(),
                         shownName(*input).c_str());
        return !input;
    }

    // Writes the summary file; false, with the reason on stderr, when it
    // could not be written (or a stop came first: stopSignalSeen tells).
    bool store(const std::atomic<bool>* stop)
    {
        const std::string& output = m_request.output;
        if (!outputIsNoInput(output))
            return false;
        const IoResult stored = m_held ? storeSummaryRows(m_rows, output, stop) : m_held;
        if (!stored && stopSignalSeen() == 0)
            std::fprintf(stderr, "%s: cannot write %s: %s\n", ConvertProgram, shownName(output).c_str(),
                         stored.reason.c_str());
        return stored.ok;
    }

    SetStats stats() const { return m_stats.result(); }
    // The strokes read, in the order they were made, for the control chart
    // and the within sigma.
    std::vector<ChartStroke> orderedStrokes()
    {
        std::vector<ChartStroke> strokes = std::move(m_strokes);
        sortChartStrokes(strokes);
        return strokes;
    }

private:
    const SummaryInputs& m_inputs;
    const SummaryRequest& m_request;
    SummaryRows m_rows;
    IoResult m_held = IoResult::success(); // a run that could not be set aside ends the summary
    StatsInInputOrder m_stats;
    std::vector<FileId> m_read;
    bool m_keepStrokes;
    std::vector<ChartStroke> m_strokes;
    std::size_t m_done = 0;
    bool m_showProgress;
};

} // namespace

namespace {

int summarise(const SummaryInputs& inputs, const SummaryRequest& request)
{
    SummaryScanOptions options = scanOptions(request);
    const ColumnSet columns = request.reference ? ColumnSet::WithReference : ColumnSet::Peaks;
    if (!request.output.empty())
        options.rows = columns;
    SummaryCollector collected(inputs, request, columns);
    ScanTally tally;
    const std::size_t chunk = std::max<std::size_t>(request.chunk, 1);
    for (std::size_t first = 0; first < inputs.size() && stopSignalSeen() == 0; first += chunk) {
        options.onFile = [&collected, first](std::size_t index, ScannedFile& file) {
            collected.take(first + index, file);
        };
        const ScanTally part = summariseFiles(inputs.chunk(first, chunk), options);
        tally.read += part.read;
        tally.failed += part.failed;
    }
    collected.endProgress();

    std::FILE* const counts = countStream(request);
    const auto stopped = [&] {
        std::fprintf(counts, "%zu of %zu file(s) summarised (stopped)\n", tally.read, inputs.size());
        std::fflush(counts);
        return 128 + stopSignalSeen();
    };
    if (stopSignalSeen() != 0)
        return stopped();
    bool written = request.output.empty() || collected.store(options.stop);
    if (stopSignalSeen() != 0 && !written)
        return stopped();
    const std::vector<ChartStroke> ordered = collected.orderedStrokes();
    if (request.chart)
        written =
            collected.outputIsNoInput(request.chart->output) && storeControlChart(*request.chart, ordered) && written;
    if (stopSignalSeen() != 0 && !written)
        return stopped();
    if (request.stats) {
        SetStats stats = collected.stats();
        addCapability(stats, ordered);
        std::fputs(statsTableText(stats, request.reference != nullptr).c_str(), stdout);
    } else
        std::fprintf(counts, "%zu of %zu file(s) summarised\n", tally.read, inputs.size());
    const bool shown = flushStandardOutput();
    return tally.failed == 0 && written && shown ? 0 : 1;
}

} // namespace

int runSummary(const std::vector<std::string>& inputs, const SummaryRequest& request)
{
    return summarise(SummaryInputs(inputs), request);
}

int runSummaryOfFolder(const std::string& dir, SummaryRequest request)
{
    const SignatureListing listing = listSignatureFiles(dir);
    if (!listing.status) {
        std::fprintf(stderr, "%s: cannot read %s: %s\n", ConvertProgram, shownName(dir).c_str(),
                     listing.status.reason.c_str());
        return 1;
    }
    request.links = FinalLink::Refuse;
    return summarise(SummaryInputs(dir, listing.names), request);
}

namespace {

// Whether path holds a signature record that a reference would replace: a
// name typed where a reference's belonged ("--learn-reference H0005 H0001
// H0002") must not cost the stroke. An earlier reference may be replaced.

} // namespace

int runLearnReference(const std::vector<std::string>& inputs, const LearnRequest& request)
{
    if (holdsSignatureRecord(request.output)) {
        std::fprintf(stderr, "%s: %s holds a signature record; a reference is not written over it\n", ConvertProgram,
                     shownName(request.output).c_str());
        return 2;
    }
    std::vector<FileId> read(inputs.size());
    // In the order given, on one thread: the first usable stroke sets the
    // look window, and a thousand strokes take a few milliseconds to read.
    const LearnOutcome learned = learnFromFiles(inputs, request.settings, request.links, catchStopSignals(),
                                                [&](std::size_t i, const SignatureRead& got) {
                                                    read[i] = {got.device, got.inode};
                                                });
    if (stopSignalSeen() != 0)
        return 128 + stopSignalSeen();
    for (const NotLearned& file : learned.notLearned)
        std::fprintf(stderr, "%s: %s %s: %s\n", ConvertProgram, file.unreadable ? "cannot open" : "not learned from",
                     shownName(file.path).c_str(), file.reason.c_str());
    if (!learned.reference) {
        std::fprintf(stderr, "%s: no reference written: %s\n", ConvertProgram, learned.error.c_str());
        return 1;
    }
    if (const std::optional<std::string> input = inputAtOutput(SummaryInputs(inputs), read, request.output)) {
        std::fprintf(stderr, "%s: cannot write %s: it is the input %s\n", ConvertProgram,
                     shownName(request.output).c_str(), shownName(*input).c_str());
        return 1;
    }
    if (const IoResult stored = storeReference(request.output, *learned.reference); !stored) {
        std::fprintf(stderr, "%s: cannot write %s: %s\n", ConvertProgram, shownName(request.output).c_str(),
                     stored.reason.c_str());
        return 1;
    }
    std::printf("reference learned from %zu of %zu file(s)\n", learned.used, inputs.size());
    const bool shown = flushStandardOutput();
    return learned.notLearned.empty() && shown ? 0 : 1;
}

int runLearnReferenceOfFolder(const std::string& dir, LearnRequest request)
{
    std::vector<std::string> inputs;
    if (!listFolderInputs(dir, inputs))
        return 1;
    request.links = FinalLink::Refuse;
    return runLearnReference(inputs, request);
}
