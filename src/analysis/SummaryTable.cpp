/*
 * Defines the columns of the stroke summary table and writes strokes as CSV, with CR LF line ends.
 * makeColumns builds a column list for a ColumnSet, and summaryColumns keeps both lists in statics
 * so that header and rows share one order. A column yields a number through columnNumber or a text
 * through storedText and columnText. appendSummaryRow writes numbers directly and sends texts
 * through appendCsvText, which puts a single quote before texts a spreadsheet would evaluate and
 * quotes them where needed. summaryCsv builds the whole text in memory, and storeSummaryCsv writes
 * it with writeFileAtomically.
 */
#include "analysis/SummaryTable.h"

#include "analysis/RecordedTime.h"
#include "analysis/SummaryNumber.h"
#include "common/AtomicFileWriter.h"
#include "common/UserText.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <string_view>

namespace {

using Field = SummaryColumn::Field;

// NaN marks a missing figure in every numeric column.
constexpr double None = std::numeric_limits<double>::quiet_NaN();

std::vector<SummaryColumn> makeColumns(ColumnSet set)
{
    std::vector<SummaryColumn> columns;
    const auto one = [&](const char* name, Field field, bool numeric) {
        // Channel -1 marks a column of the whole stroke. The name is given twice: as the shown
        // name and as the base name.
        columns.push_back({name, field, -1, numeric, name});
    };
    const auto four = [&](const char* name, Field field, bool numeric) {
        // One column per channel, with the channel index from 0: "Peak" gives "Peak Ch1" for
        // channel 0, "Peak Ch2" for channel 1, and so on, each keeping "Peak" as its base name.
        for (int c = 0; c < StrokeSummary::ChannelCount; ++c)
            columns.push_back({std::string(name) + " Ch" + std::to_string(c + 1), field, c, numeric, name});
    };
    one(QD_TRANSLATE_NOOP("TrendTableModel", "File"), Field::File, false);
    one(QD_TRANSLATE_NOOP("TrendTableModel", "Date"), Field::Date, false);
    one(QD_TRANSLATE_NOOP("TrendTableModel", "Time"), Field::Time, false);
    one(QD_TRANSLATE_NOOP("TrendTableModel", "Timestamp"), Field::Timestamp, true);
    one(QD_TRANSLATE_NOOP("TrendTableModel", "Job"), Field::Job, false);
    one(QD_TRANSLATE_NOOP("TrendTableModel", "Mode"), Field::Mode, false);
    one(QD_TRANSLATE_NOOP("TrendTableModel", "SPM"), Field::StrokesPerMinute, true);
    one(QD_TRANSLATE_NOOP("TrendTableModel", "Stroke Count"), Field::StrokeCount, true);
    four(QD_TRANSLATE_NOOP("TrendTableModel", "Peak"), Field::Peak, true);
    one(QD_TRANSLATE_NOOP("TrendTableModel", "Total Peak"), Field::TotalPeak, true);
    four(QD_TRANSLATE_NOOP("TrendTableModel", "Status"), Field::Status, false);
    four(QD_TRANSLATE_NOOP("TrendTableModel", "Target"), Field::Target, true);
    // Not "+Tol" and "-Tol": a spreadsheet takes a field beginning with + or -
    // for a formula and shows an error for the name.
    four(QD_TRANSLATE_NOOP("TrendTableModel", "Plus Tol"), Field::PlusTol, true);
    four(QD_TRANSLATE_NOOP("TrendTableModel", "Minus Tol"), Field::MinusTol, true);
    one(QD_TRANSLATE_NOOP("TrendTableModel", "Tol Unit"), Field::ToleranceUnit, false);
    four(QD_TRANSLATE_NOOP("TrendTableModel", "Low Limit"), Field::LowLimit, true);
    four(QD_TRANSLATE_NOOP("TrendTableModel", "High Limit"), Field::HighLimit, true);
    four(QD_TRANSLATE_NOOP("TrendTableModel", "Capacity"), Field::Capacity, true);
    four(QD_TRANSLATE_NOOP("TrendTableModel", "Capacity %"), Field::CapacityShare, true);
    four(QD_TRANSLATE_NOOP("TrendTableModel", "Load Share %"), Field::LoadShare, true);
    four(QD_TRANSLATE_NOOP("TrendTableModel", "Curve Max"), Field::CurveMax, true);
    four(QD_TRANSLATE_NOOP("TrendTableModel", "Max Angle"), Field::CurveMaxAngle, true);
    four(QD_TRANSLATE_NOOP("TrendTableModel", "Curve Min"), Field::CurveMin, true);
    four(QD_TRANSLATE_NOOP("TrendTableModel", "Min Angle"), Field::CurveMinAngle, true);
    four(QD_TRANSLATE_NOOP("TrendTableModel", "Reverse %"), Field::ReverseShare, true);
    // The WithReference columns only follow here, so the Peaks list is always a prefix of the
    // WithReference list.
    if (set == ColumnSet::Peaks)
        return columns;
    one(QD_TRANSLATE_NOOP("TrendTableModel", "Envelope"), Field::Envelope, false);
    // "Envelope" is both the overall column and the base of the per-channel ones; they differ in
    // field and in the " ChN" suffix.
    four(QD_TRANSLATE_NOOP("TrendTableModel", "Envelope"), Field::ChannelEnvelope, false);
    four(QD_TRANSLATE_NOOP("TrendTableModel", "Out Points"), Field::OutPoints, true);
    four(QD_TRANSLATE_NOOP("TrendTableModel", "Max Excess"), Field::MaxExcess, true);
    four(QD_TRANSLATE_NOOP("TrendTableModel", "First Out Angle"), Field::FirstOutAngle, true);
    four(QD_TRANSLATE_NOOP("TrendTableModel", "Windows"), Field::Windows, false);
    return columns;
}

double orNone(const std::optional<double>& v)
{
    return v ? *v : None;
}

// A channel's figures against the reference; none where nothing was compared,
// and no first angle where no point was out.
double shapeNumber(const StrokeSummary& s, const SummaryColumn& column)
{
    if (!s.shape)
        return None;
    // Only per-channel columns reach this function, so the channel index is never -1 here.
    const ChannelShape& ch = s.shape->channels[static_cast<std::size_t>(column.channel)];
    if (ch.envelope == EnvelopeStatus::None)
        return None;
    switch (column.field) {
    case Field::OutPoints:
        return ch.outPoints;
    case Field::MaxExcess:
        return ch.maxExcess;
    default:
        // The default case is FirstOutAngle.
        return ch.outPoints > 0 ? double(ch.firstOutAngle) : None;
    }
}

// A field of a text column, quoted when it holds a separator, a quote or a
// line break; a quote inside is doubled.
void appendField(std::string& out, std::string_view text)
{
    // Text without a comma, quote, CR or LF goes out as it is. Otherwise, say "hi" becomes "say
    // ""hi""" with the outer quotes added.
    if (text.find_first_of(",\"\r\n") == std::string::npos) {
        out += text;
        return;
    }
    out += '"';
    for (const char c : text) {
        if (c == '"')
            out += '"';
        out += c;
    }
    out += '"';
}

// A text a spreadsheet would take for a formula (=, +, -, @, a tab or a CR
// first) is made plain text by a leading single quote, the usual defence:
// whoever can drop a file into a press folder chooses its job name and name.
bool startsLikeFormula(std::string_view text)
{
    // Only the first character counts, and an empty text is never taken for a formula.
    return !text.empty() && std::string_view("=+-@\t\r").find(text.front()) != std::string_view::npos;
}

// The texts a stroke holds as they are (names, date, time, job, mode, the
// program's verdicts), without a string of their own; none for the others.
std::optional<std::string_view> storedText(const StrokeSummary& s, const SummaryColumn& column)
{
    // Whole-stroke columns carry -1, which is clamped to 0 so an index is valid. Only Status and
    // ChannelEnvelope, both per-channel, use it.
    const auto channel = static_cast<std::size_t>(std::max(column.channel, 0));
    switch (column.field) {
    case Field::File:
        return s.path;
    case Field::Date:
        return s.date;
    case Field::Time:
        return s.time;
    case Field::Job:
        return s.job;
    case Field::Mode:
        return s.mode;
    case Field::Status:
        return limitStatusText(s.channels[channel].status);
    case Field::ToleranceUnit:
        return toleranceUnitText(s.toleranceUnit);
    case Field::Envelope:
        // Without a shape the text is empty rather than nullopt, so the caller writes an empty
        // field instead of trying a number.
        return s.shape ? envelopeStatusText(s.shape->overall()) : std::string_view();
    case Field::ChannelEnvelope:
        return s.shape ? envelopeStatusText(s.shape->channels[channel].envelope) : std::string_view();
    default:
        // Nullopt tells callers the field must be formatted: a number, a timestamp or window
        // verdicts.
        return std::nullopt;
    }
}

} // namespace

