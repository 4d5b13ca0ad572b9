/*
 * Parses the convert tool's command line with getopt_long into a CommandLine, then checks how the
 * options combine and runs one command. takeOption routes each option to a group function that
 * checks its value on the spot; a bad value, --help or --version ends the run during parsing.
 * runCommandLine then picks the archive, learn, summary or plain conversion command, in that
 * order, and each refuses options that belong to another. Usage errors give exit status 2;
 * otherwise the status is whatever the chosen run returns.
 */
#include "ConvertCommand.h"

#include "ArchiveRun.h"
#include "ConvertRun.h"
#include "SummaryRun.h"
#include "analysis/RecordedTime.h"
#include "common/CommandOutput.h"
#include "convert/OutputFileName.h"
#include "monitor/ReferenceFile.h"
#include "signature/SignatureFile.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <getopt.h>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#ifndef QD_VERSION
// --version prints this when the build defines no version.
#define QD_VERSION "0"
#endif

namespace {

// The options and exit status, after the synopsis.
constexpr const char* OptionsHelp =
    "\n"
    "  -o, --output DIR     write the reports into DIR (default: the current directory)\n"
    "  -p, --prefix PREFIX  put PREFIX- in front of every report name; no \"/\" or control\n"
    "                       characters (default: \"No Prefix\", which means none, as does \"\")\n"
    "  -j, --jobs N         convert on N threads (default: the number of cores)\n"
    "      --watch DIR      convert the signature files of DIR (regular files whose names\n"
    "                       begin with H or h, without extension; links are not followed),\n"
    "                       as the auto schedule does\n"
    "      --every MINUTES  with --watch: again every MINUTES (a decimal of at least 1/60,\n"
    "                       one second; 0.05 is three seconds), counted from the end of a\n"
    "                       pass; stop with Ctrl-C\n"
    "      --once           with --watch: one pass, then exit\n"
    "      --summary OUT    write no reports; write OUT, one row per readable signature\n"
    "                       (peaks, limits, status, shares), sorted by time, stroke count\n"
    "                       and path; - (or a device or FIFO) writes it there as a stream\n"
    "      --stats          write no reports; print each channel's peak statistics\n"
    "                       (count, mean, standard deviation, range, strokes out of\n"
    "                       limits, Cp, Cpk, Pp, Ppk) as a table\n"
    "      --control-chart OUT\n"
    "                       write no reports; write OUT, each channel's control chart\n"
    "                       over the strokes in the order they were made, a row a point\n"
    "      --chart KIND     individuals (default, with moving range), xbar-r, xbar-s,\n"
    "                       ewma or cusum\n"
    "      --subgroup N     strokes a subgroup of the xbar charts, 2 to 10 (default 5)\n"
    "      --rules SET      with individuals, xbar-r, xbar-s: western-electric (default),\n"
    "                       nelson or none\n"
    "      --phase1 N       compute the limits from the first N points (default: all)\n"
    "      --phase1-from DATE, --phase1-to DATE\n"
    "                       compute the limits from the strokes made from, to DATE\n"
    "      --lambda L, --ewma-l L\n"
    "                       the EWMA's weight (default 0.2) and limits in sigma (3)\n"
    "      --cusum-k K, --cusum-h H\n"
    "                       the CUSUM's allowance (0.5) and decision interval (5) in sigma\n"
    "      --events FILE    restart the limits at each event of FILE (Time,Stroke Count,Note)\n"
    "      --reference REF  with --summary and --stats: compare every stroke's curves with\n"
    "                       the reference signature REF; the summary gains the columns\n"
    "                       Envelope, Envelope/Out Points/Max Excess/First Out Angle/\n"
    "                       Windows Ch1..Ch4, the statistics each channel's OUT count\n"
    "      --learn-reference REF\n"
    "                       write no reports; learn a reference signature from the\n"
    "                       FILEs (two or more good strokes of one look window) into REF\n"
    "      --sigma K        the band's half-width in standard deviations (default 3)\n"
    "      --margin PCT     load added on either side of the band, in percent of the\n"
    "                       channel's reference peak (default 5)\n"
    "      --angle-tolerance DEG\n"
    "                       degrees a stroke may run early or late (default 2)\n"
    "      --archive ADDRESS\n"
    "                       the stroke archive: a file (made when missing), or a PostgreSQL\n"
    "                       database as postgresql://[USER[:PASSWORD]@]HOST[:PORT]/DB\n"
    "      --take-in        keep every stroke of the FILEs, or of DIR's stroke files, in the\n"
    "                       archive once (files unchanged since they were taken in are not\n"
    "                       read again; a file the monitor wrote over keeps both strokes)\n"
    "      --subfolders     with --take-in --watch: the folders below DIR too\n"
    "      --extract DIR    write the archived strokes' records back as files into DIR\n"
    "      --from DATE, --to DATE\n"
    "                       only strokes recorded from, to DATE (YYYY-MM-DD [HH:MM[:SS]])\n"
    "      --job TEXT       only strokes of the job TEXT\n"
    "      --help           show this help and exit\n"
    "      --version        show the version and exit\n"
    "\n"
    "Each FILE gives DIR/[PREFIX-]NAME.csv, NAME being FILE's name without its extension.\n"
    "When two different FILEs give one report name, the later one fails and the\n"
    "earlier one's report stays. Files that are not signatures, and a FILE that is\n"
    "its own report's name, are refused. SIGINT and SIGTERM stop the work between\n"
    "two files; every report left is complete.\n"
    "Exit status: 0 all converted, 1 some file failed, 2 usage error (also a reference\n"
    "that cannot be read),\n"
    "128+N stopped by signal N (130 SIGINT, 143 SIGTERM; --every always ends so).\n";

// All eight "%s" in the synopsis take the program's name; --help prints to stdout, followed by the
// options text.
void printUsage(std::FILE* to)
{
    std::fprintf(to,
                 "Usage: %s [-o DIR] [-p PREFIX] [-j N] FILE...\n"
                 "       %s --watch DIR --every MINUTES [-o DIR] [-p PREFIX] [-j N]\n"
                 "       %s --watch DIR --once [-o DIR] [-p PREFIX] [-j N]\n"
                 "       %s (--summary OUT.csv | --stats)... [--reference REF] [-j N] (FILE... | --watch DIR --once)\n"
                 "       %s --control-chart OUT.csv [--chart KIND] [--subgroup N] [--rules SET]\n"
                 "                       [--phase1 N | --phase1-from DATE --phase1-to DATE] [--lambda L]\n"
                 "                       [--ewma-l L] [--cusum-k K] [--cusum-h H] [--events FILE]\n"
                 "                       (FILE... | --watch DIR --once)\n"
                 "       %s --learn-reference REF [--sigma K] [--margin PCT] [--angle-tolerance DEG]\n"
                 "                       (FILE... | --watch DIR --once)\n"
                 "       %s --archive ADDRESS --take-in [--reference REF] [-j N]\n"
                 "                       (FILE... | --watch DIR [--subfolders] (--once | --every MINUTES))\n"
                 "       %s --archive ADDRESS (--summary OUT.csv [--reference REF] | --extract DIR)\n"
                 "                       [--from DATE] [--to DATE] [--job TEXT]\n"
                 "Convert QX-4082 KVT signature files into CSV reports, or sum them up.\n",
                 ConvertProgram, ConvertProgram, ConvertProgram, ConvertProgram, ConvertProgram, ConvertProgram,
                 ConvertProgram, ConvertProgram);
    std::fputs(OptionsHelp, to);
}

// Every usage error gives exit status 2 with a pointer to --help. A given argument is shown quoted
// after the message.
int usageError(const char* what, const char* arg = nullptr)
{
    if (arg)
        std::fprintf(stderr, "%s: %s '%s'\n", ConvertProgram, what, shownName(arg).c_str());
    else
        std::fprintf(stderr, "%s: %s\n", ConvertProgram, what);
    std::fprintf(stderr, "Try '%s --help' for more information.\n", ConvertProgram);
    return 2;
}

// The whole text must be a number from 1 to 1024: "" fails because end equals text, "4x" because
// *end is 'x', and "0" because it is below 1.
bool parseJobs(const char* text, int& jobs)
{
    char* end = nullptr;
    const long v = std::strtol(text, &end, 10);
    if (end == text || *end != '\0' || v < 1 || v > 1024)
        return false;
    jobs = static_cast<int>(v);
    return true;
}

// Plain decimal notation only ("15", "0.5", ".25"): no sign, exponent,
// hexadecimal or "inf" that strtod would also take.
bool isPlainDecimal(std::string_view text)
{
    // The text is split at its first dot: "0.5" gives "0" and "5", ".25" gives "" and "25", "5."
    // gives "5" and "". "." leaves both parts empty and fails, and "1.2.3" fails because its
    // fraction "2.3" holds a dot.
    const auto digit = [](char c) { return c >= '0' && c <= '9'; };
    const auto dot = text.find('.');
    const std::string_view whole = text.substr(0, dot);
    const std::string_view fraction = dot == std::string_view::npos ? std::string_view{} : text.substr(dot + 1);
    return (!whole.empty() || !fraction.empty()) && std::all_of(whole.begin(), whole.end(), digit) &&
           std::all_of(fraction.begin(), fraction.end(), digit);
}

bool parseMinutes(const char* text, double& minutes)
{
    if (!isPlainDecimal(text))
        return false;
    // strtod needs no end check: isPlainDecimal has already accepted the whole text.
    const double v = std::strtod(text, nullptr);
    // At least a second: a shorter interval only spins, filling the log with
    // passes. Up to a year; beyond that the wait would overflow and nobody
    // means it.
    if (v * 60 < 1 || v > 525600)
        return false;
    minutes = v;
    return true;
}

// The prefix becomes part of every report's name: a "/" would put the report
// into another folder, a control character (a newline, say) makes a name
// scripts stumble over. Empty means no prefix, as "No Prefix" does.
bool parsePrefix(const char* text, std::string& prefix)
{
    const std::string_view p = text;
    // The c >= 0 test keeps bytes above 0x7f, negative where char is signed, out of the control
    // range, so UTF-8 letters pass; 0x7f (DEL) is refused on its own.
    if (std::any_of(p.begin(), p.end(), [](char c) { return c == '/' || (c >= 0 && c < 0x20) || c == 0x7f; }))
        return false;
    // An empty prefix is stored as NoPrefix, the same value as the default.
    prefix = p.empty() ? std::string(NoPrefix) : std::string(p);
    return true;
}

// Long-only options start at 1000 so they never collide with the short options 'o', 'p', 'j' or
// the ':' that getopt_long returns. takeOption hands every value from OptControlChart to OptEvents
// to takeChartOption, so the chart options must stay together at the end in this order.
enum {
    OptHelp = 1000,
    OptVersion,
    OptWatch,
    OptEvery,
    OptOnce,
    OptSummary,
    OptStats,
    OptReference,
    OptLearn,
    OptSigma,
    OptMargin,
    OptAngleTolerance,
    OptArchive,
    OptTakeIn,
    OptSubfolders,
    OptExtract,
    OptFrom,
    OptTo,
    OptJob,
    // First of the control chart range that takeOption checks.
    OptControlChart,
    OptChart,
    OptSubgroup,
    OptRules,
    OptPhase1,
    OptPhase1From,
    OptPhase1To,
    OptLambda,
    OptEwmaL,
    OptCusumK,
    OptCusumH,
    // Last of the control chart range; a new chart option goes before it.
    OptEvents
};
// With a null flag pointer getopt_long returns each entry's last value, the short letter or an Opt
// code; the all-zero entry ends the table.
const option LongOptions[] = {{"output", required_argument, nullptr, 'o'},
                              {"prefix", required_argument, nullptr, 'p'},
                              {"jobs", required_argument, nullptr, 'j'},
                              {"watch", required_argument, nullptr, OptWatch},
                              {"every", required_argument, nullptr, OptEvery},
                              {"once", no_argument, nullptr, OptOnce},
                              {"summary", required_argument, nullptr, OptSummary},
                              {"stats", no_argument, nullptr, OptStats},
                              {"reference", required_argument, nullptr, OptReference},
                              {"learn-reference", required_argument, nullptr, OptLearn},
                              {"sigma", required_argument, nullptr, OptSigma},
                              {"margin", required_argument, nullptr, OptMargin},
                              {"angle-tolerance", required_argument, nullptr, OptAngleTolerance},
                              {"archive", required_argument, nullptr, OptArchive},
                              {"take-in", no_argument, nullptr, OptTakeIn},
                              {"subfolders", no_argument, nullptr, OptSubfolders},
                              {"extract", required_argument, nullptr, OptExtract},
                              {"from", required_argument, nullptr, OptFrom},
                              {"to", required_argument, nullptr, OptTo},
                              {"job", required_argument, nullptr, OptJob},
                              {"control-chart", required_argument, nullptr, OptControlChart},
                              {"chart", required_argument, nullptr, OptChart},
                              {"subgroup", required_argument, nullptr, OptSubgroup},
                              {"rules", required_argument, nullptr, OptRules},
                              {"phase1", required_argument, nullptr, OptPhase1},
                              {"phase1-from", required_argument, nullptr, OptPhase1From},
                              {"phase1-to", required_argument, nullptr, OptPhase1To},
                              {"lambda", required_argument, nullptr, OptLambda},
                              {"ewma-l", required_argument, nullptr, OptEwmaL},
                              {"cusum-k", required_argument, nullptr, OptCusumK},
                              {"cusum-h", required_argument, nullptr, OptCusumH},
                              {"events", required_argument, nullptr, OptEvents},
                              {"help", no_argument, nullptr, OptHelp},
                              {"version", no_argument, nullptr, OptVersion},
                              {nullptr, 0, nullptr, 0}};

// What the options asked for.
struct CommandLine
{
    // Report directory, prefix and jobs; also where -j goes for the other commands.
    BatchOptions options;
    // Points into argv; null when --watch was not given.
    const char* watchDir = nullptr;
    // 0 means --every was not given, since parseMinutes accepts nothing below one second.
    double everyMinutes = 0;
    bool once = false;
    bool reportOptions = false; // -o or -p given
    // --summary's output name and --stats; an empty output means no --summary.
    SummaryRequest summary;
    bool summarising = false; // --summary, --stats or --control-chart
    // The chart's output name, settings and phase-1 dates; an empty output means no
    // --control-chart.
    ChartRequest chart;
    // OptControlChart itself is never recorded, so an empty list means no chart setting was given.
    std::vector<int> chartOptions; // the chart's settings given, by option
    // Read only in checkChart, once the chart's other options are known to fit.
    const char* events = nullptr;
    // Loaded only after the combination checks, so a usage error is reported before a reference is
    // read.
    const char* reference = nullptr;
    LearnRequest learn;
    bool learning = false;    // --learn-reference
    bool bandOptions = false; // --sigma, --margin or --angle-tolerance given
    // Address, filter and jobs for the archive commands; its reference is filled only after the
    // checks.
    ArchiveRequest archive;
    bool archived = false; // --archive
    bool takeIn = false;
    bool subfolders = false;
    // Points into argv; null when --extract was not given.
    const char* extractDir = nullptr;
    bool filtered = false; // --from, --to or --job
};

// Where a command reads FILEs or one folder's signature files: the folder
// with --watch DIR --once, the files otherwise. The exit status of a usage
// error, or of run.
template <typename Run, typename RunFolder>
int runOnInputs(const CommandLine& cmd, int argc, char** argv, const char* what, Run run, RunFolder runFolder)
{
    // These commands read their inputs once, so --every is refused here.
    if (cmd.everyMinutes > 0)
        return usageError((std::string(what) + " takes FILEs or --watch DIR --once, not --every").c_str());
    if (cmd.watchDir) {
        // After the option loop, getopt_long has moved the operands to argv[optind..argc), so
        // anything left there is a FILE.
        if (optind < argc)
            return usageError("no FILE may follow --watch", argv[optind]);
        if (!cmd.once)
            return usageError((std::string("--watch needs --once with ") + what).c_str());
        return runFolder(cmd.watchDir);
    }
    // --once without --watch would have nothing to do once.
    if (cmd.once)
        return usageError("--once goes with --watch");
    if (optind >= argc)
        return usageError("no FILE given");
    // The operands are copied into strings in the order given.
    return run(std::vector<std::string>(argv + optind, argv + argc));
}

// A stroke's name where the summary's belonged ("--summary H*"): a typo,
// not a wish to lose the stroke. The usage error's status when it is one.
std::optional<int> refuseStrokeAsSummary(const std::string& output, const char* what = "the summary")
{
    // Nothing is refused when the name holds no signature record, which includes a name that does
    // not exist yet.
    if (!holdsSignatureRecord(output))
        return std::nullopt;
    std::fprintf(stderr, "%s: %s holds a signature record; %s is not written over it\n", ConvertProgram,
                 shownName(output).c_str(), what);
    // Exit status 2, as for a usage error, but without the --help hint.
    return 2;
}

bool given(const CommandLine& cmd, int option)
{
    // A linear search; the list holds at most one entry per chart setting, as duplicates are
    // refused when given.
    return std::find(cmd.chartOptions.begin(), cmd.chartOptions.end(), option) != cmd.chartOptions.end();
}

// The control chart's settings fit the chart asked for, and its file is no
// stroke's nor another output's; the events file is read. The usage error's
// status otherwise.
std::optional<int> checkChart(const CommandLine& cmd, SummaryRequest& request)
{
    // Without --control-chart any chart setting is a usage error; with neither there is nothing to
    // check.
    if (cmd.chart.output.empty()) {
        if (!cmd.chartOptions.empty())
            return usageError("--chart, --subgroup, --rules, --phase1, --phase1-from, --phase1-to, --lambda, "
                              "--ewma-l, --cusum-k, --cusum-h and --events go with --control-chart");
        return std::nullopt;
    }
    const ChartKind kind = cmd.chart.settings.kind;
    // Only the xbar charts group strokes into subgroups.
    const bool subgroups = kind == ChartKind::XbarR || kind == ChartKind::XbarS;
    if (given(cmd, OptSubgroup) && !subgroups)
        return usageError("--subgroup goes with --chart xbar-r or xbar-s");
    if ((given(cmd, OptLambda) || given(cmd, OptEwmaL)) && kind != ChartKind::Ewma)
        return usageError("--lambda and --ewma-l go with --chart ewma");
    if ((given(cmd, OptCusumK) || given(cmd, OptCusumH)) && kind != ChartKind::Cusum)
        return usageError("--cusum-k and --cusum-h go with --chart cusum");
    // The run rules apply to the Shewhart charts only; EWMA and CUSUM have their own limits.
    if (given(cmd, OptRules) && (kind == ChartKind::Ewma || kind == ChartKind::Cusum))
        return usageError("--rules goes with --chart individuals, xbar-r or xbar-s");
    if (given(cmd, OptPhase1) && (given(cmd, OptPhase1From) || given(cmd, OptPhase1To)))
        return usageError("--phase1 and --phase1-from/--phase1-to exclude each other");
    // Equal dates are accepted; only a range that ends before it starts is refused.
    if (cmd.chart.phase1From && cmd.chart.phase1To && *cmd.chart.phase1From > *cmd.chart.phase1To)
        return usageError("--phase1-from is after --phase1-to");
    const std::string& output = cmd.chart.output;
    // A chart to standard output clashes with --stats, which prints there, and with a summary that
    // also goes there.
    if (isStandardOutput(output) && (request.stats || (!request.output.empty() && isStandardOutput(request.output))))
        return usageError("two outputs would write to standard output");
    // The two names are compared as given, character by character.
    if (output == request.output)
        return usageError("--summary and --control-chart name the same file");
    if (auto bad = refuseStrokeAsSummary(output, "the control chart"))
        return bad;
    // The request gets the chart only once every check has passed.
    request.chart = cmd.chart;
    if (cmd.events) {
        // The events are read here, so an unusable events file gives exit status 2 before any
        // stroke is read.
        EventsRead read = loadEvents(cmd.events);
        if (!read.error.empty()) {
            std::fprintf(stderr, "%s: cannot use the events %s: %s\n", ConvertProgram, shownName(cmd.events).c_str(),
                         read.error.c_str());
            return 2;
        }
        request.chart->events = std::move(read.events);
    }
    return std::nullopt;
}

// The reference named by --reference into reference; an unusable one is a
// usage error, as nothing is read without it.
std::optional<int> takeReference(const char* path, std::shared_ptr<const Reference>& reference)
{
    // No --reference leaves reference as it was.
    if (!path)
        return std::nullopt;
    ReferenceLoad load = loadReference(path);
    // A reference that cannot be loaded gives status 2, with the loader's reason on stderr.
    if (!load.reference) {
        std::fprintf(stderr, "%s: cannot use the reference %s: %s\n", ConvertProgram, shownName(path).c_str(),
                     load.error.c_str());
        return 2;
    }
    // The loaded reference is moved into a shared pointer to const, for every request that uses
    // it.
    reference = std::make_shared<const Reference>(std::move(*load.reference));
    return std::nullopt;
}

// --summary and --stats read, they write no reports.
int runSummaryCommand(const CommandLine& cmd, int argc, char** argv)
{
    // -o and -p name reports, which these commands never write.
    if (cmd.reportOptions)
        return usageError("-o and -p name reports, and --summary and --stats write none");
    if (cmd.bandOptions)
        return usageError("--sigma, --margin and --angle-tolerance go with --learn-reference");
    SummaryRequest request = cmd.summary;
    // The summary reads its inputs on as many threads as -j gives.
    request.jobs = cmd.options.jobs;
    if (!request.output.empty()) {
        if (auto bad = refuseStrokeAsSummary(request.output))
            return *bad;
        // Only the literal "-" is compared here; checkChart uses isStandardOutput for the chart's
        // output.
        if (request.stats && request.output == "-")
            return usageError("--summary - and --stats would both write to standard output");
    }
    // The chart checks come before the reference is loaded, so usage errors are reported before
    // any file is read.
    if (auto bad = checkChart(cmd, request))
        return *bad;
    if (auto bad = takeReference(cmd.reference, request.reference))
        return *bad;
    return runOnInputs(
        cmd, argc, argv, "--summary, --stats and --control-chart",
        [&](const std::vector<std::string>& inputs) { return runSummary(inputs, request); },
        [&](const char* dir) { return runSummaryOfFolder(dir, request); });
}

// --learn-reference reads strokes and writes one file.
int runLearnCommand(const CommandLine& cmd, int argc, char** argv)
{
    // Like the summary, learning writes one named file and no reports.
    if (cmd.reportOptions)
        return usageError("-o and -p name reports, and --learn-reference writes none");
    // A learning run reads only strokes, so summary, statistics or a reference given with it are
    // usage errors.
    if (cmd.summarising || cmd.reference)
        return usageError("--learn-reference goes with neither --summary, --stats nor --reference");
    return runOnInputs(
        cmd, argc, argv, "--learn-reference",
        [&](const std::vector<std::string>& inputs) { return runLearnReference(inputs, cmd.learn); },
        [&](const char* dir) { return runLearnReferenceOfFolder(dir, cmd.learn); });
}

// --archive: taking strokes in, or a summary or the records of those held.
int runArchiveCommand(CommandLine& cmd, int argc, char** argv)
{
    // cmd is not const because the archive request gets its jobs and reference filled in here.
    if (cmd.reportOptions)
        return usageError("-o and -p name reports, and --archive writes none");
    // Statistics, control charts and learning read files only, never the archive.
    if (cmd.learning || cmd.summary.stats || !cmd.chart.output.empty() || !cmd.chartOptions.empty())
        return usageError("--archive goes with --take-in, --summary or --extract");
    if (cmd.bandOptions)
        return usageError("--sigma, --margin and --angle-tolerance go with --learn-reference");
    cmd.archive.jobs = cmd.options.jobs;
    // Exactly one action: --take-in with --extract counts 2, and none of them counts 0, both
    // refused.
    const int actions = int(cmd.takeIn) + int(!cmd.summary.output.empty()) + int(cmd.extractDir != nullptr);
    if (actions != 1)
        return usageError("--archive takes one of --take-in, --summary and --extract");
    // The reference is loaded before the action's own checks, so with --extract an unreadable
    // reference is reported as such first.
    if (auto bad = takeReference(cmd.reference, cmd.archive.reference))
        return *bad;
    // Summary and extract read from the archive alone: no watch options and no FILE.
    if (!cmd.takeIn) {
        if (cmd.extractDir && cmd.reference)
            return usageError("--reference goes with --take-in or --summary");
        if (cmd.watchDir || cmd.once || cmd.everyMinutes > 0 || cmd.subfolders)
            return usageError("--watch, --once, --every and --subfolders go with --take-in");
        if (optind < argc)
            return usageError("no FILE may follow --summary or --extract with --archive", argv[optind]);
        // --extract wins here; a summary name was ruled out by the action count.
        if (cmd.extractDir)
            return runArchiveExtract(cmd.archive, cmd.extractDir);
        if (auto bad = refuseStrokeAsSummary(cmd.summary.output))
            return *bad;
        return runArchiveSummary(cmd.archive, cmd.summary.output);
    }
    // The date and job filters choose among archived strokes, so they mean nothing for taking
    // files in.
    if (cmd.filtered)
        return usageError("--from, --to and --job go with --summary or --extract");
    if (cmd.watchDir) {
        if (optind < argc)
            return usageError("no FILE may follow --watch", argv[optind]);
        // Both or neither are refused: --once with --every 5 makes both sides true, and neither
        // makes both false.
        if (cmd.once == (cmd.everyMinutes > 0))
            return usageError("--take-in --watch needs --once or --every MINUTES");
        // --once becomes an interval of 0, which the folder run treats as a single pass.
        return runArchiveTakeInFolder(cmd.archive, cmd.watchDir, cmd.subfolders, cmd.once ? 0 : cmd.everyMinutes);
    }
    // Without --watch these have no folder to act on.
    if (cmd.once || cmd.everyMinutes > 0 || cmd.subfolders)
        return usageError("--once, --every and --subfolders go with --watch");
    if (optind >= argc)
        return usageError("no FILE given");
    return runArchiveTakeIn(cmd.archive, std::vector<std::string>(argv + optind, argv + argc));
}

// After the options: a folder watched, or the files named after them.
int runCommandLine(CommandLine& cmd, int argc, char** argv)
{
    // The archive comes first, so every archive command is judged with all options known; the
    // archive-only options are refused for all other commands below.
    if (cmd.archived)
        return runArchiveCommand(cmd, argc, argv);
    if (cmd.takeIn || cmd.extractDir || cmd.filtered || cmd.subfolders)
        return usageError("--take-in, --extract, --from, --to, --job and --subfolders go with --archive");
    if (cmd.learning)
        return runLearnCommand(cmd, argc, argv);
    // Checked before the summary branch, so chart settings without --control-chart are refused
    // even with --summary or --stats.
    if (!cmd.chartOptions.empty() && cmd.chart.output.empty())
        return usageError("--chart, --subgroup, --rules, --phase1, --phase1-from, --phase1-to, --lambda, "
                          "--ewma-l, --cusum-k, --cusum-h and --events go with --control-chart");
    if (cmd.summarising)
        return runSummaryCommand(cmd, argc, argv);
    // A reference only changes a summary, statistics or an archive run, none of which this is.
    if (cmd.reference)
        return usageError("--reference goes with --summary or --stats");
    if (cmd.bandOptions)
        return usageError("--sigma, --margin and --angle-tolerance go with --learn-reference");
    // Only -o "" can make the directory empty, since the default is ".".
    if (cmd.options.directory.empty())
        return usageError("empty output directory");

    if (cmd.watchDir) {
        if (optind < argc)
            return usageError("no FILE may follow --watch", argv[optind]);
        // A watched folder needs either a repeat interval or a single pass.
        if (!cmd.once && cmd.everyMinutes <= 0)
            return usageError("--watch needs --every MINUTES or --once");
        if (cmd.once && cmd.everyMinutes > 0)
            return usageError("--every and --once exclude each other");
        // --once becomes an interval of 0 for runWatch.
        return runWatch(cmd.watchDir, cmd.once ? 0 : cmd.everyMinutes, cmd.options);
    }
    if (cmd.once || cmd.everyMinutes > 0)
        return usageError("--every and --once go with --watch");
    if (optind >= argc)
        return usageError("no FILE given");
    // Plain conversion: each FILE becomes a report in the output directory.
    return runFiles(std::vector<std::string>(argv + optind, argv + argc), cmd.options);
}

} // namespace

