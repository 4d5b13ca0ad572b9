#pragma once

#include "common/IoResult.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// Something done to the press that changes its loads (a die change, a
// sharpening, a setup), marked at a stroke with a note: at the first stroke
// made at or after time, and with a stroke count, at or after that count
// within the same second (a fast press makes several strokes a second).
struct ChartEvent
{
    std::int64_t time = 0; // recorded time, see recordedTime
    std::optional<std::int32_t> strokeCount;
    std::string note;
    friend bool operator==(const ChartEvent&, const ChartEvent&) = default;
};

// The events file: a header "Time,Stroke Count,Note", then one event a line,
// the time as "YYYY-MM-DD HH:MM[:SS]", the stroke count empty or a whole
// number, the note a text (quoted when it holds a comma or a quote; a note a
// spreadsheet would evaluate gets a single quote in front, taken off again
// when read). Lines end in CR LF; LF alone is read too.
struct EventsRead
{
    std::vector<ChartEvent> events;
    std::string error; // "line 3: ...", empty when the text was read
};
EventsRead parseEvents(std::string_view text);
std::string eventsText(std::span<const ChartEvent> events);

// The events file at path; an error says which file and why.
EventsRead loadEvents(const std::string& path);
// Writes the events file whole or not at all; a link at the name is replaced.
IoResult storeEvents(const std::string& path, std::span<const ChartEvent> events);

// Where the Trend window keeps the events of strokes read from files:
// events.csv in the program's data folder.
std::string defaultEventsPath();
// The events kept there; none, and no error, while there is no such file.
EventsRead loadKeptEvents();
// Adds event to them (the file read again first: another window may have
// added one since), the folder made readable by the user alone; the events
// now kept in kept.
IoResult keepEvent(const ChartEvent& event, std::vector<ChartEvent>& kept);
