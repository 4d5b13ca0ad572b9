/*
 * Turns a Reference into comma-separated text with CR LF line ends and reads that text back,
 * refusing anything that does not match the layout exactly. referenceText writes the version line,
 * the settings, the angle windows, the points' header and one row per point, and storeReference
 * hands that text to the atomic writer. loadReference reads the file up to a size cap, then
 * parseReference drives one LineReader through readVersion, readSettings, readWindows and
 * readPoints in that fixed order. Every failure throws ReferenceFormatError carrying the reader's
 * current line, and loadReference turns it into error text.
 */
#include "monitor/ReferenceFile.h"

#include "common/AtomicFileWriter.h"
#include "common/RegularFile.h"

#include <array>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstring>
#include <unistd.h>
#include <vector>

namespace {

// Far more than the largest reference; a larger file is no reference.
constexpr std::size_t MaxFileSize = 4 << 20;
constexpr int Points = Reference::PointCount;
constexpr int Channels = Reference::ChannelCount;
// The order of a channel's six columns. pointHeader uses this array, while referenceText and
// readPoints each list the figures {mean, sd, min, max, lower, upper} in their own code, so all
// three must keep the same order.
constexpr const char* PointFigures[] = {"Mean", "SD", "Min", "Max", "Lower", "Upper"};

// std::to_chars with no format writes the shortest text that reads back as the same double, which
// is what makes a reference read back equal to the one written. A failure gives an empty field,
// and real() refuses an empty field when it is read.
std::string number(double v)
{
    std::array<char, 32> buf{};
    const auto [end, ec] = std::to_chars(buf.data(), buf.data() + buf.size(), v);
    return ec == std::errc{} ? std::string(buf.data(), end) : std::string();
}

// An absent limit becomes an empty field, and readWindows reads an empty field back as no limit.
std::string optionalNumber(const std::optional<double>& v)
{
    return v ? number(*v) : std::string();
}

// Builds "Angle,Mean Ch1,SD Ch1,...,Upper Ch1,Mean Ch2,...", which has 1 + 6 × Channels fields.
// readWindows compares the header line against this text exactly.
std::string pointHeader()
{
    std::string line = "Angle";
    for (int c = 1; c <= Channels; ++c)
        for (const char* figure : PointFigures)
            line += std::string(",") + figure + " Ch" + std::to_string(c);
    return line;
}

} // namespace

// The lines come in the exact order that readVersion, readSettings and readWindows expect them,
// each key spelled the same way. Changing any key or its position makes older files unreadable.
std::string referenceText(const Reference& r)
{
    std::string out;
    const auto line = [&out](const std::string& text) { out += text + "\r\n"; };
    line(std::string(ReferenceMagic) + "," + std::to_string(ReferenceFormatVersion));
    line("Sigma," + number(r.settings.sigma));
    line("Angle Tolerance," + number(r.settings.angleTolerance));
    line("Margin %," + number(r.settings.marginPercent));
    line("Look Window," + std::to_string(r.windowStart) + "," + std::to_string(r.windowEnd));
    line("Strokes," + std::to_string(r.strokes));
    line("First Recorded," + r.firstRecorded);
    line("Last Recorded," + r.lastRecorded);
    line("Learned," + r.learnedAt);
    // Channels are numbered from 1 in the file, and readWindows maps "Ch1" back to index 0.
    for (int c = 0; c < Channels; ++c)
        for (const AngleWindow& w : r.channels[static_cast<std::size_t>(c)].windows)
            line("Angle Window,Ch" + std::to_string(c + 1) + "," + number(w.start) + "," + number(w.end) + "," +
                 optionalNumber(w.low) + "," + optionalNumber(w.high));
    line(pointHeader());
    for (int i = 0; i < Points; ++i) {
        const auto ui = static_cast<std::size_t>(i);
        std::string row = number(r.angle(i));
        for (const ChannelReference& ch : r.channels)
            for (const auto* figure : {&ch.mean, &ch.sd, &ch.min, &ch.max, &ch.lower, &ch.upper})
                row += "," + number((*figure)[ui]);
        line(row);
    }
    return out;
}

// The text is built in full before anything is written, so an error in building it never leaves a
// partly written file.
IoResult storeReference(const std::string& path, const Reference& reference)
{
    return writeFileAtomically(path, referenceText(reference));
}

// A line of 0 means the file as a whole, and then the message gets no "line N: " prefix.
ReferenceFormatError::ReferenceFormatError(std::size_t line, const std::string& why)
    : std::runtime_error(line > 0 ? "line " + std::to_string(line) + ": " + why : why), m_line(line)
{}

namespace {

// The text's lines one at a time, each split at its commas.
class LineReader
{
public:
    explicit LineReader(std::string_view text) : m_text(text)
    {
        // A UTF-8 byte order mark, as some editors write, is no part of the first line.
        if (m_text.starts_with("\xEF\xBB\xBF"))
            m_text.remove_prefix(3);
    }
    std::size_t lineNumber() const { return m_line; }
    bool atEnd() const { return m_text.empty(); }

