/*
 * Reads and writes a CSV log of chart events, each with a time, an optional stroke count and a
 * note. parseEvents checks the header, then splits each line with splitFields and converts it with
 * eventOf. It refuses the whole text at the first bad line, giving no events. eventsText writes
 * the same form with CR LF endings. loadKeptEvents treats a missing file in the program data
 * folder as an empty log. keepEvent reads that log, appends one event, rewrites it atomically, and
 * hands back the full list only once the write succeeded.
 */
#include "analysis/ChartEvents.h"

#include "analysis/RecordedTime.h"
#include "analysis/SummaryTable.h"
#include "common/AtomicFileWriter.h"
#include "common/RegularFile.h"
#include "common/UserFolders.h"

#include <cerrno>
#include <charconv>
#include <sys/stat.h>

namespace {

constexpr std::string_view Header = "Time,Stroke Count,Note";
// A 4 MiB cap, passed to readTextFile.
constexpr std::size_t MaxFileSize = 4 << 20;

// The fields of one line: commas separate, a field in quotes may hold commas
// and doubled quotes. False for a quote left open or text after a closing one.
bool splitFields(std::string_view line, std::vector<std::string>& fields)
{
    // Starts with one empty field, so an empty line, or one without commas, gives a single field.
    fields.assign(1, {});
    bool quoted = false;
    bool closed = false;
    for (std::size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        if (quoted) {
            if (c != '"')
                fields.back() += c;
            else if (i + 1 < line.size() && line[i + 1] == '"')
                fields.back() += line[++i];
            else {
                quoted = false;
                closed = true;
            }
        } else if (c == ',') {
            fields.emplace_back();
            closed = false;
        } else if (c == '"' && fields.back().empty() && !closed)
            quoted = true;
        else if (closed)
            return false;
        else
            fields.back() += c;
    }
    return !quoted;
}

// What parseEvents makes of one line's fields; an error's words, or none.
std::optional<std::string> eventOf(const std::vector<std::string>& fields, ChartEvent& event)
{
    // Exactly three fields are required, so a note holding commas must be quoted.
    if (fields.size() != 3)
        return "three fields were expected (time, stroke count, note), not " + std::to_string(fields.size());
    const std::optional<std::int64_t> time = parseDateText(fields[0], false);
    if (!time)
        return "the time is not YYYY-MM-DD HH:MM[:SS]: \"" + fields[0].substr(0, 40) + "\"";
    event.time = *time;
    // An empty count leaves strokeCount unset. from_chars refuses a leading '+', trailing text,
    // and values outside int32.
    if (!fields[1].empty()) {
        std::int32_t count = 0;
        const char* end = fields[1].data() + fields[1].size();
        const auto [ptr, ec] = std::from_chars(fields[1].data(), end, count);
        if (ec != std::errc{} || ptr != end)
            return "the stroke count is not a whole number: \"" + fields[1].substr(0, 40) + "\"";
        event.strokeCount = count;
    }
    event.note = fields[2];
    // The guard the file was written with, taken off again.
    if (event.note.size() > 1 && event.note.front() == '\'' &&
        std::string_view("=+-@\t\r").find(event.note[1]) != std::string_view::npos)
        event.note.erase(0, 1);
    return std::nullopt;
}

} // namespace

EventsRead parseEvents(std::string_view text)
{
    EventsRead read;
    std::vector<std::string> fields;
    std::size_t number = 0;
    // Lines end at LF, and a trailing CR is stripped, so both LF and CR LF files read.
    while (!text.empty()) {
        const std::size_t eol = text.find('\n');
        std::string_view line = text.substr(0, eol);
        text.remove_prefix(eol == std::string_view::npos ? text.size() : eol + 1);
        ++number;
        if (line.ends_with('\r'))
            line.remove_suffix(1);
        if (number == 1) {
            if (line != Header) {
                read.error = "line 1: the header \"" + std::string(Header) + "\" was expected";
                return read;
            }
            continue;
        }
        // Blank lines are skipped but still counted, so error line numbers match the file.
        if (line.empty())
            continue;
        ChartEvent event;
        std::optional<std::string> bad =
            splitFields(line, fields) ? eventOf(fields, event) : std::optional<std::string>("a quote is left open");
        if (bad) {
            read.error = "line " + std::to_string(number) + ": " + *bad;
            read.events.clear();
            return read;
        }
        read.events.push_back(std::move(event));
    }
    // Empty text has no header, and gives the same error as a wrong one.
    if (number == 0)
        read.error = "line 1: the header \"" + std::string(Header) + "\" was expected";
    return read;
}

std::string eventsText(std::span<const ChartEvent> events)
{
    std::string text(Header);
    text += "\r\n";
    for (const ChartEvent& e : events) {
        text += recordedTimeText(e.time);
        text += ',';
        if (e.strokeCount)
            text += std::to_string(*e.strokeCount);
        text += ',';
        // One line an event: a line break in a note becomes a blank.
        std::string note = e.note;
        // parseEvents splits on LF even inside quotes, so a note holding a line break would not
        // read back.
        for (char& c : note)
            if (c == '\r' || c == '\n')
                c = ' ';
        appendCsvText(text, note);
        text += "\r\n";
    }
    return text;
}

EventsRead loadEvents(const std::string& path)
{
    std::string text;
    // If the read fails, its reason is returned with no events.
    if (const IoResult read = readTextFile(path, MaxFileSize, "too large for an events file", text); !read)
        return {{}, read.reason};
    return parseEvents(text);
}

IoResult storeEvents(const std::string& path, std::span<const ChartEvent> events)
{
    return writeFileAtomically(path, eventsText(events));
}

std::string defaultEventsPath()
{
    return programDataFolder() + "/events.csv";
}

EventsRead loadKeptEvents()
{
    const std::string path = defaultEventsPath();
    // Only a path that does not exist counts as an empty log. Any other lstat error falls through
    // to loadEvents, which reports it.
    struct stat st = {};
    if (::lstat(path.c_str(), &st) != 0 && errno == ENOENT)
        return {};
    EventsRead read = loadEvents(path);
    if (!read.error.empty())
        read.error = path + ": " + read.error;
    return read;
}

IoResult keepEvent(const ChartEvent& event, std::vector<ChartEvent>& kept)
{
    // A log that does not parse is refused, not overwritten with the one new event.
    EventsRead read = loadKeptEvents();
    if (!read.error.empty())
        return IoResult::failure(read.error);
    read.events.push_back(event);
    IoResult stored = makePrivateFolders(programDataFolder());
    if (stored)
        stored = storeEvents(defaultEventsPath(), read.events);
    if (!stored)
        return IoResult::failure(defaultEventsPath() + ": " + stored.reason);
    // The caller's list changes only after a successful store.
    kept = std::move(read.events);
    return stored;
}
