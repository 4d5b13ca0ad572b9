#pragma once

#include "analysis/ChartEvents.h"
#include "analysis/StrokeSummary.h"
#include "archive/ArchiveFigures.h"
#include "archive/SqlConnection.h"
#include "signature/SignatureRecord.h"

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

// A file as it was when last taken in: the same size and modification time
// mean it holds the same stroke and need not be read again.
struct SourceStamp
{
    std::int64_t size = 0;
    std::int64_t modifiedNs = 0;

    friend bool operator==(const SourceStamp&, const SourceStamp&) = default;
};

// Which strokes a question is about: recorded from .. to (seconds, see
// recordedTime, both included), of one job; empty parts ask nothing.
struct ArchiveFilter
{
    std::optional<std::int64_t> from;
    std::optional<std::int64_t> to;
    std::string job;
    std::string mode;
};

// A stroke as the archive's table holds it, for a window's rows: its record
// stays in the archive until it is asked for.
struct ArchivedRow
{
    std::int64_t id = 0;
    std::string path;
    std::optional<std::int64_t> timestamp;
    std::int64_t strokeCount = 0;
    std::string job;
    std::string mode;
    std::array<std::optional<double>, 4> peaks; // none for a peak that is no number
    std::array<std::string, 4> status;          // OK, HIGH, LOW, NO LIMIT, NO PEAK
    std::string envelope;                       // against the reference it was taken in with
};

// The orders rows can be asked in; every one ends in the stroke's id, so a
// page follows on from the page before.
enum class RowOrder { Time, StrokeCount, Job, Peak1, Peak2, Peak3, Peak4 };

// The strokes of one stretch of a chart's x axis (recorded time or stroke
// count): how many, and each channel's lowest, highest and mean peak.
struct EnvelopeBucket
{
    std::int64_t bucket = 0; // 0 .. buckets - 1, from the axis's start
    std::int64_t strokes = 0;
    std::array<std::optional<double>, 4> low;
    std::array<std::optional<double>, 4> high;
    std::array<std::optional<double>, 4> mean;
};
enum class EnvelopeAxis { Time, StrokeCount };

// The time span of the strokes a filter asks for, read off the time index
// (their number is strokeCount's, a longer question).
struct ArchiveExtent
{
    std::optional<std::int64_t> firstTime; // of the strokes with a time
    std::optional<std::int64_t> lastTime;
};

// One stroke read from a file and made ready for the archive.
struct IncomingStroke
{
    std::string path; // as the archive keeps it: absolute
    SourceStamp stamp;
    std::string digest; // recordDigest
    std::string packed; // packRecord
    StrokeSummary summary;
};

// What the archive holds of a stroke besides its record.
struct ArchivedSource
{
    std::string path;
    SourceStamp stamp;
};

// Every stroke once, on SQLite or PostgreSQL, with the same schema and
// queries on both. The schema has a version: an archive of an older version
// is brought up to date when opened, one of a newer version is refused and
// left as it is, as is a database that is no stroke archive.
class StrokeArchive
{
public:
    // The schema this program writes.
    static constexpr int SchemaVersion = 3;

    // Opens the archive at address: "postgresql://..." (or "postgres://") a
    // server's database, anything else a file, made when missing. Throws
    // ArchiveError with a message fit for the user.
    static std::unique_ptr<StrokeArchive> open(const std::string& address);
    explicit StrokeArchive(std::unique_ptr<SqlConnection> db);

    std::string shownAddress() const { return m_db->shownAddress(); }
    SqlEngine engine() const { return m_db->engine(); }

    // The stamp path had when it was last taken in; none for a path never seen.
    std::optional<SourceStamp> stampOf(const std::string& path);
    // Takes a batch in, in one transaction: a record not yet held becomes a
    // stroke, one held already adds nothing; every path's stamp is noted.
    // Returns how many strokes were new. Nothing of the batch is kept when it
    // fails (ArchiveError).
    std::size_t addBatch(std::span<const IncomingStroke> batch);

