/*
 * Runs the converter as a separate command to check reference learning and judging end to end:
 * --learn-reference builds a reference file from clean stroke signatures, and --summary or --stats
 * with --reference add envelope verdicts judged against it. The fixture writes synthetic signature
 * records into the input folder, and each test passes their paths to runConverter, then reads back
 * the status, standard output and standard error. Further tests pin down which inputs are refused
 * and with which exit status: 1 for a run that partly failed, 2 for usage errors and unusable
 * references. They also check that output never lands on a signature file, that unwritable
 * standard output fails the run, and that control characters in names are shown escaped.
 */
#include "CommandRunner.h"
#include "analysis/SummaryScan.h"
#include "analysis/SummaryTable.h"
#include "monitor/ReferenceFile.h"
#include "samplegen/SampleSignature.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

class ReferenceCommandTest : public ConverterTest
{
protected:
    // Writes the raw bytes of a trend signature made from index, with an optional injected fault,
    // to a file of that name in the input folder, and returns the path so it can be passed
    // straight to the command.
    std::string stroke(const std::string& name, std::uint32_t index, StrokeFault fault = StrokeFault::None)
    {
        const SignatureRecord r = makeTrendSignature(index, 100000, fault);
        writeWholeFile(in.file(name), std::string(reinterpret_cast<const char*>(r.bytes.data()), r.bytes.size()));
        return in.file(name);
    }
    // Makes count fault-free strokes named H100, H101 and so on, with indexes 0 to count-1; for
    // count 12 the last is H111 with index 11.
    std::vector<std::string> cleanStrokes(int count)
    {
        std::vector<std::string> paths;
        for (int i = 0; i < count; ++i)
            paths.push_back(stroke("H" + std::to_string(100 + i), static_cast<std::uint32_t>(i)));
        return paths;
    }
    // Splits one CSV line on commas without any quoting, so a field must not itself contain a
    // comma.
    static std::vector<std::string> splitCsv(const std::string& line)
    {
        std::vector<std::string> fields;
        std::stringstream in(line);
        for (std::string f; std::getline(in, f, ',');)
            fields.push_back(f);
        // getline yields nothing for an empty last field, so "a,b," would give only two fields;
        // this adds the third, empty one so that column positions match the header.
        if (!line.empty() && line.back() == ',')
            fields.emplace_back();
        return fields;
    }
};

} // namespace

