/*
 * Learns a reference from signature files. Each path is read into one reused record, and readable
 * records go to the learner. Files that could not be read are listed with the flag true, and files
 * the learner refused with false; then the reference is finished, or the learner's error is kept.
 */
#include "monitor/LearnFromFiles.h"

#include <stdexcept>

LearnOutcome learnFromFiles(const std::vector<std::string>& paths, const BandSettings& settings, FinalLink links,
                            const std::atomic<bool>* stop,
                            const std::function<void(std::size_t index, const SignatureRead& read)>& onRead)
{
    LearnOutcome out;
    ReferenceLearner learner;
    SignatureRecord record;
    // Stop is checked before each file, so files after it are neither learned nor listed, and
    // finish still runs on the strokes added.
    for (std::size_t i = 0; i < paths.size() && !(stop && stop->load()); ++i) {
        const SignatureRead read = readSignatureFields(paths[i], record, links);
        if (onRead)
            onRead(i, read);
        if (!read)
            out.notLearned.push_back({paths[i], read.reason, true});
        else if (std::string refused = learner.add(record); !refused.empty())
            out.notLearned.push_back({paths[i], std::move(refused), false});
    }
    out.used = learner.count();
    try {
        out.reference = learner.finish(settings);
    } catch (const std::invalid_argument& e) {
        out.error = e.what();
    }
    return out;
}
