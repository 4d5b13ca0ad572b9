// Writes synthetic signature files H0001.wav, H0002.wav, ... for tests,
// benchmarks and the bundled samples.
#include "samplegen/SampleSignature.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

int main(int argc, char** argv)
{
    long count = 5;
    long first = 1;
    const char* extension = ".wav";
    const char* dir = nullptr;
    bool trend = false;
    bool faults = false;
    long dieChange = 0;
    // Options are read in any order. An unknown option, or a second bare argument, clears dir and
    // stops the loop, so the usage text is printed and nothing is written.
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--count") && i + 1 < argc)
            count = std::strtol(argv[++i], nullptr, 10);
        else if (!std::strcmp(argv[i], "--first") && i + 1 < argc)
            first = std::strtol(argv[++i], nullptr, 10);
        else if (!std::strcmp(argv[i], "--no-extension"))
            extension = "";
        else if (!std::strcmp(argv[i], "--trend"))
            trend = true;
        else if (!std::strcmp(argv[i], "--faults"))
            trend = faults = true;
        else if (!std::strcmp(argv[i], "--die-change") && i + 1 < argc)
            dieChange = std::strtol(argv[++i], nullptr, 10);
        else if (argv[i][0] != '-' && !dir)
            dir = argv[i];
        else {
            dir = nullptr;
            break;
        }
    }
    // --faults also sets trend, which is why it needs no check of its own here.
    if (!dir || count < 0 || first < 0 || dieChange < 0) {
        std::fprintf(stderr,
                     "Usage: %s [--count N] [--first K] [--no-extension] [--trend | --faults]\n"
                     "          [--die-change K] DIR\n"
                     "  --trend   a production run for trends: drift, noise, 1%% outliers, two jobs\n"
                     "  --faults  the same with a shape fault in one stroke of 200 (slug, early hit,\n"
                     "            reverse load, second hit, broken punch in turn)\n"
                     "  --die-change K  with --trend: a new die from stroke K on, 2%% lower, wearing afresh\n",
                     argv[0]);
        return 2;
    }
    for (long n = first; n < first + count; ++n) {
        // File numbers start at 1 and indexes at 0, so H0001 always holds the record of index 0,
        // whatever --first is.
        const auto index = static_cast<std::uint32_t>(n - 1);
        // total is the last file number, not the count. With --first 101 --count 100, total is 200
        // and the indexes run 100 to 199, so the drift continues a run from stroke one.
        const auto total = static_cast<std::uint32_t>(first + count - 1);
        // --die-change K is a file number. For K=500, index 499, which is file H000500, is the
        // first stroke of the new die. K=0 passes 0, which means no change.
        const SignatureRecord record =
            trend ? makeTrendSignature(index, total, faults ? plantedFault(index) : StrokeFault::None,
                                       static_cast<std::uint32_t>(dieChange > 0 ? dieChange - 1 : 0))
                  : makeSampleSignature(index);
        char name[64];
        // Trend sets get six digits, others four. The leading slash joins the name to dir.
        std::snprintf(name, sizeof name, trend ? "/H%06ld%s" : "/H%04ld%s", n, extension);
        const std::string path = std::string(dir) + name;
        std::FILE* f = std::fopen(path.c_str(), "wb");
        // A failed fclose also counts, since a buffered write can fail only then. The first
        // failure stops the run with status 1, and files already written stay.
        if (!f || std::fwrite(record.bytes.data(), 1, record.bytes.size(), f) != record.bytes.size() ||
            std::fclose(f) != 0) {
            std::perror(path.c_str());
            return 1;
        }
    }
    return 0;
}
