/*
 * Runs the --archive commands. They take stroke files into the archive, once or in repeated folder
 * passes, write a summary of the archived strokes, or extract their records back into files. Each
 * entry point opens the archive through openArchive and returns 1 when it cannot. An ArchiveError
 * thrown later is reported on stderr in the same way and also ends in 1. Stop signals are caught
 * for the whole run, and a seen signal N outranks success or failure as exit status 128+N, through
 * endStatus or its own check.
 */
#include "ArchiveRun.h"

#include "ConvertRun.h"
#include "SummaryRun.h"
#include "analysis/RecordedTime.h"
#include "analysis/SummaryRows.h"
#include "archive/ArchiveSummary.h"
#include "archive/TakeIn.h"
#include "common/AtomicFileWriter.h"
#include "common/CommandOutput.h"
#include "common/StopSignals.h"
#include "signature/SignatureListing.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <map>
#include <sys/stat.h>

namespace {

// Opens the archive, or says why not; none then.
std::unique_ptr<StrokeArchive> openArchive(const ArchiveRequest& request)
{
    // The archive's own error text goes to stderr behind the program's name. The null result lets
    // each caller return 1 without a second message.
    try {
        return StrokeArchive::open(request.address);
    } catch (const ArchiveError& e) {
        std::fprintf(stderr, "%s: %s\n", ConvertProgram, shownName(e.what()).c_str());
        return nullptr;
    }
}

// One pass over paths; the counts on stderr. False when a file could not be
// read or the archive failed.
bool takeInPass(StrokeArchive& archive, const ArchiveRequest& request, const std::vector<std::string>& paths,
                bool stamped)
{
    TakeInOptions options;
    options.jobs = request.jobs;
    // The take-in is handed the stop flag, so a signal can end it between files; tally.stopped
    // then reports that it did.
    options.stop = catchStopSignals();
    // Verdicts are judged only when --reference was given; without it options.judge keeps its
    // default.
    if (request.reference)
        options.judge = judgeAgainst(request.reference);
    TakeInTally tally;
    try {
        tally = takeInFiles(archive, paths, options);
    } catch (const ArchiveError& e) {
        std::fprintf(stderr, "%s: %s\n", ConvertProgram, shownName(e.what()).c_str());
        return false;
    }
    // Every unreadable file gets its own line with the reason before the counts line, so the
    // counts never hide which files failed.
    for (const auto& [path, why] : tally.unreadable)
        std::fprintf(stderr, "%s: cannot read %s: %s\n", ConvertProgram, shownName(path).c_str(), why.c_str());
    // With stamped, as in repeated folder passes, each counts line starts with the time, so passes
    // can be told apart, e.g. "<time> 12 added, 3 already known, 0 unchanged, 1 unreadable
    // (stopped)".
    std::fprintf(stderr, "%s%zu added, %zu already known, %zu unchanged, %zu unreadable%s\n",
                 stamped ? (timestamp() + " ").c_str() : "", tally.added, tally.known, tally.unchanged,
                 tally.unreadable.size(), tally.stopped ? " (stopped)" : "");
    // A stop alone does not make the pass fail; endStatus turns the seen signal into 128+N anyway.
    return tally.unreadable.empty();
}

int endStatus(bool ok)
{
    // A seen signal wins over ok: SIGINT (2) gives 130 even after a clean pass; otherwise ok gives
    // 0 and failure 1.
    return stopSignalSeen() != 0 ? 128 + stopSignalSeen() : ok ? 0 : 1;
}

// False when the folder itself cannot be listed (paths untouched) or when some subfolder could not
// be read. In the second case the paths found are still handed back, so the readable files get
// taken in.
bool listFolder(const std::string& dir, bool subfolders, std::vector<std::string>& paths)
{
    StrokeFileListing listing = listStrokeFiles(dir, subfolders);
    if (!listing.status) {
        std::fprintf(stderr, "%s: cannot read %s: %s\n", ConvertProgram, shownName(dir).c_str(),
                     listing.status.reason.c_str());
        return false;
    }
    for (const std::string& folder : listing.unreadable)
        std::fprintf(stderr, "%s: cannot read the folder %s\n", ConvertProgram, shownName(folder).c_str());
    paths = std::move(listing.paths);
    return listing.unreadable.empty();
}

} // namespace

int runArchiveTakeIn(const ArchiveRequest& request, const std::vector<std::string>& files)
{
    const std::unique_ptr<StrokeArchive> archive = openArchive(request);
    // Nothing is taken in without an archive; openArchive has already said why.
    if (!archive)
        return 1;
    // Named files get no timestamp: there is a single pass.
    return endStatus(takeInPass(*archive, request, files, false));
}

int runArchiveTakeInFolder(const ArchiveRequest& request, const std::string& dir, bool subfolders, double everyMinutes)
{
    const std::unique_ptr<StrokeArchive> archive = openArchive(request);
    if (!archive)
        return 1;
    // Stops are caught before the first pass and any wait between passes, not only inside a pass.
    catchStopSignals();
    const auto pass = [&] {
        std::vector<std::string> paths;
        const bool listed = listFolder(dir, subfolders, paths);
        // takeInPass runs first, so a partial listing still has its files taken in; only then does
        // a failed listing mark the pass as failed.
        return takeInPass(*archive, request, paths, everyMinutes > 0) && listed;
    };
    // With everyMinutes 0 or less there is one pass; otherwise repeatEvery runs pass again and
    // again, and its result becomes the status.
    return endStatus(everyMinutes <= 0 ? pass() : repeatEvery(everyMinutes, pass));
}