namespace {

// A band setting: a plain decimal of 0 or more, at most limit.
std::optional<int> takeBandSetting(const char* option, double limit, double& value, CommandLine& cmd)
{
    // bandOptions is set before the value is checked; a bad value ends the run anyway.
    cmd.bandOptions = true;
    // Text that is not a plain decimal becomes -1, below every band setting's lowest value of 0,
    // so it fails the same range test.
    const double v = isPlainDecimal(optarg) ? std::strtod(optarg, nullptr) : -1;
    if (v < 0 || v > limit) {
        const std::string what = std::string(option) + " takes a decimal number from 0 to " +
                                 std::to_string(static_cast<int>(limit)) + ", not";
        return usageError(what.c_str(), optarg);
    }
    value = v;
    return std::nullopt;
}

// The name a file option takes: not empty, not an option (a forgotten name
// would take the next option for it: "--summary --stats" would write a file
// "--stats"), and given once. A usage error's exit status otherwise.
std::optional<int> checkFileName(const char* option, const char* name, bool given)
{
    // A repeated option is reported before its new value is looked at.
    if (given)
        return usageError((std::string(option) + " is given twice").c_str());
    if (*name == '\0')
        return usageError((std::string("empty file name for ") + option).c_str());
    // "-" alone stays a name, standard output for the summary, while "-x" or "--stats" looks like
    // an option.
    if (*name == '-' && std::strcmp(name, "-") != 0)
        return usageError((std::string(option) + " takes a file name, not an option (write ./-NAME for a name "
                                                 "beginning with \"-\"):")
                              .c_str(),
                          name);
    return std::nullopt;
}

// Takes an option of the reference signatures into cmd.
std::optional<int> takeReferenceOption(int c, CommandLine& cmd)
{
    // Only --sigma, --margin and --angle-tolerance use the band settings.
    BandSettings& band = cmd.learn.settings;
    switch (c) {
    // --reference is only remembered here; it is loaded once all options are known.
    case OptReference:
        if (auto bad = checkFileName("--reference", optarg, cmd.reference != nullptr))
            return bad;
        cmd.reference = optarg;
        return std::nullopt;
    case OptLearn:
        if (auto bad = checkFileName("--learn-reference", optarg, cmd.learning))
            return bad;
        cmd.learn.output = optarg;
        cmd.learning = true;
        return std::nullopt;
    case OptSigma:
        return takeBandSetting("--sigma", 100, band.sigma, cmd);
    case OptMargin:
        return takeBandSetting("--margin", 1000, band.marginPercent, cmd);
    // Only --angle-tolerance reaches this branch, as takeOption sends no other code here.
    default:
        return takeBandSetting("--angle-tolerance", 360, band.angleTolerance, cmd);
    }
}

// Takes an option that names reports or the folder watched into cmd; a usage
// error's exit status when it is not one.
std::optional<int> takeConvertOption(int c, CommandLine& cmd)
{
    BatchOptions& options = cmd.options;
    switch (c) {
    // The directory is taken as given; an empty one is refused in runCommandLine.
    case 'o':
        options.directory = optarg;
        cmd.reportOptions = true;
        return std::nullopt;
    case 'p':
        cmd.reportOptions = true;
        if (!parsePrefix(optarg, options.prefix))
            return usageError("a prefix may hold no \"/\" and no control character:", optarg);
        return std::nullopt;
    case 'j':
        if (!parseJobs(optarg, options.jobs))
            return usageError("invalid number of jobs", optarg);
        return std::nullopt;
    case OptWatch:
        // A second --watch replaces the first.
        cmd.watchDir = optarg;
        return std::nullopt;
    case OptEvery:
        if (!parseMinutes(optarg, cmd.everyMinutes))
            return usageError("--every takes a decimal number of minutes from 1/60 (one second) to 525600, not",
                              optarg);
        return std::nullopt;
    case OptOnce:
        cmd.once = true;
        return std::nullopt;
    // takeOption sends only the six codes above here, so this branch is not reached from it.
    default:
        return usageError("unknown option", nullptr);
    }
}

// Takes an option of the stroke archive into cmd.
std::optional<int> takeArchiveOption(int c, CommandLine& cmd)
{
    switch (c) {
    case OptArchive:
        // A second --archive is refused rather than replacing the first.
        if (cmd.archived)
            return usageError("--archive is given twice");
        if (*optarg == '\0')
            return usageError("empty address for --archive");
        cmd.archive.address = optarg;
        cmd.archived = true;
        return std::nullopt;
    case OptTakeIn:
        // Repeated --take-in or --subfolders just sets the flag again.
        cmd.takeIn = true;
        return std::nullopt;
    case OptSubfolders:
        cmd.subfolders = true;
        return std::nullopt;
    case OptExtract:
        if (auto bad = checkFileName("--extract", optarg, cmd.extractDir != nullptr))
            return bad;
        cmd.extractDir = optarg;
        return std::nullopt;
    // A second --job replaces the first, and filtered records that a filter was given.
    case OptJob:
        cmd.filtered = true;
        cmd.archive.filter.job = optarg;
        return std::nullopt;
    // Only --from and --to reach this branch; each sets filtered even when its date is refused.
    default: {
        cmd.filtered = true;
        const bool to = c == OptTo;
        const std::optional<std::int64_t> when = parseDateText(optarg, to);
        if (!when)
            return usageError(to ? "--to takes a date YYYY-MM-DD [HH:MM[:SS]], not"
                                 : "--from takes a date YYYY-MM-DD [HH:MM[:SS]], not",
                              optarg);
        (to ? cmd.archive.filter.to : cmd.archive.filter.from) = when;
        return std::nullopt;
    }
    }
}

// A decimal setting of the control chart, above low (or from it, with
// lowIncluded) up to high.
std::optional<int> takeChartDecimal(const char* option, double low, bool lowIncluded, double high, double& value)
{
    // Text that is not a plain decimal becomes -1, below every chart setting's low of 0, so it is
    // refused by the range test.
    const double v = isPlainDecimal(optarg) ? std::strtod(optarg, nullptr) : -1;
    // The low end is open unless lowIncluded: --lambda 0 is refused, --cusum-k 0 accepted, and
    // --lambda 1 accepted as the high end.
    if (v < low || (v == low && !lowIncluded) || v > high) {
        char what[160];
        std::snprintf(what, sizeof what, "%s takes a decimal number %s %g to %g, not", option,
                      lowIncluded ? "from" : "above", low, high);
        return usageError(what, optarg);
    }
    value = v;
    return std::nullopt;
}

// A whole number setting from low to high.
std::optional<int> takeChartWhole(const char* option, long low, long high, long& value)
{
    char* end = nullptr;
    const long v = std::strtol(optarg, &end, 10);
    // strtol would accept a sign, so one is refused here as the first character; "5x" fails on
    // *end and "" on end == optarg.
    if (end == optarg || *end != '\0' || *optarg == '+' || *optarg == '-' || v < low || v > high)
        return usageError((std::string(option) + " takes a whole number from " + std::to_string(low) + " to " +
                           std::to_string(high) + ", not")
                              .c_str(),
                          optarg);
    value = v;
    return std::nullopt;
}

// One of names, by its place; a usage error listing them otherwise.
std::optional<int> takeChoice(const char* option, std::initializer_list<const char*> names, int& choice)
{
    // The result is the name's place in the list: "--rules none" gives 0. takeChartOption casts it
    // to ChartKind or RuleSet, so each list must stay in the order of that enum's values.
    int i = 0;
    std::string all;
    for (const char* name : names) {
        if (std::strcmp(optarg, name) == 0) {
            choice = i;
            return std::nullopt;
        }
        // The accepted names are joined as the scan goes, for the message when none matches.
        all += (i++ == 0 ? "" : ", ") + std::string(name);
    }
    // On failure choice is left as it was, 0 from the caller.
    return usageError((std::string(option) + " takes one of " + all + ", not").c_str(), optarg);
}

// Takes an option of the control chart into cmd.
std::optional<int> takeChartOption(int c, CommandLine& cmd)
{
    ChartSettings& settings = cmd.chart.settings;
    // OptControlChart is not recorded, so chartOptions lists only the settings, each once.
    if (c != OptControlChart) {
        // A setting given twice is refused before its value is looked at.
        if (given(cmd, c))
            return usageError("a control chart's setting is given twice");
        cmd.chartOptions.push_back(c);
    }
    int choice = 0;
    long whole = 0;
    std::optional<int> bad;
    switch (c) {
    case OptControlChart:
        // The extra parentheses mark the assignment inside the condition as meant.
        if ((bad = checkFileName("--control-chart", optarg, !cmd.chart.output.empty())))
            return bad;
        cmd.chart.output = optarg;
        cmd.summarising = true;
        return std::nullopt;
    case OptChart:
        bad = takeChoice("--chart", {"individuals", "xbar-r", "xbar-s", "ewma", "cusum"}, choice);
        // The setting is written even when the name was refused, but the returned status ends the
        // run before it is used.
        settings.kind = static_cast<ChartKind>(choice);
        return bad;
    case OptRules:
        bad = takeChoice("--rules", {"none", "western-electric", "nelson"}, choice);
        settings.rules = static_cast<RuleSet>(choice);
        return bad;
    case OptSubgroup:
        bad = takeChartWhole("--subgroup", 2, 10, whole);
        settings.subgroup = static_cast<int>(whole);
        return bad;
    case OptPhase1:
        // Phase 1 needs at least two points; the top is 2000000000, which fits in a long
        // everywhere.
        bad = takeChartWhole("--phase1", 2, 2000000000, whole);
        settings.phase1Points = static_cast<std::size_t>(whole);
        return bad;
    case OptPhase1From:
    // The dates are checked only for their form here; checkChart refuses a from after a to.
    case OptPhase1To: {
        const bool to = c == OptPhase1To;
        const std::optional<std::int64_t> when = parseDateText(optarg, to);
        if (!when)
            return usageError(to ? "--phase1-to takes a date YYYY-MM-DD [HH:MM[:SS]], not"
                                 : "--phase1-from takes a date YYYY-MM-DD [HH:MM[:SS]], not",
                              optarg);
        (to ? cmd.chart.phase1To : cmd.chart.phase1From) = when;
        return std::nullopt;
    }
    case OptLambda:
        // The EWMA weight is above 0 and at most 1.
        return takeChartDecimal("--lambda", 0, false, 1, settings.lambda);
    case OptEwmaL:
        return takeChartDecimal("--ewma-l", 0, false, 10, settings.ewmaL);
    case OptCusumK:
        return takeChartDecimal("--cusum-k", 0, true, 10, settings.cusumK);
    case OptCusumH:
        return takeChartDecimal("--cusum-h", 0, false, 100, settings.cusumH);
    // Only --events reaches this branch; the file is read later in checkChart.
    default:
        if ((bad = checkFileName("--events", optarg, cmd.events != nullptr)))
            return bad;
        cmd.events = optarg;
        return std::nullopt;
    }
}

// Takes any option into cmd; the exit status when the run ends with it
// (help, version, a usage error).
std::optional<int> takeOption(int c, CommandLine& cmd, char** argv)
{
    // Each option is handled as it comes. Checks that need other options wait for runCommandLine,
    // after the loop.
    switch (c) {
    case OptArchive:
    case OptTakeIn:
    case OptSubfolders:
    case OptExtract:
    case OptFrom:
    case OptTo:
    case OptJob:
        return takeArchiveOption(c, cmd);
    case OptSummary:
        // --summary names a file, given once; an empty output field means it was not given.
        if (auto bad = checkFileName("--summary", optarg, !cmd.summary.output.empty()))
            return bad;
        cmd.summary.output = optarg;
        cmd.summarising = true;
        return std::nullopt;
    case OptStats:
        cmd.summary.stats = true;
        cmd.summarising = true;
        return std::nullopt;
    case OptHelp:
        // --help and --version end the run at once with status 0, even after other options.
        printUsage(stdout);
        return 0;
    case OptVersion:
        std::printf("%s %s\n", ConvertProgram, QD_VERSION);
        return 0;
    // The leading ':' of the option string makes getopt_long return ':' for a missing argument;
    // argv[optind - 1] is then the option that lacks it.
    case ':':
        return usageError("missing argument for", argv[optind - 1]);
    case 'o':
    case 'p':
    case 'j':
    case OptWatch:
    case OptEvery:
    case OptOnce:
        return takeConvertOption(c, cmd);
    case OptReference:
    case OptLearn:
    case OptSigma:
    case OptMargin:
    case OptAngleTolerance:
        return takeReferenceOption(c, cmd);
    default:
        // Every code from OptControlChart to OptEvents is a chart option; anything else, such as
        // '?', is unknown.
        if (c >= OptControlChart && c <= OptEvents)
            return takeChartOption(c, cmd);
        return usageError("unknown option", argv[optind - 1]);
    }
}

} // namespace

int runConvertCommand(int argc, char** argv)
{
    CommandLine cmd;
    cmd.options.directory = ".";
    cmd.options.prefix = std::string(NoPrefix);
    // hardware_concurrency may return 0 when it cannot tell, so at least one job is used.
    cmd.options.jobs = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));

    // With opterr 0 getopt_long prints nothing itself; every problem is reported through
    // usageError.
    opterr = 0;
    // optind is set to 1 so the scan starts at argv[1] each time this function runs.
    optind = 1;
    for (int c; (c = getopt_long(argc, argv, ":o:p:j:", LongOptions, nullptr)) != -1;)
        if (const std::optional<int> status = takeOption(c, cmd, argv))
            return *status;
    // Parsing ended without a status, so the options are checked together and a command runs.
    return runCommandLine(cmd, argc, argv);
}