TEST_F(ReferenceCommandTest, LearnsAReferenceAndJudgesEveryStrokeAgainstIt)
{
    const std::vector<std::string> learnFrom = cleanStrokes(12);
    const std::string ref = out.file("press7.csv");
    std::vector<std::string> args = {"--learn-reference", ref, "--sigma",           "2.5",
                                     "--margin",          "6", "--angle-tolerance", "1.5"};
    args.insert(args.end(), learnFrom.begin(), learnFrom.end());
    CommandRun r = runConverter(args, scratch);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "reference learned from 12 of 12 file(s)\n");
    const ReferenceLoad load = loadReference(ref);
    ASSERT_TRUE(load.reference) << load.error;
    // BandSettings holds sigma, angle tolerance and margin in that order, so the options given as
    // sigma 2.5, margin 6 and angle tolerance 1.5 must come back as {2.5, 1.5, 6}.
    EXPECT_EQ(load.reference->settings, (BandSettings{2.5, 1.5, 6}));
    EXPECT_EQ(load.reference->strokes, 12u);

    const std::string clean = stroke("H2000", 2000);
    const std::string slug = stroke("H2001", 2001, StrokeFault::Slug);
    const std::string summary = out.file("summary.csv");
    r = runConverter({"--summary", summary, "--reference", ref, clean, slug}, scratch);
    ASSERT_EQ(r.status, 0) << r.err;
    std::stringstream csv(readWholeFile(summary));
    std::string header, first, second;
    std::getline(csv, header);
    std::getline(csv, first);
    std::getline(csv, second);
    header.pop_back(); // CR
    // The summary's columns as they were, then the reverse load, then the verdicts.
    const std::vector<std::string> names = splitCsv(header);
    const auto& peaks = summaryColumns();
    // The header must hold every summary column unchanged, then one overall Envelope column and 20
    // per-channel columns; since Envelope Ch1 to Ch4 come before Out Points Ch1 and Windows Ch4 is
    // last, they are grouped field by field, five fields over four channels.
    ASSERT_EQ(names.size(), peaks.size() + 1 + 4 * 5);
    for (std::size_t i = 0; i < peaks.size(); ++i)
        EXPECT_EQ(names[i], peaks[i].name);
    EXPECT_EQ(names[peaks.size() - 4], "Reverse % Ch1");
    EXPECT_EQ(std::vector<std::string>(names.begin() + static_cast<long>(peaks.size()),
                                       names.begin() + static_cast<long>(peaks.size()) + 6),
              (std::vector<std::string>{"Envelope", "Envelope Ch1", "Envelope Ch2", "Envelope Ch3", "Envelope Ch4",
                                        "Out Points Ch1"}));
    EXPECT_EQ(names.back(), "Windows Ch4");
    // Looks a column up by its header name and takes that field of a row; only the header had its
    // CR removed, which does no harm here because none of the columns read is the last one,
    // Windows Ch4.
    const auto field = [&](const std::string& row, const std::string& name) {
        const auto at = std::find(names.begin(), names.end(), name) - names.begin();
        return splitCsv(row)[static_cast<std::size_t>(at)];
    };
    EXPECT_EQ(field(first, "File"), clean);
    EXPECT_EQ(field(first, "Envelope"), "OK");
    EXPECT_EQ(field(first, "Out Points Ch1"), "0");
    EXPECT_EQ(field(first, "First Out Angle Ch1"), "");
    EXPECT_EQ(field(first, "Windows Ch1"), "");
    EXPECT_EQ(field(second, "Envelope"), "OUT");
    EXPECT_EQ(field(second, "Envelope Ch1"), "OUT");
    EXPECT_NE(field(second, "Out Points Ch1"), "0");
    EXPECT_LT(std::stod(field(second, "First Out Angle Ch1")), 146);
    EXPECT_EQ(field(second, "Status Ch1"), "OK"); // the peak alone would not tell

    r = runConverter({"--stats", "--reference", ref, clean, slug}, scratch);
    ASSERT_EQ(r.status, 0) << r.err;
    // With a reference, the stats table gains an Out column after Ppk; the Ch1 row ending in 1
    // just before the Ch2 row shows one of the two strokes counted out on channel 1.
    EXPECT_NE(r.out.find("Ppk  Out\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("  1\nCh2"), std::string::npos) << r.out;
    // Without a reference, neither the verdicts nor the Out column.
    r = runConverter({"--stats", clean, slug}, scratch);
    EXPECT_EQ(r.out.find("Out"), std::string::npos) << r.out;
}

TEST_F(ReferenceCommandTest, NamesWhatItCannotLearnFromAndRefusesTooFew)
{
    std::vector<std::string> learnFrom = cleanStrokes(3);
    SignatureRecord other = makeTrendSignature(5, 100000);
    other.setWindowEndAngle(300);
    writeWholeFile(in.file("H900"), std::string(reinterpret_cast<const char*>(other.bytes.data()), other.bytes.size()));
    const std::string ref = out.file("ref.csv");

    // There are five inputs: three clean strokes, one whose look window ends at 300 rather than
    // the first stroke's 314, and a path that does not exist. The three usable strokes still make
    // a reference, while the run exits 1 and names each file it left out.
    CommandRun r = runConverter(
        {"--learn-reference", ref, learnFrom[0], in.file("H900"), in.file("missing"), learnFrom[1], learnFrom[2]},
        scratch);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "reference learned from 3 of 5 file(s)\n");
    EXPECT_NE(r.err.find("not learned from " + in.file("H900") +
                         ": its look window is 90 to 300 degrees, not 90 to 314 degrees as the first stroke's\n"),
              std::string::npos)
        << r.err;
    EXPECT_NE(r.err.find("cannot open " + in.file("missing") + ": No such file or directory"), std::string::npos);
    EXPECT_TRUE(loadReference(ref).reference);

    const std::string none = out.file("none.csv");
    // Once H900 is refused only one stroke is usable, below the minimum of two, so nothing is
    // written; the directory check after shows that none.csv was never created.
    r = runConverter({"--learn-reference", none, learnFrom[0], in.file("H900")}, scratch);
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("no reference written: a reference needs at least two strokes, and only one was usable"),
              std::string::npos)
        << r.err;
    EXPECT_EQ(listDirectory(out.path()), "ref.csv");

    // Never over a signature typed where the reference's name belonged; an
    // earlier reference is replaced.
    const std::string typo = stroke("H777", 777);
    // A signature file given as the output name is a usage error, exit 2, and the file keeps
    // exactly SignatureRecord::Size bytes.
    r = runConverter({"--learn-reference", typo, learnFrom[0], learnFrom[1]}, scratch);
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find(typo + " holds a signature record; a reference is not written over it"), std::string::npos)
        << r.err;
    EXPECT_EQ(readWholeFile(typo).size(), SignatureRecord::Size);
    r = runConverter({"--learn-reference", ref, learnFrom[0], learnFrom[1]}, scratch);
    EXPECT_EQ(r.status, 0) << r.err;

    // Nor over one of the strokes it learns from.
    r = runConverter({"--learn-reference", learnFrom[2], learnFrom[0], learnFrom[1], learnFrom[2]}, scratch);
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find(learnFrom[2] + " holds a signature record"), std::string::npos) << r.err;
    EXPECT_EQ(readWholeFile(learnFrom[2]).size(), SignatureRecord::Size);
}

