#pragma once

#include "SummaryRun.h"
#include "analysis/StrokeChart.h"

#include <span>

// Writes the control chart table of the ordered strokes to request.output
// whole (CommandOutput: "-" and devices as streams). What it leaves out
// (strokes of incomplete subgroups) and why it cannot write are said on
// standard error; false when nothing was written.
bool storeControlChart(const ChartRequest& request, std::span<const ChartStroke> ordered);
