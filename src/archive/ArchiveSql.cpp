/*
 * Builds the pieces the archive's SQL shares. whereOf turns a filter into WHERE text with
 * parameters $1, $2, ... plus a binder that fills them. floorHour gives an hour index, and
 * addFigureRow feeds one row's peaks, statuses and shapes into ArchiveFigures.
 */
#include "ArchiveSql.h"

#include <cmath>

namespace archivesql {

void appendAll(std::string& out, std::initializer_list<std::string_view> parts)
{
    for (const std::string_view part : parts)
        out.append(part);
}

std::string parameter(int n)
{
    std::string text(1, '$');
    text.append(std::to_string(n));
    return text;
}

Where whereOf(const ArchiveFilter& filter, int* count)
{
    std::string sql;
    int n = 0;
    const auto add = [&](const char* condition) {
        sql += sql.empty() ? " WHERE " : " AND ";
        sql += condition;
        sql += parameter(++n);
    };
    if (filter.from)
        add("time_order >= ");
    if (filter.to)
        add("time_order <= ");
    if (!filter.job.empty())
        add("job = ");
    if (!filter.mode.empty())
        add("mode = ");
    if (count)
        *count = n;
    // The text and the binder test the fields in the same order, so $k meets bind(k): a filter
    // with only job and mode gives " WHERE job = $1 AND mode = $2". The binder holds its own copy
    // of filter.
    return {sql, [filter](SqlStatement& s) {
                int k = 0;
                if (filter.from)
                    s.bind(++k, *filter.from);
                if (filter.to)
                    s.bind(++k, *filter.to);
                if (!filter.job.empty())
                    s.bind(++k, std::string_view(filter.job));
                if (!filter.mode.empty())
                    s.bind(++k, std::string_view(filter.mode));
            }};
}

std::int64_t floorHour(std::int64_t seconds)
{
    // Rounds down, not toward zero: -1 gives -((1 + 3599) / 3600) = -1, where plain division would
    // put it in hour 0.
    return seconds >= 0 ? seconds / 3600 : -((-seconds + 3599) / 3600);
}

void addFigureRow(ArchiveFigures& figures, const SqlStatement& row, int first)
{
    ++figures.strokes;
    for (int c = 0; c < 4; ++c) {
        const double peak = row.isNull(first + c) ? std::nan("") : row.real(first + c);
        figures.channels[static_cast<std::size_t>(c)].add(peak, row.text(first + 4 + c), row.text(first + 8 + c));
    }
}

std::optional<double> optionalReal(const SqlStatement& s, int column)
{
    return s.isNull(column) ? std::nullopt : std::optional<double>(s.real(column));
}

} // namespace archivesql
