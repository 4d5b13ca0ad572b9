/*
 * Checks the --summary and --stats modes of the converter from outside, by running the command on
 * synthetic signature files and comparing its CSV with what the summary library builds in this
 * process from the same paths. The tests cover row order and the counting of unreadable files, the
 * folder pass of --watch DIR --once, and exit status 2 for usage errors. They also cover where the
 * summary may and may not be written, streaming it to standard output, and what a signal leaves
 * behind at each moment of a run.
 */
#include "CommandRunner.h"
#include "analysis/SummaryScan.h"
#include "analysis/SummaryTable.h"
#include "samplegen/SampleSignature.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <unistd.h>

namespace {

class SummaryCommandTest : public ConverterTest
{
protected:
    // The summary file the library makes of paths, read in this process.
    static std::string expectedSummary(const std::vector<std::string>& paths)
    {
        std::vector<StrokeSummary> rows;
        SignatureRecord record;
        // Files the library cannot summarise are skipped, so the expected text holds only readable
        // rows, sorted the same way as the command's output.
        for (const std::string& p : paths)
            if (ScannedFile f = summariseFile(p, record); f.summary)
                rows.push_back(std::move(*f.summary));
        sortStrokes(rows);
        return summaryCsv(rows);
    }
    static std::size_t lineCount(const std::string& text)
    {
        // Counts newline characters, so a header and three rows, each ending in a newline, give 4.
        return static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
    }
};

} // namespace

TEST_F(SummaryCommandTest, WritesOneSortedRowPerReadableFileAndNamesTheRest)
{
    // Listed out of time order: samples 30 and 5 are dated before 40.
    const auto a = sample("H0040.wav", 40), b = sample("H0005.wav", 5), c = sample("H0030", 30);
    const std::string missing = in.file("H0002.wav");
    writeWholeFile(in.file("H0003.wav"), makeWaveAudio(16000));
    const std::string summary = out.file("summary.csv");

    CommandRun r = runConverter({"--summary", summary, a, b, c}, scratch);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "3 of 3 file(s) summarised\n");
    const std::string csv = readWholeFile(summary);
    EXPECT_EQ(csv, expectedSummary({a, b, c}));
    EXPECT_EQ(lineCount(csv), 4u);
    // Rows come out by time: b (5), then c (30), then a (40), whatever the order they were given
    // in.
    EXPECT_LT(csv.find(b), csv.find(c));
    EXPECT_LT(csv.find(c), csv.find(a));
    EXPECT_EQ(listDirectory(out.path()), "summary.csv"); // no reports

    // With one missing path and one audio file among four, two rows are written and the run exits
    // 1, while still naming each refused file.
    r = runConverter({"--summary", summary, "-j", "3", a, missing, b, in.file("H0003.wav")}, scratch);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "2 of 4 file(s) summarised\n");
    EXPECT_NE(r.err.find("cannot open " + missing + ": No such file or directory\n"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("cannot open " + in.file("H0003.wav") + ": an audio file, not a signature\n"),
              std::string::npos)
        << r.err;
    EXPECT_EQ(readWholeFile(summary), expectedSummary({a, b}));
}

TEST_F(SummaryCommandTest, StatsPrintTheTableAndAFolderIsReadAsWatchReadsIt)
{
    sample("H0001", 0);
    sample("H0002", 1);
    sample("H0003.wav", 2);                                                      // not a name the folder pass takes
    ASSERT_EQ(::symlink(in.file("H0001").c_str(), in.file("H0009").c_str()), 0); // links are not followed
    const std::string summary = out.file("s.csv");
    const CommandRun r =
        runConverter({"--watch", in.path().string(), "--once", "--summary", summary, "--stats"}, scratch);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out.rfind("Channel  Count", 0), 0u) << r.out;
    // The stats table is a heading line plus one line per channel, Ch1 to Ch4, so 5 lines; the
    // summary holds only H0001 and H0002.
    EXPECT_EQ(lineCount(r.out), 5u);
    EXPECT_NE(r.out.find("\nCh4 "), std::string::npos);
    EXPECT_EQ(readWholeFile(summary), expectedSummary({in.file("H0001"), in.file("H0002")}));

    // --stats alone writes nothing.
    const CommandRun statsOnly = runConverter({"--stats", in.file("H0001")}, scratch);
    EXPECT_EQ(statsOnly.status, 0);
    // std::min turns a missing Ch1 row into an empty stream rather than an out_of_range throw from
    // substr, so a wrong table fails the comparison instead of aborting the test.
    std::istringstream table(statsOnly.out.substr(std::min(statsOnly.out.find("\nCh1 "), statsOnly.out.size())));
    std::string channel, count;
    table >> channel >> count;
    EXPECT_EQ(channel + " " + count, "Ch1 1") << statsOnly.out;
    EXPECT_EQ(listDirectory(out.path()), "s.csv");
}

TEST_F(SummaryCommandTest, NeverReplacesAnInputOrWritesThroughALink)
{
    const auto a = sample("H0001.wav", 0);
    const std::string before = readWholeFile(a);
    // A signature file longer than its record is still read as one.
    const std::string longer = in.file("H0002.wav");
    writeWholeFile(longer, before + "trailing bytes");
    // The output names an input, so the run exits 1 and the input stays unchanged byte for byte.
    CommandRun r = runConverter({"--summary", longer, longer}, scratch);
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("it is the input"), std::string::npos) << r.err;
    EXPECT_EQ(readWholeFile(longer), before + "trailing bytes");

    const std::string outside = out.file("outside.txt");
    writeWholeFile(outside, "keep");
    const std::string summary = out.file("summary.csv");
    ASSERT_EQ(::symlink(outside.c_str(), summary.c_str()), 0);
    // The summary path is a symlink to another file: the run replaces the link itself with a
    // regular file and leaves the target as it was.
    r = runConverter({"--summary", summary, a}, scratch);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(readWholeFile(outside), "keep");
    EXPECT_FALSE(std::filesystem::is_symlink(summary));

    // A folder that does not exist is a write failure with exit 1, not a usage error.
    r = runConverter({"--summary", out.file("missing/summary.csv"), a}, scratch);
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("cannot write " + out.file("missing/summary.csv")), std::string::npos) << r.err;
}