const std::vector<SummaryColumn>& summaryColumns(ColumnSet set)
{
    // Function-local statics are built once, and their initialisation is thread-safe. The
    // references stay valid for the program's life, which the worker threads formatting rows at
    // once rely on.
    static const std::vector<SummaryColumn> peaks = makeColumns(ColumnSet::Peaks);
    static const std::vector<SummaryColumn> withReference = makeColumns(ColumnSet::WithReference);
    return set == ColumnSet::Peaks ? peaks : withReference;
}

double columnNumber(const StrokeSummary& s, const SummaryColumn& column)
{
    // Null for whole-stroke columns. The per-channel cases below dereference it, relying on their
    // fields only being built by four().
    const ChannelSummary* ch = column.channel >= 0 ? &s.channels[static_cast<std::size_t>(column.channel)] : nullptr;
    switch (column.field) {
    case Field::Timestamp:
        // A timestamp is given as seconds of the recorded time.
        return s.timestamp ? static_cast<double>(*s.timestamp) : None;
    case Field::StrokesPerMinute:
        return s.strokesPerMinute;
    case Field::StrokeCount:
        return s.strokeCount;
    case Field::Peak:
        return ch->peak;
    case Field::TotalPeak:
        return s.totalPeak();
    case Field::Target:
        return ch->target;
    case Field::PlusTol:
        return ch->plusTol;
    case Field::MinusTol:
        return ch->minusTol;
    case Field::LowLimit:
        return ch->limits ? ch->limits->low : None;
    case Field::HighLimit:
        return ch->limits ? ch->limits->high : None;
    case Field::Capacity:
        return ch->capacity;
    case Field::CapacityShare:
        return orNone(ch->capacityShare());
    case Field::LoadShare:
        return orNone(s.loadShare(column.channel));
    case Field::CurveMax:
        return ch->curveMax;
    case Field::CurveMaxAngle:
        return ch->curveMaxAngle;
    case Field::CurveMin:
        return ch->curveMin;
    case Field::CurveMinAngle:
        return ch->curveMinAngle;
    case Field::ReverseShare:
        return orNone(ch->reverseShare());
    case Field::OutPoints:
    case Field::MaxExcess:
    case Field::FirstOutAngle:
        return shapeNumber(s, column);
    // Text fields such as Job or Status have no number and give NaN.
    default:
        return None;
    }
}