TEST_F(ReferenceCommandTest, UsageErrorsAndUnusableReferencesExitWithTwo)
{
    const std::vector<std::string> files = cleanStrokes(2);
    writeWholeFile(out.file("cut.csv"), "Quorvex Dravel Reference,1\r\nSigma,3\r\n");
    writeWholeFile(out.file("future.csv"), "Quorvex Dravel Reference,7\r\n");
    struct Case
    {
        std::vector<std::string> args;
        std::string says;
    };
    const Case cases[] = {
        {{"--summary", out.file("s.csv"), "--reference", out.file("cut.csv"), files[0]},
         "cannot use the reference " + out.file("cut.csv") + ": line 3: the file ends here"},
        {{"--stats", "--reference", out.file("future.csv"), files[0]},
         "line 1: written in format 7 by a newer version"},
        {{"--stats", "--reference", out.file("missing.csv"), files[0]}, "No such file or directory"},
        {{"--reference", out.file("cut.csv"), files[0]}, "--reference goes with --summary or --stats"},
        {{"--stats", "--sigma", "2", files[0]}, "--sigma, --margin and --angle-tolerance go with --learn-reference"},
        {{"--learn-reference", out.file("r.csv"), "--sigma", "-1", files[0]}, "--sigma takes a decimal number"},
        {{"--learn-reference", out.file("r.csv"), "--margin", "1e3", files[0]}, "--margin takes a decimal number"},
        {{"--learn-reference", out.file("r.csv"), "--stats", files[0]}, "--learn-reference goes with neither"},
        {{"--learn-reference", out.file("r.csv"), "-o", out.path().string(), files[0]}, "writes none"},
        {{"--learn-reference", out.file("r.csv"), "--watch", in.path().string()}, "--watch needs --once"},
        {{"--learn-reference", out.file("r.csv")}, "no FILE given"},
        {{"--learn-reference", ""}, "empty file name for --learn-reference"},
        // A forgotten name takes the next option for one: never written.
        {{"--summary", "--stats", files[0], files[1]}, "--summary takes a file name, not an option"},
        {{"--stats", "--reference", "-j", files[0]}, "--reference takes a file name, not an option"},
        {{"--summary", out.file("a.csv"), "--summary", out.file("b.csv"), files[0]}, "--summary is given twice"},
        {{"--learn-reference", out.file("a.csv"), "--learn-reference", out.file("b.csv"), files[0], files[1]},
         "--learn-reference is given twice"},
    };
    for (const Case& c : cases) {
        const CommandRun r = runConverter(c.args, scratch);
        EXPECT_EQ(r.status, 2) << c.says;
        EXPECT_NE(r.err.find(c.says), std::string::npos) << c.says << " in " << r.err;
    }
    // None of the refused runs may leave a file behind: only the two prepared references remain.
    EXPECT_EQ(listDirectory(out.path()), "cut.csv future.csv");

    // A folder's strokes, as --watch DIR --once lists them.
    const CommandRun r =
        runConverter({"--learn-reference", out.file("r.csv"), "--watch", in.path().string(), "--once"}, scratch);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(loadReference(out.file("r.csv")).reference);
}

// Standard output that cannot be written (a full disk) is a failure with the
// reason, in every mode, not a quiet success.
TEST_F(ReferenceCommandTest, StandardOutputThatCannotBeWrittenFailsTheRun)
{
    const std::vector<std::string> files = cleanStrokes(3);
    const std::vector<std::vector<std::string>> runs = {
        {"--stats", files[0], files[1]},
        {"--summary", out.file("s.csv"), files[0]},
        {"--learn-reference", out.file("r.csv"), files[0], files[1], files[2]},
        {"-o", out.path().string(), files[0]},
    };
    for (const auto& args : runs) {
        // The third argument sends the child's standard output to /dev/full, where every write
        // fails with no space left; each mode must then exit 1 and give that reason.
        const CommandRun r = runConverter(args, scratch, "/dev/full");
        EXPECT_EQ(r.status, 1) << args[0];
        EXPECT_NE(r.err.find("quorvex-convert: cannot write to standard output: No space left on device"),
                  std::string::npos)
            << r.err;
    }
}

// A file name holding terminal escapes is named with them shown, not sent to
// the terminal, in every message.
TEST_F(ReferenceCommandTest, NamesWithControlCharactersAreShownEscaped)
{
    // The name holds ESC and BEL bytes and a newline; shown is the same path with each of them
    // written as a \xNN escape.
    const std::string hostile = in.file("H\x1b]2;pwned\a\x1b[2J\nH9");
    const std::string shown = in.file("H\\x1b]2;pwned\\x07\\x1b[2J\\x0aH9");
    for (const std::vector<std::string>& args :
         std::vector<std::vector<std::string>>{{"-o", out.path().string(), hostile},
                                               {"--stats", hostile},
                                               {"--learn-reference", out.file("r.csv"), hostile},
                                               {"--stats", "--reference", hostile, hostile},
                                               {"--bogus\x1b[2J", hostile}}) {
        const CommandRun r = runConverter(args, scratch);
        // Each run fails in its own way, but every message must carry the escaped form and no raw
        // ESC or BEL byte; the run with the unknown option is matched by that option's own escaped
        // text instead.
        EXPECT_NE(r.status, 0);
        EXPECT_EQ(r.err.find('\x1b'), std::string::npos) << r.err;
        EXPECT_EQ(r.err.find('\a'), std::string::npos) << r.err;
        EXPECT_TRUE(r.err.find(shown) != std::string::npos || r.err.find("--bogus\\x1b[2J") != std::string::npos)
            << r.err;
    }
}
