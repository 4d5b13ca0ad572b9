#include "analysis/SummaryTable.h"

#include "analysis/RecordedTime.h"
#include "analysis/SummaryNumber.h"
#include "common/AtomicFileWriter.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string_view>

namespace {

using Field = SummaryColumn::Field;

constexpr double None = std::numeric_limits<double>::quiet_NaN();

std::vector<SummaryColumn> makeColumns(ColumnSet set)
{
    std::vector<SummaryColumn> columns;
    const auto one = [&](const char* name, Field field, bool numeric) {
        columns.push_back({name, field, -1, numeric});
    };
    const auto four = [&](const char* name, Field field, bool numeric) {
        for (int c = 0; c < StrokeSummary::ChannelCount; ++c)
            columns.push_back({std::string(name) + " Ch" + std::to_string(c + 1), field, c, numeric});
    };
    one("File", Field::File, false);
    one("Date", Field::Date, false);
    one("Time", Field::Time, false);
    one("Timestamp", Field::Timestamp, true);
    one("Job", Field::Job, false);
    one("Mode", Field::Mode, false);
    one("SPM", Field::StrokesPerMinute, true);
    one("Stroke Count", Field::StrokeCount, true);
    four("Peak", Field::Peak, true);
    one("Total Peak", Field::TotalPeak, true);
    four("Status", Field::Status, false);
    four("Target", Field::Target, true);
    // Not "+Tol" and "-Tol": a spreadsheet takes a field beginning with + or -
    // for a formula and shows an error for the name.
    four("Plus Tol", Field::PlusTol, true);
    four("Minus Tol", Field::MinusTol, true);
    one("Tol Unit", Field::ToleranceUnit, false);
    four("Low Limit", Field::LowLimit, true);
    four("High Limit", Field::HighLimit, true);
    four("Capacity", Field::Capacity, true);
    four("Capacity %", Field::CapacityShare, true);
    four("Load Share %", Field::LoadShare, true);
    four("Curve Max", Field::CurveMax, true);
    four("Max Angle", Field::CurveMaxAngle, true);
    four("Curve Min", Field::CurveMin, true);
    four("Min Angle", Field::CurveMinAngle, true);
    four("Reverse %", Field::ReverseShare, true);
    if (set == ColumnSet::Peaks)
        return columns;
    one("Envelope", Field::Envelope, false);
    four("Envelope", Field::ChannelEnvelope, false);
    four("Out Points", Field::OutPoints, true);
    four("Max Excess", Field::MaxExcess, true);
    four("First Out Angle", Field::FirstOutAngle, true);
    four("Windows", Field::Windows, false);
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
    const ChannelShape& ch = s.shape->channels[static_cast<std::size_t>(column.channel)];
    if (ch.envelope == EnvelopeStatus::None)
        return None;
    switch (column.field) {
    case Field::OutPoints:
        return ch.outPoints;
    case Field::MaxExcess:
        return ch.maxExcess;
    default:
        return ch.outPoints > 0 ? double(ch.firstOutAngle) : None;
    }
}

// A field of a text column, quoted when it holds a separator, a quote or a
// line break; a quote inside is doubled.
void appendField(std::string& out, std::string_view text)
{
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
// first), made plain text by a leading single quote, the usual defence:
// whoever can drop a file into a press folder chooses its job name and name.
// Numbers and the program's own texts are left as they are.
std::string inertText(std::string text, const SummaryColumn& column)
{
    if (column.numeric || text.empty())
        return text;
    if (std::string_view("=+-@\t\r").find(text.front()) != std::string_view::npos)
        text.insert(text.begin(), '\'');
    return text;
}

// A text cell straight from the stroke, without a string of its own: the
// formula guard, then the quoting, as inertText and appendField do.
void appendTextField(std::string& out, std::string_view text)
{
    if (!text.empty() && std::string_view("=+-@\t\r").find(text.front()) != std::string_view::npos) {
        std::string guarded = "'";
        guarded.append(text);
        appendField(out, guarded);
        return;
    }
    appendField(out, text);
}

// The cells most rows hold, appended without building their texts first;
// false for a column this does not cover.
bool appendCommonCell(std::string& out, const StrokeSummary& s, const SummaryColumn& column)
{
    switch (column.field) {
    case Field::File:
        appendTextField(out, s.path);
        return true;
    case Field::Date:
        appendTextField(out, s.date);
        return true;
    case Field::Time:
        appendTextField(out, s.time);
        return true;
    case Field::Job:
        appendTextField(out, s.job);
        return true;
    case Field::Mode:
        appendTextField(out, s.mode);
        return true;
    case Field::Status:
        out += limitStatusText(s.channels[static_cast<std::size_t>(column.channel)].status);
        return true;
    case Field::ToleranceUnit:
        out += toleranceUnitText(s.toleranceUnit);
        return true;
    default:
        return false;
    }
}

} // namespace

const std::vector<SummaryColumn>& summaryColumns(ColumnSet set)
{
    static const std::vector<SummaryColumn> peaks = makeColumns(ColumnSet::Peaks);
    static const std::vector<SummaryColumn> withReference = makeColumns(ColumnSet::WithReference);
    return set == ColumnSet::Peaks ? peaks : withReference;
}

double columnNumber(const StrokeSummary& s, const SummaryColumn& column)
{
    const ChannelSummary* ch = column.channel >= 0 ? &s.channels[static_cast<std::size_t>(column.channel)] : nullptr;
    switch (column.field) {
    case Field::Timestamp:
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
    default:
        return None;
    }
}

std::string columnText(const StrokeSummary& s, const SummaryColumn& column)
{
    switch (column.field) {
    case Field::File:
        return s.path;
    case Field::Date:
        return s.date;
    case Field::Time:
        return s.time;
    case Field::Timestamp:
        return s.timestamp ? recordedTimeText(*s.timestamp) : std::string();
    case Field::Job:
        return s.job;
    case Field::Mode:
        return s.mode;
    case Field::Status:
        return std::string(limitStatusText(s.channels[static_cast<std::size_t>(column.channel)].status));
    case Field::ToleranceUnit:
        return std::string(toleranceUnitText(s.toleranceUnit));
    case Field::Envelope:
        return s.shape ? std::string(envelopeStatusText(s.shape->overall())) : std::string();
    case Field::ChannelEnvelope:
        return s.shape ? std::string(
                             envelopeStatusText(s.shape->channels[static_cast<std::size_t>(column.channel)].envelope))
                       : std::string();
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
        if (column.numeric && column.field != Field::Timestamp)
            appendSummaryNumber(out, columnNumber(stroke, column));
        else if (!appendCommonCell(out, stroke, column))
            appendField(out, inertText(columnText(stroke, column), column));
    }
    out += "\r\n";
}

std::string summaryCsv(std::span<const StrokeSummary> strokes, ColumnSet set)
{
    std::string out;
    out.reserve((strokes.size() + 1) * 600);
    appendSummaryHeader(out, set);
    for (const StrokeSummary& s : strokes)
        appendSummaryRow(out, s, set);
    return out;
}

void sortStrokes(std::vector<StrokeSummary>& strokes)
{
    std::sort(strokes.begin(), strokes.end(), strokeOrderBefore);
}

IoResult storeSummaryCsv(const std::string& path, std::span<const StrokeSummary> strokes, ColumnSet set)
{
    const std::string text = summaryCsv(strokes, set);
    AtomicFileWriter writer;
    if (IoResult opened = writer.open(path); !opened)
        return opened;
    if (IoResult written = writer.write(text); !written)
        return written;
    return writer.commit();
}
