#pragma once

#include "common/StopSignals.h"
#include "convert/BatchConverter.h"

#include <atomic>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

inline constexpr const char* ConvertProgram = "quorvex-convert";

// In every mode SIGINT and SIGTERM stop the work between two files: every
// report on disk is complete, and the exit status is 128 plus the signal's
// number (130, 143) instead of 0 or 1.

// The paths of dir's signature files as the folder passes take them (regular
// files only, never a link); false, with the reason on stderr, when dir
// cannot be read.
bool listFolderInputs(const std::string& dir, std::vector<std::string>& inputs);

// A file name as messages show it: control characters (an escape sequence
// that would retitle or clear the terminal, a newline that would forge a
// line) as \xHH, everything else as it is.
std::string shownName(std::string_view name);

// The local time as "YYYY-MM-DD HH:MM:SS", for the lines of a repeated pass.
std::string timestamp();

// Runs pass now and again every everyMinutes after each pass ended, until
// SIGINT or SIGTERM (catchStopSignals first); whether every pass went well.
bool repeatEvery(double everyMinutes, const std::function<bool()>& pass);

// Writes out what is left of standard output; false, with the reason on
// standard error, when it cannot be written (a full disk, a reader gone):
// the run then ends with 1, not as if all went well.
bool flushStandardOutput();

// Converts inputs once; errors on stderr, the count on stdout. Exit status.
int runFiles(const std::vector<std::string>& inputs, BatchOptions options);

// Converts the signature files of dir (regular files only, never a link) now
// and, unless everyMinutes is 0, again every everyMinutes after each pass,
// until SIGINT or SIGTERM. Exit status.
int runWatch(const std::string& dir, double everyMinutes, BatchOptions options);
