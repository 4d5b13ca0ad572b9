#pragma once

#include "archive/StrokeArchive.h"
#include "monitor/Reference.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

// What --archive ADDRESS asked for: strokes taken in, or a summary or the
// records of the strokes it holds.
struct ArchiveRequest
{
    std::string address;
    std::shared_ptr<const Reference> reference; // verdicts taken in, or the summary's columns
    ArchiveFilter filter;                       // --from, --to, --job
    int jobs = 1;                               // threads that read the files taken in
};

// --take-in FILE...: exit status 0, 1 when a file could not be read or the
// archive failed, 128+N stopped by signal N.
int runArchiveTakeIn(const ArchiveRequest& request, const std::vector<std::string>& files);
// --take-in --watch DIR: its stroke files (with subfolders, those below too)
// now and, unless everyMinutes is 0, again every everyMinutes until a stop.
int runArchiveTakeInFolder(const ArchiveRequest& request, const std::string& dir, bool subfolders, double everyMinutes);
// --summary OUT: the summary file of the strokes filter asks for, the same
// as from their files.
int runArchiveSummary(const ArchiveRequest& request, const std::string& output);
// --extract DIR: each stroke's record written back as a file, byte for byte,
// under its file's name ("-2", "-3", ... after it for a name taken before).
int runArchiveExtract(const ArchiveRequest& request, const std::string& dir);
