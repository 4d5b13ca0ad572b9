/*
 * Writes the control chart table for --control-chart. storeControlChart first completes the chart
 * settings: restarts at the events' strokes and, for a date range, which strokes fix the phase-1
 * limits. It then has writeChartFile stream the table in pieces into a CommandOutput, which is put
 * in place only when every piece was written and no stop signal came. Strokes left out of
 * incomplete subgroups are counted per channel and reported only when the file was written.
 */
#include "ChartRun.h"

#include "ConvertRun.h"
#include "analysis/RecordedTime.h"
#include "common/CommandOutput.h"

#include <array>
#include <cstdio>
#include <limits>

namespace {

// The table written to output a megabyte at a time (a million strokes' table
// is 400 MB), put in place whole; a stop between pieces leaves nothing, as
// part of a table would pass for all of it.
IoResult writeChartFile(const std::string& output, std::span<const ChartStroke> ordered, const ChartSettings& settings,
                        std::array<std::size_t, StrokeSummary::ChannelCount>& leftOut)
{
    CommandOutput file;
    IoResult written = file.open(output);
    // An output that cannot be opened is returned at once; nothing was written yet.
    if (!written)
        return written;
    const bool whole = writeControlChartCsv(
        ordered, settings,
        [&](std::string_view piece) {
            // Each piece checks for a stop first. A false return stops the chart writer, and
            // written keeps the reason of the last piece for the caller.
            written = stopSignalSeen() == 0 ? file.write(piece) : IoResult::failure("stopped");
            return written.ok;
        },
        &leftOut);
    const StopsHeld held;
    // Not whole means a piece failed, and written says why; a stop after the last piece turns a
    // whole table into a "stopped" failure, so nothing is left in place.
    if (!whole || stopSignalSeen() != 0) {
        file.discard();
        return whole ? IoResult::failure("stopped") : written;
    }
    return file.commit();
}

} // namespace

bool storeControlChart(const ChartRequest& request, std::span<const ChartStroke> ordered)
{
    ChartSettings settings = request.settings;
    // The events become the points where the chart's limits start anew.
    settings.restarts = eventRestarts(ordered, request.events);
    if (request.phase1From || request.phase1To) {
        // A missing bound is open: with only --phase1-to, from is the smallest int64, so every
        // stroke up to that date counts.
        const std::int64_t from = request.phase1From.value_or(std::numeric_limits<std::int64_t>::min());
        const std::int64_t to = request.phase1To.value_or(std::numeric_limits<std::int64_t>::max());
        settings.phase1Strokes = strokesMadeBetween(ordered, from, to);
        // A range that holds no stroke gives no file rather than limits from nothing.
        if (!settings.phase1Strokes) {
            std::fprintf(stderr, "%s: no control chart written: no stroke was made between %s and %s\n", ConvertProgram,
                         request.phase1From ? recordedTimeText(from).c_str() : "the first",
                         request.phase1To ? recordedTimeText(to).c_str() : "the last");
            return false;
        }
    }
    std::array<std::size_t, StrokeSummary::ChannelCount> leftOut{};
    const IoResult written = writeChartFile(request.output, ordered, settings, leftOut);
    // The left-out counts are reported only for a table that was written; each line names the
    // channel from 1 and the subgroup size.
    for (std::size_t c = 0; c < leftOut.size(); ++c)
        if (written && leftOut[c] > 0)
            std::fprintf(stderr, "%s: Ch%zu: %zu stroke(s) fill no subgroup of %d and are left out\n", ConvertProgram,
                         c + 1, leftOut[c], settings.subgroup);
    // A stop ends quietly; only a real write failure is reported.
    if (!written && stopSignalSeen() == 0)
        std::fprintf(stderr, "%s: cannot write %s: %s\n", ConvertProgram, shownName(request.output).c_str(),
                     written.reason.c_str());
    return written.ok;
}
