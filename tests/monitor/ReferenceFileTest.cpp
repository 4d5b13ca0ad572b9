/*
 * Tests the reference signature file format. A reference learned from twenty sample strokes, given
 * hand-set angle windows, must survive the writer and parser unchanged, including in line-feed
 * form behind a byte order mark. Damaged, foreign or newer files must be refused with a line
 * number and reason. Loading must accept only a regular file of bounded size. learned() builds the
 * reference, expectSame compares it field by field, refusal turns a parse exception into its
 * message, and replaced edits the first occurrence of a piece of text.
 */
#include "monitor/ReferenceFile.h"
#include "TempDir.h"
#include "samplegen/SampleSignature.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

Reference learned()
{
    ReferenceLearner learner;
    for (std::uint32_t i = 0; i < 20; ++i)
        EXPECT_EQ(learner.add(makeTrendSignature(i, 1000)), "");
    // These settings appear in the header as Sigma 2.5, Angle Tolerance 1.5 and Margin % 4.
    Reference ref = learner.finish({2.5, 1.5, 4});
    // An absent lower or upper limit is written as an empty field, so these give "150,170.25,60,"
    // and "200,230,,12.5"; channels[3] is written as Ch4.
    ref.channels[0].windows = {{150, 170.25, 60.0, std::nullopt}, {200, 230, std::nullopt, 12.5}};
    ref.channels[3].windows = {{90, 314, -5.0, 120.0}};
    return ref;
}

void expectSame(const Reference& a, const Reference& b)
{
    EXPECT_EQ(a.settings, b.settings);
    EXPECT_EQ(a.windowStart, b.windowStart);
    EXPECT_EQ(a.windowEnd, b.windowEnd);
    EXPECT_EQ(a.strokes, b.strokes);
    EXPECT_EQ(a.firstRecorded, b.firstRecorded);
    EXPECT_EQ(a.lastRecorded, b.lastRecorded);
    EXPECT_EQ(a.learnedAt, b.learnedAt);
    for (std::size_t c = 0; c < 4; ++c) {
        EXPECT_EQ(a.channels[c].mean, b.channels[c].mean);
        EXPECT_EQ(a.channels[c].sd, b.channels[c].sd);
        EXPECT_EQ(a.channels[c].min, b.channels[c].min);
        EXPECT_EQ(a.channels[c].max, b.channels[c].max);
        EXPECT_EQ(a.channels[c].lower, b.channels[c].lower);
        EXPECT_EQ(a.channels[c].upper, b.channels[c].upper);
        EXPECT_EQ(a.channels[c].windows, b.channels[c].windows);
    }
}

// What parsing text says, or "" when it reads.
std::string refusal(const std::string& text)
{
    // Only ReferenceFormatError is caught; any other exception escapes and fails the test.
    try {
        parseReference(text);
        return "";
    } catch (const ReferenceFormatError& e) {
        return e.what();
    }
}

std::string replaced(std::string text, const std::string& from, const std::string& to)
{
    // Only the first occurrence is edited; a missing from fails the check, and replace then throws
    // out_of_range on npos.
    const auto at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    return text.replace(at, from.size(), to);
}

} // namespace

TEST(ReferenceFile, RoundTripsToTheBitThroughTheWriter)
{
    const Reference ref = learned();
    TempDir dir;
    ASSERT_TRUE(storeReference(dir.file("ref.csv"), ref));
    const std::string text = readWholeFile(dir.file("ref.csv"));
    // The stored bytes must equal referenceText exactly, so the writer adds nothing of its own.
    EXPECT_EQ(text, referenceText(ref));
    // The comparison stops at the learning time, whose value changes from run to run.
    EXPECT_TRUE(text.starts_with("Quorvex Dravel Reference,1\r\nSigma,2.5\r\nAngle Tolerance,1.5\r\nMargin %,4\r\n"
                                 "Look Window,90,314\r\nStrokes,20\r\nFirst Recorded,2026-03-02 06:00:00\r\n"
                                 "Last Recorded,2026-03-02 06:00:38\r\nLearned,"))
        << text.substr(0, 300);
    EXPECT_NE(text.find("\r\nAngle Window,Ch1,150,170.25,60,\r\nAngle Window,Ch1,200,230,,12.5\r\n"
                        "Angle Window,Ch4,90,314,-5,120\r\nAngle,Mean Ch1,SD Ch1,Min Ch1,Max Ch1,Lower Ch1,Upper Ch1,"),
              std::string::npos);
    // 9 header lines, 3 angle window lines, 1 column heading and 448 point rows (90 to 314 degrees
    // in half-degree steps) give 461 line ends.
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 9 + 3 + 1 + 448);

    const ReferenceLoad load = loadReference(dir.file("ref.csv"));
    ASSERT_TRUE(load.reference) << load.error;
    expectSame(*load.reference, ref);
    // As a spreadsheet may save it: LF line ends, a byte order mark.
    std::string lf = "\xEF\xBB\xBF" + text;
    // Removes every carriage return, leaving plain LF line ends.
    std::erase(lf, '\r');
    expectSame(parseReference(lf), ref);
}

