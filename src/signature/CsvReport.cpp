/*
 * Builds the CSV report text of a signature record and stores it as a file. formatCsvReport only
 * reads the record: appendHeader writes the general-info lines and the per-channel rows, then one
 * row per curve point gives the angle and each channel's load. storeCsvReport opens an
 * AtomicFileWriter, clears the record's no-sample values, writes the formatted text and commits,
 * stopping at the first step that fails; WriteCsvReport reduces that result to 1 or -1.
 */
#include "signature/CsvReport.h"

#include "common/AtomicFileWriter.h"
#include "signature/NumberFormat.h"

#include <array>

using numfmt::appendFixed1;
using numfmt::appendInt;

namespace {

// Every line ends CR LF; the header's literals also hold "\r\n" directly, so both must change
// together.
constexpr std::string_view Eol = "\r\n";

// One label, then per channel a comma, the 16-bit value read through the given member and the
// suffix: +Tol with all fives and suffix "%" gives "+Tol:,5%,5%,5%,5%" for four channels.
void appendIntRow(std::string& out, std::string_view label, const SignatureRecord& r,
                  std::int16_t (SignatureRecord::*field)(int) const, std::string_view suffix = {})
{
    out += label;
    for (int c = 0; c < SignatureRecord::ChannelCount; ++c) {
        out += ',';
        appendInt(out, (r.*field)(c));
        out += suffix;
    }
    out += Eol;
}

void appendHeader(std::string& out, const SignatureRecord& r)
{
    out += "General Info\r\nDate&Time:,";
    out += r.dateText();
    out += ' ';
    out += r.timeText();
    out += "\r\nJob Name:,";
    out += r.jobName();
    out += "\r\nSPM:,";
    appendInt(out, r.strokesPerMinute());
    out += "\r\nLook Window Start Angle:,";
    appendInt(out, r.windowStartAngle());
    out += "\r\nLook Window End Angle:,";
    appendInt(out, r.windowEndAngle());
    out += "\r\nLook Window Step Degree Set:, ";
    // The step is stored in tenths of a degree: 5 gives 0.5, unpadded.
    appendFixed1(out, r.stepDegreeTenths() * 0.1, 0, false);
    out += "\r\nStroke Count:, ";
    appendInt(out, r.strokeCount());
    out += Eol;
    // Unknown mode codes give an empty name, and then the line is left out.
    if (const std::string_view mode = r.modeName(); !mode.empty()) {
        out += "Current Mode:, ";
        out += mode;
        out += Eol;
    }
    out += " \r\n,CH1,Ch2,CH3,CH4,\r\nPeak:";
    for (int c = 0; c < SignatureRecord::ChannelCount; ++c) {
        out += ',';
        appendFixed1(out, r.peak(c), 6, true);
    }
    out += "\r\n \r\n";
    appendIntRow(out, "Capacity:", r, &SignatureRecord::capacity);
    appendIntRow(out, "Target:", r, &SignatureRecord::target);
    out += "Sample:";
    for (int c = 0; c < SignatureRecord::ChannelCount; ++c) {
        out += ',';
        appendFixed1(out, r.sample(c), 0, true);
    }
    out += Eol;
    // Tolerances read in tons or in percent, one unit for both rows.
    const std::string_view unit = r.toleranceInTons() ? "t" : "%";
    appendIntRow(out, "+Tol:", r, &SignatureRecord::plusTolerance, unit);
    appendIntRow(out, "-Tol:", r, &SignatureRecord::minusTolerance, unit);
    out += "EFactor:";
    for (int c = 0; c < SignatureRecord::ChannelCount; ++c) {
        out += ',';
        appendFixed1(out, r.eFactorValue(c), 0, false);
    }
    out += "\r\n \r\nSignatures\r\nAngle,CH1,Ch2,CH3,CH4\r\n";
}

} // namespace

std::string formatCsvReport(const SignatureRecord& r)
{
    std::string out;
    out.reserve(20 * 1024);
    appendHeader(out, r);
    const double step = r.angleStep();
    const double start = r.windowStartAngle();
    // The rows go into a buffer and join the report a few hundred at a time.
    // Each is the angle and one load per channel, a comma before each load, CR LF.
    constexpr std::ptrdiff_t RowRoom = (1 + SignatureRecord::ChannelCount) * (numfmt::MaxNumberLength + 1) + 2;
    char rows[16 * 1024];
    char* p = rows;
    std::array<std::array<float, SignatureRecord::PointCount>, SignatureRecord::ChannelCount> loads;
    for (int c = 0; c < SignatureRecord::ChannelCount; ++c)
        r.loads(c, loads[static_cast<std::size_t>(c)]);
    for (int i = 0; i < SignatureRecord::PointCount; ++i) {
        // Flushes before a row could overrun the buffer: RowRoom is the worst case of every number
        // at full length with its comma, plus CR LF.
        if (std::end(rows) - p < RowRoom) {
            out.append(rows, p);
            p = rows;
        }
        // Angle of point i from the window start: with start 90 and step 0.5, point 4 is 92.0,
        // padded to seven characters; the computed double is not known to be exact in tenths,
        // hence false.
        p = numfmt::writeFixed1(p, i * step + start, 7, false);
        for (const auto& channel : loads) {
            *p++ = ',';
            p = numfmt::writeFixed1(p, channel[static_cast<std::size_t>(i)], 6, true);
        }
        *p++ = '\r';
        *p++ = '\n';
    }
    out.append(rows, p);
    return out;
}

IoResult storeCsvReport(const std::string& path, SignatureRecord& record, const OpenFolder* folder)
{
    AtomicFileWriter file;
    if (IoResult created = file.open(path, folder); !created)
        return created;
    // The record changes only once the file could be created.
    record.clearNoSamples();
    if (IoResult written = file.write(formatCsvReport(record)); !written)
        return written;
    return file.commit();
}

int WriteCsvReport(const std::string& path, SignatureRecord& record)
{
    return storeCsvReport(path, record) ? 1 : -1;
}
