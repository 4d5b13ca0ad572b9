// The window's questions: a page of rows, each chart column's extremes, the
// statistics of a span, its extent, and the jobs and modes there are; each
// answered by the database from an index or the hours' figures.
#include "ArchiveSql.h"
#include "archive/StrokeArchive.h"

#include <algorithm>
#include <limits>

using namespace archivesql;

namespace {

// Builds the ORDER BY text. Every order ends in id, so LIMIT/OFFSET pages stay stable when the
// other keys tie. The remaining orders map to peak1..peak4 by their offset from RowOrder::Peak1,
// so Peak1+2 descending gives "peak3 IS NULL, peak3 DESC, id DESC". Sorting on the IS NULL flag
// first puts false before true, so missing peaks come last either way.
std::string orderSql(RowOrder order, bool descending)
{
    const char* way = descending ? " DESC" : "";
    const auto by = [way](const std::string& column) {
        // Strokes without the value come last either way.
        return column + " IS NULL, " + column + way;
    };
    switch (order) {
    case RowOrder::Time:
        // Time ties are broken by stroke count, then source path, then id, all in the same
        // direction.
        return std::string("time_order") + way + ", stroke_count" + way + ", source_path" + way + ", id" + way;
    case RowOrder::StrokeCount:
        return std::string("stroke_count") + way + ", id" + way;
    case RowOrder::Job:
        return std::string("job") + way + ", id" + way;
    default:
        return by("peak" + std::to_string(static_cast<int>(order) - static_cast<int>(RowOrder::Peak1) + 1)) + ", id" +
               way;
    }
}

// The buckets a query gives as bucket, strokes, then each channel's low, high and mean.
std::vector<EnvelopeBucket> readBuckets(SqlStatement& select)
{
    // Column layout: 0 is the bucket and 1 the strokes. Channel c takes low, high and mean at 2+3c
    // onward, so channel 3 uses 11 to 13.
    std::vector<EnvelopeBucket> out;
    while (select.next()) {
        EnvelopeBucket& b = out.emplace_back();
        b.bucket = select.integer(0);
        b.strokes = select.integer(1);
        for (std::size_t c = 0; c < 4; ++c) {
            const int at = 2 + 3 * static_cast<int>(c);
            b.low[c] = optionalReal(select, at);
            b.high[c] = optionalReal(select, at + 1);
            b.mean[c] = optionalReal(select, at + 2);
        }
    }
    return out;
}

} // namespace

std::vector<ArchivedRow> StrokeArchive::rows(const ArchiveFilter& filter, RowOrder order, bool descending,
                                             std::int64_t limit, std::int64_t offset)
{
    // whereOf reports in used how many $ parameters the filter took, so limit and offset bind
    // after them. With used at 2, the query ends LIMIT $3 OFFSET $4.
    int used = 0;
    const Where where = whereOf(filter, &used);
    const std::unique_ptr<SqlStatement> select =
        m_db->prepare("SELECT id, source_path, recorded_at, stroke_count, job, mode, peak1, peak2, peak3, peak4,"
                      " status1, status2, status3, status4, envelope FROM strokes" +
                      where.sql + " ORDER BY " + orderSql(order, descending) + " LIMIT $" + std::to_string(used + 1) +
                      " OFFSET $" + std::to_string(used + 2));
    where.bind(*select);
    select->bind(used + 1, limit);
    select->bind(used + 2, offset);
    std::vector<ArchivedRow> rows;
    while (select->next()) {
        ArchivedRow& row = rows.emplace_back();
        row.id = select->integer(0);
        row.path = select->text(1);
        // A NULL recorded_at leaves the timestamp unset.
        if (!select->isNull(2))
            row.timestamp = select->integer(2);
        row.strokeCount = select->integer(3);
        row.job = select->text(4);
        row.mode = select->text(5);
        // Peaks are read from columns 6 to 9 and statuses from 10 to 13, in the order of the
        // SELECT list.
        for (int c = 0; c < 4; ++c) {
            row.peaks[static_cast<std::size_t>(c)] = optionalReal(*select, 6 + c);
            row.status[static_cast<std::size_t>(c)] = select->text(10 + c);
        }
        row.envelope = select->text(14);
    }
    return rows;
}

