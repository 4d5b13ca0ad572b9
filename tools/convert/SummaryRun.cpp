#include "SummaryRun.h"

#include "ConvertRun.h"
#include "analysis/ChannelStats.h"
#include "analysis/SummaryScan.h"
#include "analysis/SummaryTable.h"
#include "monitor/LearnFromFiles.h"
#include "monitor/ReferenceFile.h"
#include "signature/SignatureFile.h"

#include <cstdio>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace {

// A file read, by device and inode.
using FileId = std::pair<dev_t, ino_t>;

// The input whose file is at output, if any: the summary file must not take
// the place of one of the files it sums up, or a signature under the
// summary's name would be lost to its own summary.
const std::string* inputAtOutput(const std::vector<std::string>& inputs, const std::vector<FileId>& read,
                                 const std::string& output)
{
    struct stat out = {};
    if (::lstat(output.c_str(), &out) != 0)
        return nullptr;
    for (std::size_t i = 0; i < inputs.size(); ++i)
        if (read[i] == FileId{out.st_dev, out.st_ino})
            return &inputs[i];
    return nullptr;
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

} // namespace

int runSummary(const std::vector<std::string>& inputs, const SummaryRequest& request)
{
    const bool showProgress = ::isatty(STDERR_FILENO) == 1;
    std::vector<std::optional<StrokeSummary>> byInput(inputs.size());
    std::vector<FileId> read(inputs.size());
    std::size_t done = 0;
    SummaryScanOptions options = scanOptions(request);
    const ColumnSet columns = request.reference ? ColumnSet::WithReference : ColumnSet::Peaks;
    options.onFile = [&](std::size_t index, ScannedFile& file) {
        if (file.skipped)
            return;
        ++done;
        read[index] = {file.device, file.inode};
        if (showProgress)
            std::fputs("\r\033[K", stderr);
        if (file.summary)
            byInput[index] = std::move(file.summary);
        else
            std::fprintf(stderr, "%s: cannot open %s: %s\n", ConvertProgram, shownName(inputs[index]).c_str(),
                         file.io.reason.c_str());
        if (showProgress)
            std::fprintf(stderr, "%zu/%zu", done, inputs.size());
    };
    const ScanTally tally = summariseFiles(inputs, options);
    if (showProgress)
        std::fputs("\r\033[K", stderr);
    if (stopSignalSeen() != 0)
        return 128 + stopSignalSeen();

    std::vector<StrokeSummary> rows;
    rows.reserve(tally.read);
    for (auto& s : byInput)
        if (s)
            rows.push_back(std::move(*s));
    sortStrokes(rows);

    bool written = true;
    if (!request.output.empty()) {
        if (const std::string* input = inputAtOutput(inputs, read, request.output)) {
            std::fprintf(stderr, "%s: cannot write %s: it is the input %s\n", ConvertProgram,
                         shownName(request.output).c_str(), shownName(*input).c_str());
            return 1;
        }
        if (IoResult stored = storeSummaryCsv(request.output, rows, columns); !stored) {
            std::fprintf(stderr, "%s: cannot write %s: %s\n", ConvertProgram, shownName(request.output).c_str(),
                         stored.reason.c_str());
            written = false;
        }
    }
    if (request.stats)
        std::fputs(statsTableText(setStats(rows), request.reference != nullptr).c_str(), stdout);
    else
        std::printf("%zu of %zu file(s) summarised\n", tally.read, inputs.size());
    const bool shown = flushStandardOutput();
    return tally.failed == 0 && written && shown ? 0 : 1;
}

int runSummaryOfFolder(const std::string& dir, SummaryRequest request)
{
    std::vector<std::string> inputs;
    if (!listFolderInputs(dir, inputs))
        return 1;
    request.links = FinalLink::Refuse;
    return runSummary(inputs, request);
}

namespace {

// Whether path holds a signature record that a reference would replace: a
// name typed where a reference's belonged ("--learn-reference H0005 H0001
// H0002") must not cost the stroke. An earlier reference may be replaced.
bool holdsSignature(const std::string& path)
{
    SignatureRecord record;
    if (!readSignature(path, record, FinalLink::Refuse))
        return false;
    const std::string_view magic = ReferenceMagic;
    return std::string_view(reinterpret_cast<const char*>(record.bytes.data()), magic.size()) != magic;
}

} // namespace

int runLearnReference(const std::vector<std::string>& inputs, const LearnRequest& request)
{
    if (holdsSignature(request.output)) {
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
    if (const std::string* input = inputAtOutput(inputs, read, request.output)) {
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