    // The next line's fields; throws at the end of the text.
    const std::vector<std::string_view>& next(const char* expected)
    {
        // This is incremented before the end check, so an error for a missing line names the line
        // that should have been there.
        ++m_line; // the line that is missing, when the text ends
        if (m_text.empty())
            fail("the file ends here; " + std::string(expected) + " was expected");
        // Every line, the last one included, must end in LF. A file whose final line has no line
        // end is refused as cut short.
        const std::size_t lf = m_text.find('\n');
        if (lf == std::string_view::npos)
            fail("the line is not ended: the file was cut short");
        std::string_view line = m_text.substr(0, lf);
        m_text.remove_prefix(lf + 1);
        // Both CR LF and bare LF line ends are accepted.
        if (line.ends_with('\r'))
            line.remove_suffix(1);
        m_fields.clear();
        // The split always yields at least one field: an empty line gives one empty field, and
        // "a,,b" gives three. When no comma is found, comma - from is huge, and substr clamps it
        // to the rest of the line.
        for (std::size_t from = 0;;) {
            const std::size_t comma = line.find(',', from);
            m_fields.push_back(line.substr(from, comma - from));
            if (comma == std::string_view::npos)
                break;
            from = comma + 1;
        }
        return m_fields;
    }
    [[noreturn]] void fail(const std::string& why) const { throw ReferenceFormatError(m_line, why); }

    // The line's fields must be count: name, then values.
    const std::vector<std::string_view>& keyed(const char* key, std::size_t values)
    {
        // fields[0] always exists, because next() pushes at least one field.
        const auto& fields = next(("\"" + std::string(key) + "\"").c_str());
        if (fields[0] != key)
            fail("\"" + std::string(key) + "\" was expected, not \"" + std::string(fields[0].substr(0, 40)) + "\"");
        if (fields.size() != values + 1)
            fail("\"" + std::string(key) + "\" takes " + std::to_string(values) + " value(s), not " +
                 std::to_string(fields.size() - 1));
        return fields;
    }

