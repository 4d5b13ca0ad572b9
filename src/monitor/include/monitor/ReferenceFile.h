#pragma once

#include "common/IoResult.h"
#include "monitor/Reference.h"

#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

// A reference signature as a file a spreadsheet opens: comma-separated, CR LF
// line ends, a few lines of settings (format version, K, T, M, the look
// window, the strokes learned from and when, the angle windows), then one row
// per curve point with the angle and, per channel, the mean, standard
// deviation, smallest and largest value, and the band's lower and upper edge.
// Numbers are written to the last digit a double holds, so a reference read
// back is the reference written.
inline constexpr int ReferenceFormatVersion = 1;
inline constexpr const char* ReferenceMagic = "Quorvex Dravel Reference";

std::string referenceText(const Reference& reference);
// Written whole or not at all; a link at the name is replaced, never written through.
IoResult storeReference(const std::string& path, const Reference& reference);

// A reference file that cannot be taken: the line (from 1; 0 for the file as
// a whole) and why.
class ReferenceFormatError : public std::runtime_error
{
public:
    ReferenceFormatError(std::size_t line, const std::string& why);
    std::size_t line() const { return m_line; }

private:
    std::size_t m_line;
};

// Reads a whole reference or throws ReferenceFormatError: a damaged,
// truncated, foreign or future-version text is refused, never half-read.
Reference parseReference(std::string_view text);

struct ReferenceLoad
{
    std::optional<Reference> reference;
    std::string error; // "line 12: ..." or why the file could not be read
};
// Reads the regular file at path (never waiting on a FIFO) and parses it.
ReferenceLoad loadReference(const std::string& path);
