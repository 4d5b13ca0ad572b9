#pragma once

#include "common/RegularFile.h"
#include "monitor/Reference.h"
#include "signature/SignatureFile.h"

#include <atomic>
#include <functional>
#include <optional>
#include <string>
#include <vector>

// A file a reference was not learned from, and why.
struct NotLearned
{
    std::string path;
    std::string reason;
    bool unreadable = false; // it could not be read at all (else: read, but refused)
};

struct LearnOutcome
{
    std::optional<Reference> reference; // none when fewer than two strokes could be used
    std::vector<NotLearned> notLearned;
    std::string error; // why there is no reference
    std::size_t used = 0;
};

// Reads paths in the order given (only the part of a file that holds its
// fields and curves) and learns a reference from them: the first usable
// stroke sets the look window, and strokes of another window are refused.
// stop, when set, is checked between files; onRead sees every read.
LearnOutcome learnFromFiles(const std::vector<std::string>& paths, const BandSettings& settings,
                            FinalLink links = FinalLink::Follow, const std::atomic<bool>* stop = nullptr,
                            const std::function<void(std::size_t index, const SignatureRead& read)>& onRead = {});