int runArchiveSummary(const ArchiveRequest& request, const std::string& output)
{
    const std::unique_ptr<StrokeArchive> archive = openArchive(request);
    if (!archive)
        return 1;
    const std::atomic<bool>* stop = catchStopSignals();
    // A reference adds its comparison columns and judges each stroke; without one only the peak
    // columns are written and the judge stays empty.
    const ColumnSet columns = request.reference ? ColumnSet::WithReference : ColumnSet::Peaks;
    const StrokeJudge judge = request.reference ? judgeAgainst(request.reference) : StrokeJudge{};
    // The rows are ordered and formatted as a summary of the files is.
    SummaryRows rows(columns);
    // count is filled by summariseArchive with the number of strokes it put into rows.
    IoResult held = IoResult::success();
    std::size_t count = 0;
    try {
        held = summariseArchive(*archive, request.filter, judge, rows, stop, count);
    } catch (const ArchiveError& e) {
        std::fprintf(stderr, "%s: %s\n", ConvertProgram, shownName(e.what()).c_str());
        return 1;
    }
    // A stop during summarising ends the run before anything is written, so no partial summary
    // replaces an output file.
    if (stopSignalSeen() != 0)
        return 128 + stopSignalSeen();
    // The rows are stored only after a successful summary; a failed one is carried on and reported
    // under the same cannot-write message.
    const IoResult stored = held ? storeSummaryRows(rows, output, stop) : held;
    if (!stored) {
        // A store that failed because of a stop ends with 128+N and prints no write error.
        if (stopSignalSeen() != 0)
            return 128 + stopSignalSeen();
        std::fprintf(stderr, "%s: cannot write %s: %s\n", ConvertProgram, shownName(output).c_str(),
                     stored.reason.c_str());
        return 1;
    }
    // When the summary itself goes to standard output, the count line goes to stderr so it does
    // not mix into the summary stream.
    std::FILE* counts = isStandardOutput(output) ? stderr : stdout;
    std::fprintf(counts, "%zu stroke(s) summarised from %s\n", count, shownName(archive->shownAddress()).c_str());
    // A failed flush of standard output still makes the run fail, after the count line was
    // printed.
    return flushStandardOutput() ? 0 : 1;
}

int runArchiveExtract(const ArchiveRequest& request, const std::string& dir)
{
    // The target folder is checked before the archive is opened. A missing or non-folder DIR
    // therefore fails without touching the archive, which for a file address is made when missing.
    struct stat st = {};
    const int statError = ::stat(dir.c_str(), &st) == 0 ? 0 : errno;
    if (statError != 0 || !S_ISDIR(st.st_mode)) {
        std::fprintf(stderr, "%s: cannot write into %s: %s\n", ConvertProgram, shownName(dir).c_str(),
                     statError != 0 ? std::strerror(statError) : "not a folder");
        return 1;
    }
    const std::unique_ptr<StrokeArchive> archive = openArchive(request);
    if (!archive)
        return 1;
    const std::atomic<bool>* stop = catchStopSignals();
    // The number of strokes seen so far under each file name, for numbering repeats.
    std::map<std::string, int> taken;
    std::size_t written = 0;
    bool ok = true;
    try {
        archive->forEachStroke(request.filter, [&](const ArchivedSource& source, const SignatureRecord& record) {
            // Only the part after the last '/' is kept; with no '/', find_last_of gives npos, npos
            // + 1 wraps to 0, and the whole path is the name: "d/e/H1" gives "H1".
            const std::string base = source.path.substr(source.path.find_last_of('/') + 1);
            // Repeats are numbered from their second use: the third stroke named "H1" is written
            // as "H1-3".
            const int n = ++taken[base];
            // A name the monitor used again for a later stroke.
            const std::string name = n == 1 ? base : base + "-" + std::to_string(n);
            // Open, write and commit each run only when the step before succeeded, so done holds
            // the first failure's reason.
            AtomicFileWriter file;
            const std::string path = dir + "/" + name;
            IoResult done = file.open(path);
            if (done)
                done = file.write(
                    std::string_view(reinterpret_cast<const char*>(record.bytes.data()), record.bytes.size()));
            if (done)
                done = file.commit();
            // A file that cannot be written is reported and skipped; later strokes are still
            // written and the run ends in 1.
            if (!done) {
                std::fprintf(stderr, "%s: cannot write %s: %s\n", ConvertProgram, shownName(path).c_str(),
                             done.reason.c_str());
                ok = false;
            } else {
                ++written;
            }
            // The callback's result turns false once a stop signal has set the flag, and it is
            // returned for every stroke.
            return !stop->load();
        });
    } catch (const ArchiveError& e) {
        std::fprintf(stderr, "%s: %s\n", ConvertProgram, shownName(e.what()).c_str());
        return 1;
    }
    // The count is printed even after a stop, marked "(stopped)", so what is already in DIR is
    // known.
    std::printf("%zu record(s) written to %s%s\n", written, shownName(dir).c_str(),
                stopSignalSeen() != 0 ? " (stopped)" : "");
    // A stop gives 128+N even when every record was written; otherwise a failed write or flush
    // gives 1.
    return endStatus(flushStandardOutput() && ok);
}
