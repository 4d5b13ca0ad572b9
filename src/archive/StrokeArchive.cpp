#include "archive/StrokeArchive.h"

#include "PostgresConnection.h"
#include "SqliteConnection.h"
#include "archive/ArchiveFigures.h"
#include "archive/RecordPacking.h"
#include "common/UserFolders.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <initializer_list>
#include <limits>
#include <map>
#include <set>
#include <string_view>

#include "ArchiveSql.h"

using namespace archivesql;

namespace {

constexpr std::string_view Application = "Quorvex Dravel stroke archive";

// The same tables on both engines; only the key and byte columns differ.
std::string schemaSql(SqlEngine engine)
{
    const bool sqlite = engine == SqlEngine::Sqlite;
    const std::string key = sqlite ? "INTEGER PRIMARY KEY" : "BIGINT GENERATED ALWAYS AS IDENTITY PRIMARY KEY";
    const std::string bytes = sqlite ? "BLOB" : "BYTEA";
    // A stroke's fields in one table, its record in another: a question over
    // millions of strokes reads the fields' few pages, not the records'.
    return "CREATE TABLE archive_meta (name TEXT PRIMARY KEY, value TEXT NOT NULL);"
           "CREATE TABLE strokes (id " +
           key + ", digest " + bytes +
           " NOT NULL UNIQUE,"            // SHA-256 of the record: which stroke it is
           " recorded_at BIGINT,"         // seconds; NULL when the record's texts hold no time
           " time_order BIGINT NOT NULL," // recorded_at, or after every time when there is none
           " stroke_count BIGINT NOT NULL, job TEXT NOT NULL, mode TEXT NOT NULL,"
           " peak1 DOUBLE PRECISION, peak2 DOUBLE PRECISION, peak3 DOUBLE PRECISION, peak4 DOUBLE PRECISION,"
           " status1 TEXT NOT NULL, status2 TEXT NOT NULL, status3 TEXT NOT NULL, status4 TEXT NOT NULL,"
           " envelope TEXT NOT NULL," // against the reference it was taken in with: '', OK, OUT
           " shape1 TEXT NOT NULL DEFAULT '', shape2 TEXT NOT NULL DEFAULT ''," // each channel's verdict
           " shape3 TEXT NOT NULL DEFAULT '', shape4 TEXT NOT NULL DEFAULT '',"
           " source_path TEXT NOT NULL," // where it was first found
           " source_size BIGINT NOT NULL,"
           " source_modified BIGINT NOT NULL," // nanoseconds since 1970
           " taken_at BIGINT NOT NULL"         // seconds since 1970
           ");"
           "CREATE TABLE records (stroke_id BIGINT PRIMARY KEY REFERENCES strokes (id), record " +
           bytes +
           " NOT NULL);" // zstd
           // The window's order and its job filter, each read straight off an index.
           "CREATE INDEX strokes_order ON strokes (time_order, stroke_count, source_path, id);"
           "CREATE INDEX strokes_job ON strokes (job, time_order, stroke_count, source_path, id);"
           // The last stamp of every path taken in, so unchanged files are not read again.
           "CREATE TABLE sources (path TEXT PRIMARY KEY, size BIGINT NOT NULL, modified BIGINT NOT NULL,"
           " stroke_id BIGINT NOT NULL REFERENCES strokes (id));";
}

// Each hour's strokes of a job and mode, summed up as they are taken in:
// a chart or the statistics of a year read these, not millions of rows.
// Per channel: count, mean and squared deviations (ArchiveFigures), lowest
// and highest peak, strokes above and below their limits and out of the band.
// Events marked on the strokes (a die change, a sharpening), where the
// control charts restart their limits.
std::string eventsSql(SqlEngine engine)
{
    const std::string key =
        engine == SqlEngine::Sqlite ? "INTEGER PRIMARY KEY" : "BIGINT GENERATED ALWAYS AS IDENTITY PRIMARY KEY";
    return "CREATE TABLE events (id " + key +
           ", recorded_at BIGINT NOT NULL, stroke_count INTEGER, note TEXT NOT NULL);";
}

std::string hoursSql()
{
    std::string sql = "CREATE TABLE hours (hour BIGINT NOT NULL, job TEXT NOT NULL, mode TEXT NOT NULL,"
                      " strokes BIGINT NOT NULL";
    for (int c = 1; c <= 4; ++c) {
        const std::string n = std::to_string(c);
        appendAll(sql, {", n", n, " BIGINT NOT NULL, mean", n, " DOUBLE PRECISION NOT NULL, sq", n,
                        " DOUBLE PRECISION NOT NULL, low", n, " DOUBLE PRECISION, high", n, " DOUBLE PRECISION, above",
                        n, " BIGINT NOT NULL, below", n, " BIGINT NOT NULL, out", n, " BIGINT NOT NULL"});
    }
    return sql + ", PRIMARY KEY (hour, job, mode));";
}

// How an hour's figures for channel k take in those of a batch, as
// ArchiveFigures merges them (Chan's rule); least and greatest: the engine's
// two-value min and max.
std::string channelMergeSql(int channel, std::string_view least, std::string_view greatest)
{
    const std::string k = std::to_string(channel);
    const std::string was = "hours.n" + k;
    const std::string add = "excluded.n" + k;
    std::string both = "(";
    appendAll(both, {was, " + ", add, ")"});
    std::string delta = "(excluded.mean";
    appendAll(delta, {k, " - hours.mean", k, ")"});
    std::string sql;
    appendAll(sql, {", n", k, " = ", both});
    appendAll(sql, {", mean", k, " = CASE WHEN ", both, " = 0 THEN 0 ELSE hours.mean", k, " + ", delta, " * ", add,
                    " / ", both, " END"});
    appendAll(sql, {", sq", k, " = hours.sq", k, " + excluded.sq", k, " + CASE WHEN ", both, " = 0 THEN 0 ELSE ", delta,
                    " * ", delta, " * ", was, " * ", add, " / ", both, " END"});
    for (const auto& [name, pick] : {std::pair{"low", least}, std::pair{"high", greatest}}) {
        const std::string column = name + k;
        appendAll(sql, {", ", column, " = ", pick, "(COALESCE(hours.", column, ", excluded.", column,
                        "), COALESCE(excluded.", column, ", hours.", column, "))"});
    }
    for (const std::string_view name : {"above", "below", "out"})
        appendAll(sql, {", ", name, k, " = hours.", name, k, " + excluded.", name, k});
    return sql;
}

std::int64_t now()
{
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

void bindPeak(SqlStatement& s, int index, float peak)
{
    if (std::isfinite(peak))
        s.bind(index, static_cast<double>(peak));
    else
        s.bindNull(index); // SQLite keeps no NaN; the record keeps the value
}

bool isServerAddress(const std::string& address)
{
    return address.starts_with("postgresql://") || address.starts_with("postgres://");
}

// Strokes written by one statement: a round trip to a server carries many.
constexpr std::size_t RowsPerStatement = 64;
// The columns of strokes a new stroke fills, in bindStroke's order.
constexpr std::string_view StrokeColumns =
    "digest, time_order, recorded_at, stroke_count, job, mode, peak1, peak2, peak3, peak4, status1, status2, status3,"
    " status4, envelope, source_path, source_size, source_modified, taken_at, shape1, shape2, shape3, shape4";
constexpr int StrokeFields = 23;

// "($1, $2), ($3, $4)": rows of fields parameters each, numbered on from 1.
std::string valueRows(std::size_t rows, int fields)
{
    std::string sql;
    int n = 0;
    for (std::size_t r = 0; r < rows; ++r) {
        sql += r == 0 ? "(" : ", (";
        for (int f = 0; f < fields; ++f) {
            if (f > 0)
                sql += ", ";
            sql += parameter(++n);
        }
        sql += ')';
    }
    return sql;
}

// The stroke's fields as the insert into strokes takes them, from parameter first on.
void bindStroke(SqlStatement& insert, const IncomingStroke& stroke, std::int64_t takenAt, int first)
{
    const StrokeSummary& s = stroke.summary;
    const int base = first - 1;
    insert.bindBlob(base + 1, stroke.digest);
    insert.bind(base + 2, s.timestamp.value_or(NoTime));
    if (s.timestamp)
        insert.bind(base + 3, *s.timestamp);
    else
        insert.bindNull(base + 3);
    insert.bind(base + 4, static_cast<std::int64_t>(s.strokeCount));
    insert.bind(base + 5, std::string_view(s.job));
    insert.bind(base + 6, std::string_view(s.mode));
    for (int c = 0; c < StrokeSummary::ChannelCount; ++c) {
        bindPeak(insert, base + 7 + c, s.channels[static_cast<std::size_t>(c)].peak);
        insert.bind(base + 11 + c, limitStatusText(s.channels[static_cast<std::size_t>(c)].status));
    }
    insert.bind(base + 15, s.shape ? envelopeStatusText(s.shape->overall()) : std::string_view());
    insert.bind(base + 16, std::string_view(stroke.path));
    insert.bind(base + 17, stroke.stamp.size);
    insert.bind(base + 18, stroke.stamp.modifiedNs);
    insert.bind(base + 19, takenAt);
    for (std::size_t c = 0; c < 4; ++c)
        insert.bind(base + 20 + static_cast<int>(c),
                    s.shape ? envelopeStatusText(s.shape->channels[c].envelope) : std::string_view());
}

// A stroke's figures for its hour.
void addStroke(ArchiveFigures& figures, const StrokeSummary& s)
{
    ++figures.strokes;
    for (std::size_t c = 0; c < 4; ++c)
        figures.channels[c].add(s.channels[c].peak, limitStatusText(s.channels[c].status),
                                s.shape ? envelopeStatusText(s.shape->channels[c].envelope) : std::string_view());
}

void bindOptional(SqlStatement& s, int index, const std::optional<double>& value)
{
    if (value)
        s.bind(index, *value);
    else
        s.bindNull(index);
}

} // namespace

// One hour's strokes of one job and mode.
struct StrokeArchive::HourKey
{
    std::int64_t hour;
    std::string job;
    std::string mode;
    auto operator<=>(const HourKey&) const = default;
};

std::unique_ptr<StrokeArchive> StrokeArchive::open(const std::string& address)
{
    if (isServerAddress(address))
        return std::make_unique<StrokeArchive>(std::make_unique<PostgresConnection>(address));
    return std::make_unique<StrokeArchive>(std::make_unique<SqliteConnection>(address));
}

StrokeArchive::StrokeArchive(std::unique_ptr<SqlConnection> db) : m_db(std::move(db))
{
    prepareSchema();
    m_stampOf = m_db->prepare("SELECT size, modified FROM sources WHERE path = $1");
}

void StrokeArchive::prepareSchema()
{
    const bool sqlite = m_db->engine() == SqlEngine::Sqlite;
    // Whatever the database holds is only read until it is known to be an
    // archive this program may write.
    const std::string tables =
        sqlite ? "SELECT count(*) FROM sqlite_master WHERE type = 'table'"
               : "SELECT count(*) FROM information_schema.tables WHERE table_schema = current_schema()";
    const std::string metaExists =
        sqlite ? "SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name = 'archive_meta'"
               : "SELECT count(*) FROM information_schema.tables WHERE table_schema = current_schema() AND "
                 "table_name = 'archive_meta'";
    std::int64_t tableCount = 0;
    try {
        tableCount = queryInteger(*m_db, tables).value_or(0);
    } catch (const ArchiveError& e) {
        throw ArchiveError(shownAddress() + " is not a stroke archive (" + e.what() + ")");
    }
    if (tableCount == 0) {
        createSchema();
    } else {
        if (queryInteger(*m_db, metaExists).value_or(0) == 0)
            throw ArchiveError(shownAddress() + " is not a stroke archive: it holds other tables; it is left as it is");
        const std::unique_ptr<SqlStatement> read = m_db->prepare("SELECT name, value FROM archive_meta");
        std::string application;
        int version = 0;
        while (read->next()) {
            if (read->text(0) == "application")
                application = read->text(1);
            else if (read->text(0) == "schema_version")
                version = std::atoi(read->text(1).c_str());
        }
        if (application != Application || version < 1)
            throw ArchiveError(shownAddress() + " is not a stroke archive; it is left as it is");
        if (version > SchemaVersion)
            throw ArchiveError(shownAddress() + " was made by a newer version of Quorvex Dravel (archive version " +
                               std::to_string(version) + "; this one knows up to " + std::to_string(SchemaVersion) +
                               "); it is left as it is");
        // Versions before this one are brought up to date, each step in a
        // transaction of its own.
        if (version == 1)
            migrateFrom1();
        if (version <= 2)
            migrateFrom2();
    }
    if (sqlite) {
        // One writer and many readers; a batch reaches the disk before its
        // commit returns, so a power loss costs at most the batch being taken in.
        m_db->execute("PRAGMA journal_mode = WAL");
        m_db->execute("PRAGMA synchronous = FULL");
        m_db->execute("PRAGMA foreign_keys = ON");
        // The digests' index takes strokes in at random places: with the
        // default 2 MiB of pages, a year's archive is read back from disk
        // for every batch.
        m_db->execute("PRAGMA cache_size = -65536");
    }
}

void StrokeArchive::createSchema()
{
    SqlTransaction transaction(*m_db);
    m_db->execute(schemaSql(m_db->engine()) + hoursSql() + eventsSql(m_db->engine()));
    const std::unique_ptr<SqlStatement> meta = m_db->prepare("INSERT INTO archive_meta (name, value) VALUES ($1, $2)");
    meta->bind(1, std::string_view("application"));
    meta->bind(2, Application);
    meta->next();
    meta->reset();
    meta->bind(1, std::string_view("schema_version"));
    meta->bind(2, std::string_view(std::to_string(SchemaVersion)));
    meta->next();
    if (m_db->engine() == SqlEngine::Sqlite) // tells the file apart from other databases: "QDRA"
        m_db->execute("PRAGMA application_id = 1363432001");
    transaction.commit();
}

void StrokeArchive::migrateFrom1()
{
    SqlTransaction transaction(*m_db);
    // Strokes taken in before keep their overall verdict; each channel's was
    // not kept and stays unknown.
    for (int c = 1; c <= 4; ++c)
        m_db->execute("ALTER TABLE strokes ADD COLUMN shape" + std::to_string(c) + " TEXT NOT NULL DEFAULT ''");
    m_db->execute("DROP TABLE hours");
    m_db->execute(hoursSql());
    std::map<HourKey, ArchiveFigures> hours;
    const std::unique_ptr<SqlStatement> strokes = m_db->prepare(
        std::string("SELECT recorded_at, job, mode, ") + FigureColumns + " FROM strokes WHERE recorded_at IS NOT NULL");
    while (strokes->next())
        addFigureRow(hours[{floorHour(strokes->integer(0)), strokes->text(1), strokes->text(2)}], *strokes, 3);
    addHours(hours);
    m_db->execute("UPDATE archive_meta SET value = '2' WHERE name = 'schema_version'");
    transaction.commit();
}

void StrokeArchive::migrateFrom2()
{
    SqlTransaction transaction(*m_db);
    m_db->execute(eventsSql(m_db->engine()));
    m_db->execute("UPDATE archive_meta SET value = '3' WHERE name = 'schema_version'");
    transaction.commit();
}

std::vector<ChartEvent> StrokeArchive::events()
{
    const std::unique_ptr<SqlStatement> read =
        m_db->prepare("SELECT recorded_at, stroke_count, note FROM events ORDER BY recorded_at, id");
    std::vector<ChartEvent> out;
    while (read->next()) {
        ChartEvent e;
        e.time = read->integer(0);
        if (!read->isNull(1))
            e.strokeCount = static_cast<std::int32_t>(read->integer(1));
        e.note = read->text(2);
        out.push_back(std::move(e));
    }
    return out;
}

void StrokeArchive::addEvent(const ChartEvent& event)
{
    const std::unique_ptr<SqlStatement> add =
        m_db->prepare("INSERT INTO events (recorded_at, stroke_count, note) VALUES ($1, $2, $3)");
    add->bind(1, event.time);
    if (event.strokeCount)
        add->bind(2, static_cast<std::int64_t>(*event.strokeCount));
    else
        add->bindNull(2);
    add->bind(3, std::string_view(event.note));
    add->next();
}

std::optional<SourceStamp> StrokeArchive::stampOf(const std::string& path)
{
    m_stampOf->reset();
    m_stampOf->bind(1, std::string_view(path));
    std::optional<SourceStamp> stamp;
    if (m_stampOf->next())
        stamp = SourceStamp{m_stampOf->integer(0), m_stampOf->integer(1)};
    // Done with it: a server takes no other statement while rows are pending.
    m_stampOf->reset();
    return stamp;
}

std::size_t StrokeArchive::addBatch(std::span<const IncomingStroke> batch)
{
    SqlTransaction transaction(*m_db);
    const std::int64_t takenAt = now();
    std::size_t added = 0;
    std::map<HourKey, ArchiveFigures> hours;
    for (std::size_t at = 0; at < batch.size(); at += RowsPerStatement)
        added += addRows(batch.subspan(at, std::min(RowsPerStatement, batch.size() - at)), takenAt, hours);
    addHours(hours);
    transaction.commit();
    return added;
}

std::size_t StrokeArchive::addRows(std::span<const IncomingStroke> rows, std::int64_t takenAt,
                                   std::map<HourKey, ArchiveFigures>& hours)
{
    // The strokes not held yet come back with their ids; a record twice in
    // the rows is one stroke.
    std::string sql = "INSERT INTO strokes (";
    appendAll(sql, {StrokeColumns, ") VALUES ", valueRows(rows.size(), StrokeFields),
                    " ON CONFLICT (digest) DO NOTHING RETURNING id, digest"});
    const std::unique_ptr<SqlStatement> insert = m_db->prepare(sql);
    for (std::size_t i = 0; i < rows.size(); ++i)
        bindStroke(*insert, rows[i], takenAt, 1 + static_cast<int>(i) * StrokeFields);
    std::map<std::string, std::int64_t> ids; // by digest
    while (insert->next())
        ids.emplace(insert->blob(1), insert->integer(0));
    const std::size_t added = ids.size();
    std::vector<std::pair<std::int64_t, const IncomingStroke*>> fresh;
    std::vector<const std::string*> held;
    std::set<std::string_view> seen;
    for (const IncomingStroke& stroke : rows) {
        if (!seen.insert(stroke.digest).second)
            continue;
        const auto id = ids.find(stroke.digest);
        if (id == ids.end()) {
            held.push_back(&stroke.digest);
            continue;
        }
        fresh.emplace_back(id->second, &stroke);
        const StrokeSummary& s = stroke.summary;
        if (s.timestamp)
            addStroke(hours[{floorHour(*s.timestamp), s.job, s.mode}], s);
    }
    addRecords(fresh);
    findStrokes(held, ids);
    noteSources(rows, ids);
    return added;
}

void StrokeArchive::addRecords(const std::vector<std::pair<std::int64_t, const IncomingStroke*>>& strokes)
{
    if (strokes.empty())
        return;
    const std::unique_ptr<SqlStatement> insert =
        m_db->prepare("INSERT INTO records (stroke_id, record) VALUES " + valueRows(strokes.size(), 2));
    int n = 0;
    for (const auto& [id, stroke] : strokes) {
        insert->bind(++n, id);
        insert->bindBlob(++n, stroke->packed);
    }
    insert->next();
}

void StrokeArchive::findStrokes(const std::vector<const std::string*>& digests,
                                std::map<std::string, std::int64_t>& ids)
{
    if (digests.empty())
        return;
    const std::unique_ptr<SqlStatement> select = m_db->prepare("SELECT id, digest FROM strokes WHERE digest IN " +
                                                               valueRows(1, static_cast<int>(digests.size())));
    for (std::size_t i = 0; i < digests.size(); ++i)
        select->bindBlob(1 + static_cast<int>(i), *digests[i]);
    while (select->next())
        ids.emplace(select->blob(1), select->integer(0));
}

void StrokeArchive::noteSources(std::span<const IncomingStroke> rows, const std::map<std::string, std::int64_t>& ids)
{
    // One row per path, its last stamp: a statement may change a row once.
    std::map<std::string_view, const IncomingStroke*> last;
    for (const IncomingStroke& stroke : rows)
        last[stroke.path] = &stroke;
    const std::unique_ptr<SqlStatement> upsert =
        m_db->prepare("INSERT INTO sources (path, size, modified, stroke_id) VALUES " + valueRows(last.size(), 4) +
                      " ON CONFLICT (path) DO UPDATE SET size = excluded.size, modified = excluded.modified,"
                      " stroke_id = excluded.stroke_id");
    int n = 0;
    for (const auto& [path, stroke] : last) {
        const auto id = ids.find(stroke->digest);
        if (id == ids.end())
            throw ArchiveError(shownAddress() + ": a stroke was neither added nor found");
        upsert->bind(++n, path);
        upsert->bind(++n, stroke->stamp.size);
        upsert->bind(++n, stroke->stamp.modifiedNs);
        upsert->bind(++n, id->second);
    }
    upsert->next();
}

void StrokeArchive::addHours(const std::map<HourKey, ArchiveFigures>& hours)
{
    // The smaller of two values either of which may be none: the engines
    // spell it differently.
    const bool sqlite = m_db->engine() == SqlEngine::Sqlite;
    std::string columns = "hour, job, mode, strokes";
    std::string values = "$1, $2, $3, $4";
    std::string merge = "strokes = hours.strokes + excluded.strokes";
    int n = 4;
    for (int c = 1; c <= 4; ++c) {
        const std::string k = std::to_string(c);
        for (const char* name : {"n", "mean", "sq", "low", "high", "above", "below", "out"}) {
            columns.append(", ").append(name).append(k);
            values.append(", ").append(parameter(++n));
        }
        merge += channelMergeSql(c, sqlite ? "min" : "LEAST", sqlite ? "max" : "GREATEST");
    }
    const std::unique_ptr<SqlStatement> upsert =
        m_db->prepare("INSERT INTO hours (" + columns + ") VALUES (" + values +
                      ") ON CONFLICT (hour, job, mode) DO UPDATE SET " + merge);
    for (const auto& [key, figures] : hours) {
        upsert->reset();
        upsert->bind(1, key.hour);
        upsert->bind(2, std::string_view(key.job));
        upsert->bind(3, std::string_view(key.mode));
        upsert->bind(4, figures.strokes);
        int at = 4;
        for (const PeakFigures& ch : figures.channels) {
            upsert->bind(++at, ch.count);
            upsert->bind(++at, ch.mean);
            upsert->bind(++at, ch.m2);
            bindOptional(*upsert, ++at, ch.low);
            bindOptional(*upsert, ++at, ch.high);
            upsert->bind(++at, ch.above);
            upsert->bind(++at, ch.below);
            upsert->bind(++at, ch.out);
        }
        upsert->next();
    }
}

std::int64_t StrokeArchive::strokeCount(const ArchiveFilter& filter)
{
    const Where where = whereOf(filter);
    const std::unique_ptr<SqlStatement> count = m_db->prepare("SELECT count(*) FROM strokes" + where.sql);
    where.bind(*count);
    return count->next() ? count->integer(0) : 0;
}

void StrokeArchive::forEachStroke(const ArchiveFilter& filter,
                                  const std::function<bool(const ArchivedSource&, const SignatureRecord&)>& visit)
{
    const Where where = whereOf(filter);
    const std::unique_ptr<SqlStatement> strokes =
        m_db->prepare("SELECT record, source_path, source_size, source_modified FROM strokes"
                      " JOIN records ON records.stroke_id = strokes.id" +
                      where.sql + " ORDER BY time_order, stroke_count, source_path");
    where.bind(*strokes);
    SignatureRecord record;
    while (strokes->next()) {
        const ArchivedSource source{strokes->text(1), {strokes->integer(2), strokes->integer(3)}};
        if (!unpackRecord(strokes->blob(0), record))
            throw ArchiveError(shownAddress() + ": the record of " + source.path + " is damaged");
        if (!visit(source, record))
            return;
    }
}

std::optional<SignatureRecord> StrokeArchive::record(std::int64_t id)
{
    const std::unique_ptr<SqlStatement> select = m_db->prepare("SELECT record FROM records WHERE stroke_id = $1");
    select->bind(1, id);
    if (!select->next())
        return std::nullopt;
    SignatureRecord out;
    if (!unpackRecord(select->blob(0), out))
        throw ArchiveError(shownAddress() + ": the record of stroke " + std::to_string(id) + " is damaged");
    return out;
}

std::string defaultArchivePath()
{
    return programDataFolder() + "/strokes.qdarchive";
}

std::string shownArchiveAddress(const std::string& address)
{
    if (!isServerAddress(address))
        return address;
    return redactedPostgresAddress(address);
}