    // Refuses an empty field, text with trailing characters, out-of-range values, and infinities
    // or NaN. from_chars also refuses a leading '+' or leading spaces.
    double real(std::string_view field, const char* what) const
    {
        double v = 0;
        const auto [end, ec] = std::from_chars(field.data(), field.data() + field.size(), v);
        if (field.empty() || ec != std::errc{} || end != field.data() + field.size() || !std::isfinite(v))
            fail(std::string(what) + " is not a number: \"" + std::string(field.substr(0, 40)) + "\"");
        return v;
    }
    // The range lo to hi is inclusive. The same checks as real() apply, with no fraction allowed.
    long long whole(std::string_view field, const char* what, long long lo, long long hi) const
    {
        long long v = 0;
        const auto [end, ec] = std::from_chars(field.data(), field.data() + field.size(), v);
        if (field.empty() || ec != std::errc{} || end != field.data() + field.size() || v < lo || v > hi)
            fail(std::string(what) + " must be a whole number from " + std::to_string(lo) + " to " +
                 std::to_string(hi) + ", not \"" + std::string(field.substr(0, 40)) + "\"");
        return v;
    }

private:
    std::string_view m_text;
    std::size_t m_line = 0;
    std::vector<std::string_view> m_fields;
};

void readVersion(LineReader& in)
{
    const auto& f = in.next("the reference's first line");
    // Requires exactly two fields: the signature and the version.
    if (f[0] != ReferenceMagic || f.size() != 2)
        in.fail("not a reference signature file (it does not begin with \"" + std::string(ReferenceMagic) + ",\")");
    const long long version = in.whole(f[1], "the format version", 1, 1'000'000);
    // Files of this format version or older are taken. A newer version is refused rather than
    // half-read.
    if (version > ReferenceFormatVersion)
        in.fail("written in format " + std::to_string(version) +
                " by a newer version of the program; this one reads format " + std::to_string(ReferenceFormatVersion));
}

void readSettings(LineReader& in, Reference& r)
{
    // real() has already refused NaN, so the only remaining check is that the value is not
    // negative.
    const auto setting = [&](const char* key, const char* what) {
        const double v = in.real(in.keyed(key, 1)[1], what);
        if (v < 0)
            in.fail(std::string(what) + " must not be negative");
        return v;
    };
    r.settings.sigma = setting("Sigma", "sigma");
    r.settings.angleTolerance = setting("Angle Tolerance", "the angle tolerance");
    r.settings.marginPercent = setting("Margin %", "the margin");
    const auto& window = in.keyed("Look Window", 2);
    // The range is checked before the cast, so the cast to int16 never wraps.
    r.windowStart = static_cast<std::int16_t>(in.whole(window[1], "the window's start", -32768, 32767));
    r.windowEnd = static_cast<std::int16_t>(in.whole(window[2], "the window's end", -32768, 32767));
    if (r.windowEnd <= r.windowStart)
        in.fail("the look window must end after it starts");
    // A reference needs at least two strokes. The cap keeps the value inside long long before it
    // is cast.
    r.strokes =
        static_cast<std::size_t>(in.whole(in.keyed("Strokes", 1)[1], "the number of strokes", 2, 1'000'000'000'000LL));
    // Timestamps are taken as written, without any check, and may be empty.
    r.firstRecorded = std::string(in.keyed("First Recorded", 1)[1]);
    r.lastRecorded = std::string(in.keyed("Last Recorded", 1)[1]);
    r.learnedAt = std::string(in.keyed("Learned", 1)[1]);
}

// Angle windows, then the points' header; returns nothing, leaves the reader
// after the header.
void readWindows(LineReader& in, Reference& r)
{
    // Window lines repeat until the first line that is not a window. That line must be the header,
    // rejoined with commas and compared to the built header, so a missing or reordered column is
    // refused.
    const std::string header = pointHeader();
    for (;;) {
        const auto& f = in.next("an angle window or the points' header");
        if (f[0] != "Angle Window") {
            std::string line;
            for (std::size_t i = 0; i < f.size(); ++i)
                line += (i ? "," : "") + std::string(f[i]);
            if (line != header)
                in.fail("the points' header \"Angle,Mean Ch1,...\" was expected");
            return;
        }
        if (f.size() != 6)
            in.fail("an angle window takes a channel, start, end, low and high");
        // Only a single digit from 1 to 4 is taken, which maps Ch1 to Ch4 onto indices 0 to 3.
        if (f[1].size() != 3 || !f[1].starts_with("Ch") || f[1][2] < '1' || f[1][2] > '4')
            in.fail("an angle window's channel must be Ch1 to Ch4");
        ChannelReference& ch = r.channels[static_cast<std::size_t>(f[1][2] - '1')];
        if (ch.windows.size() >= static_cast<std::size_t>(Reference::MaxWindows))
            in.fail("a channel has at most " + std::to_string(Reference::MaxWindows) + " angle windows");
        AngleWindow w;
        w.start = in.real(f[2], "the window's start");
        w.end = in.real(f[3], "the window's end");
        if (!f[4].empty())
            w.low = in.real(f[4], "the window's low limit");
        if (!f[5].empty())
            w.high = in.real(f[5], "the window's high limit");
        // windowProblem judges the window against r. readSettings has already filled in r's
        // settings and look window, which is why it must run before this function.
        if (const std::string problem = r.windowProblem(w); !problem.empty())
            in.fail(problem);
        ch.windows.push_back(w);
    }
}

void readPoints(LineReader& in, Reference& r)
{
    // With four channels this is 1 + 4 × 6 = 25 fields.
    constexpr std::size_t Fields = 1 + Channels * std::size(PointFigures);
    for (int i = 0; i < Points; ++i) {
        const auto& f = in.next("a point's row");
        if (f.size() != Fields)
            in.fail("a point's row has " + std::to_string(Fields) + " fields, not " + std::to_string(f.size()));
        // An exact double comparison is enough here, because number() writes the angle so that it
        // reads back bit-for-bit. A hand-edited angle that is off by any amount is refused.
        if (in.real(f[0], "the angle") != r.angle(i))
            in.fail("the angle of point " + std::to_string(i + 1) + " of the look window should be " +
                    number(r.angle(i)));
        const auto ui = static_cast<std::size_t>(i);
        std::size_t k = 1;
        for (ChannelReference& ch : r.channels) {
            for (auto* figure : {&ch.mean, &ch.sd, &ch.min, &ch.max, &ch.lower, &ch.upper})
                (*figure)[ui] = in.real(f[k++], "a point's value");
            if (ch.sd[ui] < 0)
                in.fail("a standard deviation is negative");
            // The checks run per channel, once all six of that channel's figures at this point are
            // read.
            if (ch.min[ui] > ch.max[ui] || ch.lower[ui] > ch.upper[ui])
                in.fail("a smallest value lies above the largest, or the band's lower edge above its upper");
        }
    }
    // Anything after the last row is refused, even a single extra empty line. next() is called
    // first so that the error names the first extra line.
    if (!in.atEnd()) {
        in.next("nothing");
        in.fail("the reference has " + std::to_string(Points) + " points; the file goes on after them");
    }
}

} // namespace

// The order of these calls follows the file's layout. Each step leaves the reader at the first
// line of the next step.
Reference parseReference(std::string_view text)
{
    LineReader in(text);
    Reference r;
    readVersion(in);
    readSettings(in, r);
    readWindows(in, r);
    readPoints(in, r);
    // The file holds lower and upper but not the float edges, so the edges must be worked out
    // again before the reference is used.
    r.computeEdges();
    return r;
}

// Both read errors and format errors end up in load.error. The reference is set only when parsing
// succeeds.
ReferenceLoad loadReference(const std::string& path)
{
    ReferenceLoad load;
    std::string text;
    if (const IoResult read = readTextFile(path, MaxFileSize, "too large for a reference signature file", text);
        !read) {
        load.error = read.reason;
        return load;
    }
    try {
        load.reference = parseReference(text);
    } catch (const ReferenceFormatError& e) {
        load.error = e.what();
    }
    return load;
}