    std::int64_t strokeCount(const ArchiveFilter& filter = {});
    // Calls visit with the source and the record of every stroke filter asks
    // for, in stroke order (recorded time, strokes without one last, stroke
    // count, path), until visit returns false. Throws ArchiveError for a
    // record that cannot be unpacked.
    void forEachStroke(const ArchiveFilter& filter,
                       const std::function<bool(const ArchivedSource&, const SignatureRecord&)>& visit);

    // At most limit rows filter asks for, from offset on, in order (descending
    // when asked); answered by the database, not by reading every row.
    std::vector<ArchivedRow> rows(const ArchiveFilter& filter, RowOrder order, bool descending, std::int64_t limit,
                                  std::int64_t offset = 0);
    // The peaks filter asks for, gathered into buckets equal stretches of
    // axis from first to last (both included); only buckets that hold a
    // stroke are returned, in order. Strokes without a time are on no time
    // axis. Buckets an hour wide or wider come from each hour's figures,
    // summed up as strokes are taken in: a stroke counts in the bucket its
    // hour begins in.
    std::vector<EnvelopeBucket> envelope(const ArchiveFilter& filter, EnvelopeAxis axis, std::int64_t first,
                                         std::int64_t last, int buckets);
    // What the strokes filter asks for come to, exactly: from each hour's
    // figures, and from the strokes themselves only in the hours the
    // filter's range cuts and for strokes without a time.
    ArchiveFigures figures(const ArchiveFilter& filter);
    ArchiveExtent extent(const ArchiveFilter& filter);
    // The lowest and highest stroke count filter asks for; none without strokes.
    std::optional<std::pair<std::int64_t, std::int64_t>> strokeCountRange(const ArchiveFilter& filter);
    // The newest stroke's id: it grows with every stroke taken in.
    std::int64_t lastStrokeId();
    // Every mode and every job held, each once, sorted.
    std::vector<std::string> modes();
    std::vector<std::string> jobs();
    // The record of the stroke id, or none.
    std::optional<SignatureRecord> record(std::int64_t id);
    // The events marked on the strokes, by time; a new one kept.
    std::vector<ChartEvent> events();
    void addEvent(const ChartEvent& event);

private:
    void prepareSchema();
    void createSchema();
    struct HourKey;
    void addHours(const std::map<HourKey, ArchiveFigures>& hours);
    // Part of a batch, a statement or three for all its strokes: returns how
    // many were new, their hours' figures added to hours.
    std::size_t addRows(std::span<const IncomingStroke> rows, std::int64_t takenAt,
                        std::map<HourKey, ArchiveFigures>& hours);
    void addRecords(const std::vector<std::pair<std::int64_t, const IncomingStroke*>>& strokes);
    // The ids of strokes held before, by digest, into ids.
    void findStrokes(const std::vector<const std::string*>& digests, std::map<std::string, std::int64_t>& ids);
    // Each path's stamp and the stroke it held.
    void noteSources(std::span<const IncomingStroke> rows, const std::map<std::string, std::int64_t>& ids);
    // Version 1 kept neither each channel's verdict nor the hours' statistics.
    void migrateFrom1();
    void migrateFrom2();
    ArchiveFigures directFigures(const ArchiveFilter& filter);
    // The hours' figures of a job and mode from firstHour to lastHour (none: open).
    ArchiveFigures hourFigures(const ArchiveFilter& kind, const std::int64_t* firstHour, const std::int64_t* lastHour);
    std::vector<EnvelopeBucket> hourEnvelope(const ArchiveFilter& filter, std::int64_t first, std::int64_t last,
                                             int buckets);

    std::unique_ptr<SqlConnection> m_db;
    std::unique_ptr<SqlStatement> m_stampOf;
};

// The archive a user has when none is named: strokes.qdarchive in
// $XDG_DATA_HOME/quorvex-dravel (~/.local/share/quorvex-dravel).
std::string defaultArchivePath();

// address with any password taken out, for messages and logs.
std::string shownArchiveAddress(const std::string& address);
