#pragma once

#include "analysis/SummaryRows.h"
#include "analysis/SummaryScan.h"
#include "archive/StrokeArchive.h"

#include <atomic>
#include <cstddef>

// Adds the summary row of every stroke filter asks for to rows, each judged
// by judge when one is given, so that rows written out are the summary file
// the strokes' files would give. Stops early when stop is set, or when rows
// cannot keep one (its reason returned). count: the strokes added. Throws
// ArchiveError for an archive that cannot be read.
IoResult summariseArchive(StrokeArchive& archive, const ArchiveFilter& filter, const StrokeJudge& judge,
                          SummaryRows& rows, const std::atomic<bool>* stop, std::size_t& count);
