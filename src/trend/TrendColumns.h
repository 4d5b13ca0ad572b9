#pragma once

#include "analysis/SummaryTable.h"

#include <vector>

class QTableView;

// Each column wide enough for its name (and the sort arrow) and for a typical
// value, so the first look at the table reads without dragging edges.
void fitColumns(QTableView& table, const std::vector<SummaryColumn>& columns);