std::vector<EnvelopeBucket> StrokeArchive::envelope(const ArchiveFilter& filter, EnvelopeAxis axis, std::int64_t first,
                                                    std::int64_t last, int buckets)
{
    // An inverted range or no buckets gives no buckets.
    if (last < first || buckets < 1)
        return {};
    // When each bucket spans at least 3600 seconds, the hours' figures answer instead of the
    // strokes. For example, 0..86399 split into 24 buckets gives 3600 per bucket.
    if (axis == EnvelopeAxis::Time && (last - first + 1) / buckets >= 3600)
        return hourEnvelope(filter, first, last, buckets);
    const std::string x = axis == EnvelopeAxis::Time ? "time_order" : "stroke_count";
    ArchiveFilter within = filter;
    // On the time axis the filter's span is narrowed to its overlap with [first, last]. On the
    // stroke-count axis only the BETWEEN below bounds x.
    if (axis == EnvelopeAxis::Time) {
        within.from = std::max(first, filter.from.value_or(first));
        within.to = std::min(last, filter.to.value_or(last));
    }
    int used = 0;
    const Where where = whereOf(within, &used);
    const std::string p = parameter(used + 1);
    const std::string q = parameter(used + 2);
    const std::string r = parameter(used + 3);
    // bucket = (x − first)·buckets / (last − first + 1), in 64-bit integer division, so values run
    // from 0 to buckets−1. With first 100, last 199 and 10 buckets, x 100 gives 0, 155 gives 5 and
    // 199 gives 9.
    std::string sql = "SELECT (" + x + " - CAST(" + p + " AS BIGINT)) * CAST(" + q + " AS BIGINT) / CAST(" + r +
                      " AS BIGINT) AS bucket, count(*)";
    for (int c = 1; c <= 4; ++c) {
        const std::string k = std::to_string(c);
        appendAll(sql, {", min(peak", k, "), max(peak", k, "), avg(peak", k, ")"});
    }
    // Joins with WHERE or AND depending on whether the filter produced a clause. p is reused as
    // the lower bound.
    sql += " FROM strokes" + where.sql + (where.sql.empty() ? " WHERE " : " AND ") + x + " BETWEEN " + p + " AND $" +
           std::to_string(used + 4) + " GROUP BY bucket ORDER BY bucket";
    const std::unique_ptr<SqlStatement> select = m_db->prepare(sql);
    where.bind(*select);
    // These binds follow the $ numbering: first, buckets, the span width, then last.
    select->bind(used + 1, first);
    select->bind(used + 2, static_cast<std::int64_t>(buckets));
    select->bind(used + 3, last - first + 1);
    select->bind(used + 4, last);
    return readBuckets(*select);
}

std::vector<EnvelopeBucket> StrokeArchive::hourEnvelope(const ArchiveFilter& filter, std::int64_t first,
                                                        std::int64_t last, int buckets)
{
    // A column an hour wide or wider: each hour's figures count in the
    // column its start falls in.
    const std::int64_t from = std::max(first, filter.from.value_or(first));
    const std::int64_t to = std::min(last, filter.to.value_or(last));
    // Only job and mode carry over. The hour rows are bounded below by hour numbers, not by the
    // filter's times.
    ArchiveFilter kind;
    kind.job = filter.job;
    kind.mode = filter.mode;
    int used = 0;
    const Where where = whereOf(kind, &used);
    const auto param = [used](int k) { return parameter(used + k); };
    // hour·3600 turns an hour number into its start time, which then feeds the same bucket formula
    // as the strokes query.
    std::string sql = "SELECT (hour * 3600 - CAST(" + param(1) + " AS BIGINT)) * CAST(" + param(2) +
                      " AS BIGINT) / CAST(" + param(3) + " AS BIGINT) AS bucket, sum(strokes)";
    // The mean of the hours' strokes, each hour weighted by its peaks.
    for (int c = 1; c <= 4; ++c) {
        const std::string k = std::to_string(c);
        // NULLIF turns a zero peak total into NULL, so an hour set without peaks gives a NULL mean
        // rather than dividing by zero.
        appendAll(sql, {", min(low", k, "), max(high", k, "), sum(n", k, " * mean", k, ") / NULLIF(CAST(sum(n", k,
                        ") AS DOUBLE PRECISION), 0)"});
    }
    sql += " FROM hours" + where.sql + (where.sql.empty() ? " WHERE " : " AND ") + "hour BETWEEN " + param(4) +
           " AND " + param(5) + " GROUP BY bucket ORDER BY bucket";
    const std::unique_ptr<SqlStatement> select = m_db->prepare(sql);
    where.bind(*select);
    select->bind(used + 1, first);
    select->bind(used + 2, static_cast<std::int64_t>(buckets));
    select->bind(used + 3, last - first + 1);
    // Negating around floorHour rounds up instead of down: from 7201 gives hour 3 (starting
    // 10800), while 7200 gives hour 2.
    select->bind(used + 4, -floorHour(-from)); // the first hour that starts in the range
    // The last hour whose start is at or before to.
    select->bind(used + 5, floorHour(to));
    return readBuckets(*select);
}

