#pragma once

#include "analysis/SummaryScan.h"
#include "archive/StrokeArchive.h"

#include <atomic>
#include <string>
#include <utility>
#include <vector>

struct TakeInOptions
{
    // Files read before their strokes go into the archive in one transaction.
    std::size_t batchSize = 256;
    // Threads that read, pack and sum up the files of a batch; the archive is
    // written from the calling thread only.
    int jobs = 1;
    // Set by a stop signal: the run ends between two batches.
    const std::atomic<bool>* stop = nullptr;
    // The verdicts against a reference, kept with each new stroke.
    StrokeJudge judge;
};

// What a run of taking in came to.
struct TakeInTally
{
    std::size_t added = 0;                                       // strokes new to the archive
    std::size_t known = 0;                                       // read, but their stroke was held already
    std::size_t unchanged = 0;                                   // not read: size and time as when last taken in
    std::vector<std::pair<std::string, std::string>> unreadable; // path, reason
    bool stopped = false;
};

// Takes the files at paths into archive: a file whose size and modification
// time are those it had when last taken in is not read again; any other is
// read (a regular file only, a link is neither followed nor read) and its
// stroke added unless the archive holds its record already. Each batch is
// one transaction, so a run stopped or killed leaves whole batches only and
// the next run carries on. Paths are kept absolute. Throws ArchiveError when
// the archive fails.
TakeInTally takeInFiles(StrokeArchive& archive, const std::vector<std::string>& paths, const TakeInOptions& options);