std::string columnText(const StrokeSummary& s, const SummaryColumn& column)
{
    // Stored texts come first. Then the timestamp as "YYYY-MM-DD HH:MM:SS", the window verdict, or
    // else the number formatted by summaryNumber.
    if (const std::optional<std::string_view> text = storedText(s, column))
        return std::string(*text);
    switch (column.field) {
    case Field::Timestamp:
        return s.timestamp ? recordedTimeText(*s.timestamp) : std::string();
    case Field::Windows:
        return s.shape ? windowVerdictText(s.shape->channels[static_cast<std::size_t>(column.channel)].windows)
                       : std::string();
    default:
        return summaryNumber(columnNumber(s, column));
    }
}

void appendSummaryHeader(std::string& out, ColumnSet set)
{
    const std::vector<SummaryColumn>& columns = summaryColumns(set);
    for (std::size_t i = 0; i < columns.size(); ++i) {
        if (i > 0)
            out += ',';
        // Header names are quoted where needed but get no formula guard.
        appendField(out, columns[i].name);
    }
    out += "\r\n";
}

void appendSummaryRow(std::string& out, const StrokeSummary& stroke, ColumnSet set)
{
    const std::vector<SummaryColumn>& columns = summaryColumns(set);
    for (std::size_t i = 0; i < columns.size(); ++i) {
        if (i > 0)
            out += ',';
        // Numbers need neither quotes nor the formula guard, nor a string of
        // their own: a summary of a million strokes formats seventy million.
        const SummaryColumn& column = columns[i];
        // Timestamp is numeric in the column list, yet its field is written as date text. Being
        // numeric, it takes the branch further down that quotes without the formula guard.
        // Computed non-numeric texts, such as Windows, still get the guard.
        if (column.numeric && column.field != Field::Timestamp)
            appendSummaryNumber(out, columnNumber(stroke, column));
        else if (const std::optional<std::string_view> text = storedText(stroke, column))
            appendCsvText(out, *text);
        else if (column.numeric)
            appendField(out, columnText(stroke, column));
        else
            appendCsvText(out, columnText(stroke, column));
    }
    out += "\r\n";
}

std::string summaryCsv(std::span<const StrokeSummary> strokes, ColumnSet set)
{
    std::string out;
    // About 600 bytes per line, header included, so most tables are built without growing the
    // string again.
    out.reserve((strokes.size() + 1) * 600);
    appendSummaryHeader(out, set);
    for (const StrokeSummary& s : strokes)
        appendSummaryRow(out, s, set);
    return out;
}

void sortStrokes(std::vector<StrokeSummary>& strokes)
{
    // std::sort is not stable, so strokes that strokeOrderBefore holds equal may end up in any
    // order.
    std::sort(strokes.begin(), strokes.end(), strokeOrderBefore);
}

IoResult storeSummaryCsv(const std::string& path, std::span<const StrokeSummary> strokes, ColumnSet set)
{
    return writeFileAtomically(path, summaryCsv(strokes, set));
}

void appendCsvText(std::string& out, std::string_view text)
{
    // The quote goes in before quoting, so =1,2 is written as "'=1,2", and -5 is written as '-5.
    if (startsLikeFormula(text))
        appendField(out, "'" + std::string(text));
    else
        appendField(out, text);
}