ArchiveFigures StrokeArchive::directFigures(const ArchiveFilter& filter)
{
    // Reads the figure columns of every matching stroke and folds each row in.
    const Where where = whereOf(filter);
    const std::unique_ptr<SqlStatement> select =
        m_db->prepare(std::string("SELECT ") + FigureColumns + " FROM strokes" + where.sql);
    where.bind(*select);
    ArchiveFigures figures;
    while (select->next())
        addFigureRow(figures, *select, 0);
    return figures;
}

ArchiveFigures StrokeArchive::figures(const ArchiveFilter& filter)
{
    // Hours wholly inside the range come from their figures; the strokes of
    // the hours at its ends that it cuts, and those without a time, are read.
    const std::int64_t lo = filter.from.value_or(std::numeric_limits<std::int64_t>::min());
    // Open ends become the full int64 range.
    const std::int64_t hi = filter.to.value_or(std::numeric_limits<std::int64_t>::max());
    ArchiveFigures total;
    const auto direct = [&](std::int64_t from, std::int64_t to) {
        ArchiveFilter part = filter;
        part.from = from;
        part.to = to;
        total.merge(directFigures(part));
    };
    // Strokes without a time carry time_order NoTime and are always read directly.
    if (lo <= NoTime && hi >= NoTime)
        direct(NoTime, NoTime);
    // The timed part ends just below NoTime.
    const std::int64_t timedTo = std::min(hi, NoTime - 1);
    if (lo > timedTo)
        return total;
    // The whole hours within [lo, timedTo]; an end the filter leaves open
    // takes every hour there.
    const bool fromSet = filter.from.has_value();
    // An upper bound at or above NoTime−1 counts as open.
    const bool toSet = timedTo < NoTime - 1;
    const std::int64_t firstHour = fromSet ? -floorHour(-lo) : 0; // the first starting at lo or later
    // The last hour ending at or before timedTo: 10799 gives floorHour(10800)−1 = 2, but 10798
    // gives 1.
    const std::int64_t lastHour = toSet ? floorHour(timedTo + 1) - 1 : 0;
    // There is no whole hour inside the range. For example, lo 3700 and timedTo 7000 give first
    // hour 2 and last hour 0, so the whole range is read directly.
    if (fromSet && toSet && firstHour > lastHour) {
        direct(lo, timedTo);
        return total;
    }
    // The leading partial hour: with lo 3700 and first hour 2, strokes from 3700 to 7199 are read
    // directly.
    if (fromSet && lo < firstHour * 3600)
        direct(lo, firstHour * 3600 - 1);
    if (toSet && (lastHour + 1) * 3600 <= timedTo)
        direct((lastHour + 1) * 3600, timedTo);
    ArchiveFilter kind;
    kind.job = filter.job;
    kind.mode = filter.mode;
    // A null bound leaves that end of the hours unbounded.
    total.merge(hourFigures(kind, fromSet ? &firstHour : nullptr, toSet ? &lastHour : nullptr));
    return total;
}

