/*
 * Runs the convert tool's batches: runFiles converts a given list once, and runWatch lists a
 * folder's signature files and converts them once or repeatedly through repeatEvery. Both set up
 * the stop signals first, and both send every file's outcome through convertReporting, which
 * prints failures to stderr and, on a terminal, a running count. finalStatus turns the result into
 * the exit status. runFiles also flushes and checks stdout, so a failed write ends the run with 1.
 */
#include "ConvertRun.h"

#include "signature/SignatureListing.h"

#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <thread>
#include <unistd.h>

std::string shownName(std::string_view name)
{
    std::string shown;
    shown.reserve(name.size());
    for (const char c : name) {
        const auto byte = static_cast<unsigned char>(c);
        // Bytes below 0x20 and DEL are escaped, while bytes 0x80 and up pass through. A newline
        // (0x0a) becomes the four characters "\x0a", which fit with the terminator in the 8-byte
        // buffer.
        if (byte < 0x20 || byte == 0x7f) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\x%02x", byte);
            shown += escaped;
        } else {
            shown += c;
        }
    }
    return shown;
}

bool flushStandardOutput()
{
    // errno is cleared so that a nonzero value afterwards belongs to this flush. ferror also
    // reports an error left by an earlier write that fflush alone would not show.
    errno = 0;
    if (std::fflush(stdout) == 0 && !std::ferror(stdout))
        return true;
    const int err = errno;
    std::fprintf(stderr, "%s: cannot write to standard output: %s\n", ConvertProgram,
                 err != 0 ? std::strerror(err) : "write error");
    return false;
}

namespace {

// A run stopped by a signal did not do all it was asked to: it ends with the
// status a shell gives a command killed by that signal (130, 143), so that
// scripts and service managers do not take it for a success.
int finalStatus(bool allConverted)
{
    if (stopSignalSeen() != 0)
        return 128 + stopSignalSeen();
    return allConverted ? 0 : 1;
}

// Converts inputs, reporting failures as they come.
BatchSummary convertReporting(const std::vector<std::string>& inputs, BatchOptions& options)
{
    // The count is drawn only when stderr is a terminal. "\r\033[K" returns to the start of the
    // line and clears it, so a message or the next count replaces the old count instead of
    // following it.
    const bool showProgress = ::isatty(STDERR_FILENO) == 1;
    options.onFile = [&](std::size_t index, const FileOutcome& outcome, std::size_t done) {
        // Skipped files print nothing and leave the count as it was.
        if (outcome.stage == FileOutcome::Stage::Skipped)
            return;
        if (showProgress)
            std::fputs("\r\033[K", stderr);
        if (outcome.stage == FileOutcome::Stage::NotOpened)
            std::fprintf(stderr, "%s: cannot open %s: %s\n", ConvertProgram, shownName(inputs[index]).c_str(),
                         outcome.io.reason.c_str());
        else if (outcome.stage != FileOutcome::Stage::Converted)
            std::fprintf(stderr, "%s: cannot write %s (from %s): %s\n", ConvertProgram,
                         shownName(outcome.output).c_str(), shownName(inputs[index]).c_str(),
                         outcome.io.reason.c_str());
        if (showProgress)
            std::fprintf(stderr, "%zu/%zu", done, inputs.size());
    };
    options.onFewerThreads = [&](int started, int wanted, const std::string& why) {
        if (showProgress)
            std::fputs("\r\033[K", stderr);
        std::fprintf(stderr, "%s: could start only %d of %d threads (%s); converting on %d\n", ConvertProgram, started,
                     wanted, why.c_str(), started);
    };
    const BatchSummary summary = convertFiles(inputs, options);
    if (showProgress)
        std::fputs("\r\033[K", stderr);
    return summary;
}

// One pass over dir: true when no file failed.
bool watchPass(const std::string& dir, BatchOptions& options)
{
    std::vector<std::string> inputs;
    if (!listFolderInputs(dir, inputs))
        return false;
    // The listing holds no links, but a file listed can be swapped for one
    // before it is opened.
    options.inputLinks = FinalLink::Refuse;
    const BatchSummary tally = convertReporting(inputs, options);
    // Each pass's line starts with the time, and it is flushed so that a reader of a pipe sees
    // each pass as it ends.
    std::printf("%s %zu of %zu file(s) converted%s\n", timestamp().c_str(), tally.converted, inputs.size(),
                stopSignalSeen() != 0 ? " (stopped)" : "");
    std::fflush(stdout);
    return tally.failed == 0;
}

} // namespace

std::string timestamp()
{
    const std::time_t t = std::time(nullptr);
    std::tm local{};
    localtime_r(&t, &local);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y-%m-%d %H:%M:%S", &local);
    return buf;
}

bool repeatEvery(double everyMinutes, const std::function<bool()>& pass)
{
    // The interval is in minutes as a double, so 0.5 waits 30 seconds.
    const auto interval = std::chrono::duration<double, std::ratio<60>>(everyMinutes);
    bool allWent = true;
    while (stopSignalSeen() == 0) {
        // pass() is called before the && so that every pass runs even after a failed one. allWent
        // stays false once any pass has failed.
        allWent = pass() && allWent;
        // The next pass is due one interval after this one ended.
        const auto due =
            std::chrono::steady_clock::now() + std::chrono::duration_cast<std::chrono::nanoseconds>(interval);
        // Sleeping in slices of at most 100 ms ends the wait soon after a stop signal. Taking the
        // smaller of the slice and the time left keeps the last slice from sleeping past due.
        while (stopSignalSeen() == 0 && std::chrono::steady_clock::now() < due)
            std::this_thread::sleep_for(std::min<std::chrono::steady_clock::duration>(
                std::chrono::milliseconds(100), due - std::chrono::steady_clock::now()));
    }
    return allWent;
}

bool listFolderInputs(const std::string& dir, std::vector<std::string>& inputs)
{
    const SignatureListing listing = listSignatureFiles(dir);
    if (!listing.status) {
        std::fprintf(stderr, "%s: cannot read %s: %s\n", ConvertProgram, shownName(dir).c_str(),
                     listing.status.reason.c_str());
        return false;
    }
    // inputs is cleared only once the listing has succeeded, so a failure leaves the caller's
    // vector as it was.
    inputs.clear();
    inputs.reserve(listing.names.size());
    for (const std::string& name : listing.names) {
        std::string path = dir;
        path += '/';
        path += name;
        inputs.push_back(std::move(path));
    }
    return true;
}

int runFiles(const std::vector<std::string>& inputs, BatchOptions options)
{
    options.stop = catchStopSignals();
    const BatchSummary tally = convertReporting(inputs, options);
    std::printf("%zu of %zu file(s) converted%s\n", tally.converted, inputs.size(),
                stopSignalSeen() != 0 ? " (stopped)" : "");
    const bool shown = flushStandardOutput();
    // A failed write to stdout counts as a failure (1), unless a stop signal gives 128 plus its
    // number.
    return finalStatus(tally.failed == 0 && shown);
}

int runWatch(const std::string& dir, double everyMinutes, BatchOptions options)
{
    options.stop = catchStopSignals();
    // A zero or negative interval means a single pass.
    if (everyMinutes <= 0)
        return finalStatus(watchPass(dir, options));

    // The lambda captures options by reference, so every pass shares the same stop flag and
    // callbacks.
    return finalStatus(repeatEvery(everyMinutes, [&] { return watchPass(dir, options); }));
}