TEST(ReferenceFile, RefusesDamagedForeignAndFutureFilesWithTheLineAndWhy)
{
    const std::string text = referenceText(learned());
    EXPECT_EQ(refusal(""), "line 1: the file ends here; the reference's first line was expected");
    EXPECT_EQ(refusal("File,Date,Time\r\nH1,1/2/26,06:00:00\r\n"),
              "line 1: not a reference signature file (it does not begin with \"Quorvex Dravel Reference,\")");
    EXPECT_EQ(refusal(replaced(text, "Reference,1\r\n", "Reference,2\r\n")),
              "line 1: written in format 2 by a newer version of the program; this one reads format 1");
    EXPECT_EQ(refusal(text.substr(0, text.size() / 2)).substr(0, 5), "line ");
    // Dropping the final CRLF leaves the last row unterminated.
    EXPECT_NE(refusal(text.substr(0, text.size() - 2)).find("the file was cut short"), std::string::npos);
    // rfind from size-3 finds the line end before the last row, so exactly the last point row is
    // removed.
    EXPECT_NE(refusal(text.substr(0, text.rfind("\r\n", text.size() - 3) + 2)).find("a point's row was expected"),
              std::string::npos);
    EXPECT_EQ(refusal(text + "90,1\r\n"), "line 462: the reference has 448 points; the file goes on after them");
    EXPECT_EQ(refusal(replaced(text, "Sigma,2.5", "Sigma,-1")), "line 2: sigma must not be negative");
    EXPECT_EQ(refusal(replaced(text, "Sigma,2.5", "Sigma,2.5x")), "line 2: sigma is not a number: \"2.5x\"");
    EXPECT_EQ(refusal(replaced(text, "Sigma,2.5", "Sigma,nan")), "line 2: sigma is not a number: \"nan\"");
    EXPECT_EQ(refusal(replaced(text, "Look Window,90,314", "Look Window,314,90")),
              "line 5: the look window must end after it starts");
    EXPECT_EQ(refusal(replaced(text, "Strokes,20", "Strokes,1")),
              "line 6: the number of strokes must be a whole number from 2 to 1000000000000, not \"1\"");
    EXPECT_EQ(refusal(replaced(text, "Angle Window,Ch4,90,314", "Angle Window,Ch5,90,314")),
              "line 12: an angle window's channel must be Ch1 to Ch4");
    EXPECT_EQ(refusal(replaced(text, "Angle Window,Ch4,90,314", "Angle Window,Ch4,400,500")),
              "line 12: the window lies outside the reference's look window (90 to 314 degrees)");
    EXPECT_EQ(refusal(replaced(text, "\r\n90,", "\r\n91,")),
              "line 14: the angle of point 1 of the look window should be 90");
    // A point row has 25 fields: its angle plus 6 columns for each of 4 channels.
    EXPECT_EQ(refusal(replaced(text, "\r\n90.5,", "\r\n90.5,1,")), "line 15: a point's row has 25 fields, not 26");
    // Four windows at most on a channel.
    std::string five = text;
    for (int i = 0; i < 4; ++i)
        five = replaced(five, "Angle Window,Ch4", "Angle Window,Ch4,100,110,1,\r\nAngle Window,Ch4");
    EXPECT_EQ(refusal(five), "line 16: a channel has at most 4 angle windows");
}

TEST(ReferenceFile, LoadsOnlyARegularFile)
{
    TempDir dir;
    // The first two errors are the system's strerror texts for ENOENT and EISDIR.
    EXPECT_EQ(loadReference(dir.file("missing.csv")).error, "No such file or directory");
    EXPECT_EQ(loadReference(dir.path().string()).error, "Is a directory");
    ASSERT_EQ(::mkfifo(dir.file("fifo").c_str(), 0600), 0);
    EXPECT_EQ(loadReference(dir.file("fifo")).error, "not a regular file"); // and does not wait for a writer
    // 5 << 20 is 5 MiB, refused on size alone before any parsing.
    writeWholeFile(dir.file("big.csv"), std::string(5 << 20, 'x'));
    EXPECT_EQ(loadReference(dir.file("big.csv")).error, "too large for a reference signature file");
}