ArchiveFigures StrokeArchive::hourFigures(const ArchiveFilter& kind, const std::int64_t* firstHour,
                                          const std::int64_t* lastHour)
{
    int used = 0;
    const Where where = whereOf(kind, &used);
    std::string sql = "SELECT strokes";
    for (int c = 1; c <= 4; ++c) {
        const std::string k = std::to_string(c);
        // Each channel's eight columns are n, mean, sq, low, high, above, below and out, so
        // channel c starts at 1+8c, matching the reads below.
        for (const std::string_view name : {"n", "mean", "sq", "low", "high", "above", "below", "out"})
            appendAll(sql, {", ", name, k});
    }
    appendAll(sql, {" FROM hours", where.sql});
    std::string_view joiner = where.sql.empty() ? " WHERE " : " AND ";
    // bounds marks where the filter's parameters end, so the hour bounds bind next in the order
    // their clauses were appended.
    const int bounds = used;
    if (firstHour) {
        appendAll(sql, {joiner, "hour >= ", parameter(++used)});
        joiner = " AND ";
    }
    if (lastHour)
        appendAll(sql, {joiner, "hour <= ", parameter(++used)});
    const std::unique_ptr<SqlStatement> select = m_db->prepare(sql);
    where.bind(*select);
    int at = bounds;
    if (firstHour)
        select->bind(++at, *firstHour);
    if (lastHour)
        select->bind(++at, *lastHour);
    ArchiveFigures total;
    while (select->next()) {
        ArchiveFigures hour;
        hour.strokes = select->integer(0);
        for (int c = 0; c < 4; ++c) {
            PeakFigures& ch = hour.channels[static_cast<std::size_t>(c)];
            const int k = 1 + 8 * c;
            ch.count = select->integer(k);
            ch.mean = select->real(k + 1);
            ch.m2 = select->real(k + 2);
            ch.low = optionalReal(*select, k + 3);
            ch.high = optionalReal(*select, k + 4);
            ch.above = select->integer(k + 5);
            ch.below = select->integer(k + 6);
            ch.out = select->integer(k + 7);
        }
        // Each hour is merged pairwise, so the means and squared deviations combine as if read
        // stroke by stroke.
        total.merge(hour);
    }
    return total;
}

ArchiveExtent StrokeArchive::extent(const ArchiveFilter& filter)
{
    ArchiveExtent out;
    // Each end read off the time index.
    ArchiveFilter timed = filter;
    // Capping at NoTime−1 keeps strokes without a time out, so both ends are real times.
    timed.to = std::min(filter.to.value_or(NoTime - 1), NoTime - 1);
    const Where where = whereOf(timed);
    for (const auto& [pick, end] : {std::pair{"min", &out.firstTime}, std::pair{"max", &out.lastTime}}) {
        const std::unique_ptr<SqlStatement> select =
            m_db->prepare(std::string("SELECT ") + pick + "(time_order) FROM strokes" + where.sql);
        where.bind(*select);
        // min or max over no rows returns NULL, leaving that end unset.
        if (select->next() && !select->isNull(0))
            *end = select->integer(0);
    }
    return out;
}

std::optional<std::pair<std::int64_t, std::int64_t>> StrokeArchive::strokeCountRange(const ArchiveFilter& filter)
{
    const Where where = whereOf(filter);
    const std::unique_ptr<SqlStatement> select =
        m_db->prepare("SELECT min(stroke_count), max(stroke_count) FROM strokes" + where.sql);
    where.bind(*select);
    // No matching strokes gives nullopt.
    if (!select->next() || select->isNull(0))
        return std::nullopt;
    return std::pair(select->integer(0), select->integer(1));
}

std::int64_t StrokeArchive::lastStrokeId()
{
    // An empty table gives 0.
    return queryInteger(*m_db, "SELECT max(id) FROM strokes").value_or(0);
}

namespace {

std::vector<std::string> distinctTexts(SqlConnection& db, const std::string& column)
{
    // The hours name every job and mode of the strokes with a time; the
    // few without one are read off the time index.
    const std::unique_ptr<SqlStatement> select =
        db.prepare("SELECT " + column + " FROM hours UNION SELECT " + column +
                   " FROM strokes WHERE time_order >= " + std::to_string(NoTime) + " ORDER BY 1");
    std::vector<std::string> out;
    while (select->next())
        out.push_back(select->text(0));
    return out;
}

} // namespace

std::vector<std::string> StrokeArchive::modes()
{
    return distinctTexts(*m_db, "mode");
}

std::vector<std::string> StrokeArchive::jobs()
{
    return distinctTexts(*m_db, "job");
}