TEST_F(SummaryCommandTest, UsageErrorsExitWithTwo)
{
    // Each argument set is a usage error that must exit 2 and point the user to --help.
    for (const auto& args : std::vector<std::vector<std::string>>{{"--summary"},
                                                                  {"--summary", ""},
                                                                  {"--summary", "s.csv"},
                                                                  {"--stats"},
                                                                  {"--summary", "s.csv", "-o", "/tmp", "f"},
                                                                  {"--stats", "-p", "X", "f"},
                                                                  {"--stats", "--watch", "/tmp"},
                                                                  {"--stats", "--watch", "/tmp", "--every", "1"},
                                                                  {"--stats", "--once", "f"}}) {
        const CommandRun r = runConverter(args, scratch);
        EXPECT_EQ(r.status, 2) << args.back();
        EXPECT_NE(r.err.find("--help"), std::string::npos);
    }
}

// "--summary H*" with the output's name forgotten: the first stroke would
// become the summary. Any signature file under the output's name is refused.
TEST_F(SummaryCommandTest, OutputThatHoldsASignatureIsAUsageError)
{
    const auto a = sample("H0001", 0), b = sample("H0002", 1);
    const std::string before = readWholeFile(a);
    // The first stroke stands where the summary name belongs; the run exits 2 without touching it,
    // and the folder listing shows no other file left beside the inputs.
    const CommandRun r = runConverter({"--summary", a, b}, scratch);
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err, "quorvex-convert: " + a + " holds a signature record; the summary is not written over it\n");
    EXPECT_EQ(readWholeFile(a), before);
    EXPECT_EQ(listDirectory(in.path()), "H0001 H0002");
}

// "-" and any name of standard output write the summary there, and the count
// goes to standard error so that the table stays a table.
TEST_F(SummaryCommandTest, DashOrAnotherNameOfStandardOutputStreamsTheSummary)
{
    const auto a = sample("H0001", 0), b = sample("H0002", 1);
    CommandRun r = runConverter({"--summary", "-", b, a}, scratch);
    EXPECT_EQ(r.status, 0) << r.err;
    // Although they were listed as b then a, the streamed rows still come out sorted.
    EXPECT_EQ(r.out, expectedSummary({a, b}));
    EXPECT_EQ(r.err, "2 of 2 file(s) summarised\n");

    const std::string link = out.file("stdout");
    // Resolved in the child, /proc/self/fd/1 is the child's own standard output, so the summary
    // goes there and the link itself is kept.
    ASSERT_EQ(::symlink("/proc/self/fd/1", link.c_str()), 0);
    r = runConverter({"--summary", link, a}, scratch);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, expectedSummary({a}));
    EXPECT_TRUE(std::filesystem::is_symlink(link));

    r = runConverter({"--summary", "/dev/qd-summary-test", a}, scratch);
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("an entry under /dev is never replaced"), std::string::npos) << r.err;
    EXPECT_FALSE(std::filesystem::exists("/dev/qd-summary-test"));

    // Streaming the summary to - together with --stats is a usage error.
    r = runConverter({"--summary", "-", "--stats", a}, scratch);
    EXPECT_EQ(r.status, 2);
}

// A stop at any moment before the summary is in place ends the run with the
// signal's status, "(stopped)" and no file; one after it leaves the whole
// summary and 0. Nothing else is ever left in the folder.
TEST_F(SummaryCommandTest, StopBeforeTheRenameLeavesNoSummary)
{
    std::vector<std::string> args{"--summary", out.file("s.csv"), "-j", "1"};
    // 3000 hard links to one sample make a run long enough for a signal to land part way through,
    // and -j 1 keeps it on one worker.
    for (const std::string& name : hardLinkedInputs(in, sample("H00000", 3), 3000))
        args.push_back(name);
    const int stopped = stopAtDelays(args, scratch, [&](int delayMs, const CommandRun& r) {
        if (r.status == -1) {
            // Killed before it could catch the signal, as any program is.
            EXPECT_EQ(listDirectory(out.path()), "") << delayMs;
        } else if (r.status == 143) {
            // 143 is 128 plus signal 15: the run caught the signal, left no file and reported its
            // count with (stopped).
            EXPECT_EQ(listDirectory(out.path()), "") << delayMs;
            EXPECT_NE(r.out.find("file(s) summarised (stopped)\n"), std::string::npos) << r.out;
        } else {
            EXPECT_EQ(r.status, 0) << r.err;
            EXPECT_EQ(listDirectory(out.path()), "s.csv");
            // A run that finished has the header and all 3000 rows.
            EXPECT_EQ(lineCount(readWholeFile(out.file("s.csv"))), 3001u);
        }
        // The summary is removed after every attempt so each delay starts from an empty output
        // folder.
        std::filesystem::remove(out.file("s.csv"));
    });
    // At least one signal must have arrived while the run was still going.
    EXPECT_GT(stopped, 0) << "every signal came after the run had ended";
}
