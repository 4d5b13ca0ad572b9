/*
 * Passes each stroke that matches filter through summariseStroke, lets judge amend the summary and
 * adds it to rows, counting each add in count.
 */
#include "archive/ArchiveSummary.h"

IoResult summariseArchive(StrokeArchive& archive, const ArchiveFilter& filter, const StrokeJudge& judge,
                          SummaryRows& rows, const std::atomic<bool>* stop, std::size_t& count)
{
    IoResult held = IoResult::success();
    count = 0;
    archive.forEachStroke(filter, [&](const ArchivedSource& source, const SignatureRecord& record) {
        StrokeSummary summary = summariseStroke(record, source.path);
        if (judge)
            judge(record, summary);
        held = rows.add(summary, SummaryRows::rowText(summary, rows.columnSet()));
        ++count;
        // Stops after a failed add, whose result is returned, or once stop is set.
        return held.ok && !(stop && stop->load());
    });
    return held;
}
