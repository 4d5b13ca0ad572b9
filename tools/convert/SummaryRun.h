#pragma once

#include "analysis/ChartEvents.h"
#include "analysis/ControlChart.h"
#include "analysis/SummaryRows.h"
#include "common/RegularFile.h"
#include "monitor/Reference.h"

#include <atomic>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// What --control-chart asked for.
struct ChartRequest
{
    std::string output;
    ChartSettings settings;
    // Phase 1 as the strokes made from, to these times (either end open).
    std::optional<std::int64_t> phase1From, phase1To;
    // Limits restart at each of these.
    std::vector<ChartEvent> events;
};

// What --summary, --stats and --control-chart asked for.
struct SummaryRequest
{
    std::string output; // the summary file; empty with --stats alone
    bool stats = false; // the statistics table to standard output
    std::optional<ChartRequest> chart;
    int jobs = 1;
    FinalLink links = FinalLink::Follow; // Refuse for a folder's files
    // With --reference: every stroke's curves are compared with it, and the
    // summary and statistics say what came of it.
    std::shared_ptr<const Reference> reference;
    // A folder's files are read this many at a time, so that only their
    // paths are held, not a path for each of a million files.
    std::size_t chunk = 65536;
};

// Reads and summarises inputs, writes the summary file whole (sorted by
// timestamp, stroke count, path) and/or the control chart table, and/or prints
// the statistics. Unreadable
// inputs are named on standard error and left out. Exit status: 0 when every
// input was read and the file written, 1 otherwise, 128+N when stopped by
// signal N (nothing is written then: a summary of part of the files would
// pass for the whole).
int runSummary(const std::vector<std::string>& inputs, const SummaryRequest& request);

// The same for the signature files of dir, as --watch --once lists them.
int runSummaryOfFolder(const std::string& dir, SummaryRequest request);

// Writes the rows to output whole (CommandOutput: "-" and devices as
// streams), or nothing when a stop comes first.
IoResult storeSummaryRows(SummaryRows& rows, const std::string& output, const std::atomic<bool>* stop);

// What --learn-reference asked for.
struct LearnRequest
{
    std::string output; // the reference file
    BandSettings settings;
    FinalLink links = FinalLink::Follow;
};

// Learns a reference from inputs, read in the order given, and writes it
// whole. Unreadable inputs and strokes of another look window than the first
// usable one's are named on standard error and left out (exit status 1, the
// reference still written); fewer than two usable strokes write nothing.
int runLearnReference(const std::vector<std::string>& inputs, const LearnRequest& request);
int runLearnReferenceOfFolder(const std::string& dir, LearnRequest request);
