#pragma once

#include "analysis/StrokeSummary.h"

#include <QVariant>

#include <optional>
#include <string>

// The colours both trend tables give a cell: green for OK, red for a value
// out of its limits or a curve out of its band, amber to red for reverse load.
QVariant reverseBackground(const std::optional<double>& share);
QVariant textBackground(const std::string& text);
QVariant statusBackground(LimitStatus status);
