#pragma once

// What the archive's statements share: the conditions of a filter, their
// parameters, the hour a time falls in and the figures a row of strokes adds.
#include "archive/ArchiveFigures.h"
#include "archive/SqlConnection.h"
#include "archive/StrokeArchive.h"

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

namespace archivesql {

// The time_order of a stroke without a time: after every stroke with one.
inline constexpr std::int64_t NoTime = std::int64_t{1} << 62;

void appendAll(std::string& out, std::initializer_list<std::string_view> parts);

// "$n", the n-th parameter of a statement.
std::string parameter(int n);

// The conditions of a filter as parameters $1, $2, ..., and their values.
struct Where
{
    std::string sql;
    std::function<void(SqlStatement&)> bind;
};
// The conditions of filter; their number in count.
Where whereOf(const ArchiveFilter& filter, int* count = nullptr);

// The hour (since 1970) seconds fall in.
std::int64_t floorHour(std::int64_t seconds);

// The columns of strokes ArchiveFigures are made of.
inline constexpr const char* FigureColumns =
    "peak1, peak2, peak3, peak4, status1, status2, status3, status4, shape1, shape2, shape3, shape4";
// Adds a row of FigureColumns, from column first on, as one stroke.
void addFigureRow(ArchiveFigures& figures, const SqlStatement& row, int first);

std::optional<double> optionalReal(const SqlStatement& s, int column);

} // namespace archivesql
