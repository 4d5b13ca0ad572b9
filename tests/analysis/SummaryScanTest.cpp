/*
 * Exercises the summary scan. summariseFile reads one signature file into a caller-supplied
 * SignatureRecord buffer and returns a ScannedFile that holds either a summary or an I/O reason.
 * summariseFiles runs the same read over a list of paths with several jobs, hands each result to
 * an onFile callback together with its index, and tallies files read, failed and skipped, watching
 * an optional stop flag. listStrokeFiles walks a folder, flat or recursive, for candidate names.
 * Every case builds its files in a TempDir from raw record bytes, so the test controls exactly
 * what lies on disk.
 */
#include "analysis/SummaryScan.h"
#include "signature/SignatureFile.h"
#include "signature/SignatureListing.h"

#include "TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Builds the raw bytes of a record with a known stroke count, first-channel peak and one curve
// point, so a summary read back can be checked field by field; all other bytes keep
// SignatureRecord's defaults.
std::string recordBytes(std::int32_t strokeCount, float peak)
{
    SignatureRecord r;
    r.setStrokeCount(strokeCount);
    r.setPeak(0, peak);
    r.setCurve(3, SignatureRecord::PointCount - 1, 77.0f); // the last value the fields' part holds
    return std::string(r.bytes.begin(), r.bytes.end());
}

TEST(SummaryScan, ReadsTheFieldsPartAndRefusesWhatIsNoSignature)
{
    TempDir dir;
    // Four files: a whole record, one cut right after its fields part, an empty one and a RIFF
    // WAVE header padded with filler, each judged by its content rather than its name.
    writeWholeFile(dir.file("H1"), recordBytes(7, 12.5f));
    writeWholeFile(dir.file("short"), recordBytes(7, 12.5f).substr(0, SignatureRecord::FieldsSize)); // fields, no rest
    writeWholeFile(dir.file("empty"), "");
    writeWholeFile(dir.file("riff.wav"), std::string("RIFF\x24\0\0\0WAVEfmt ", 16) + std::string(27884, 'x'));

    SignatureRecord record;
    const ScannedFile ok = summariseFile(dir.file("H1"), record);
    ASSERT_TRUE(ok.summary);
    EXPECT_EQ(ok.summary->strokeCount, 7);
    EXPECT_EQ(ok.summary->channels[0].peak, 12.5f);
    // 77 can only be channel 3's maximum if the read reached the last curve point recordBytes set,
    // at the very end of the fields part.
    EXPECT_EQ(ok.summary->channels[3].curveMax, 77.0f);
    // The summary keeps the path exactly as it was passed in, so a row can be tied back to its
    // file.
    EXPECT_EQ(ok.summary->path, dir.file("H1"));

    const ScannedFile shortFile = summariseFile(dir.file("short"), record);
    EXPECT_FALSE(shortFile.summary);
    // Holding the fields part is not enough: a file shorter than the full length is refused, and
    // the reason sets the bytes found against the full length, with thousands separators.
    EXPECT_EQ(shortFile.io.reason, "only 9,704 of 27,884 bytes");
    EXPECT_EQ(summariseFile(dir.file("empty"), record).io.reason, "an empty file, not a signature");
    EXPECT_EQ(summariseFile(dir.file("riff.wav"), record).io.reason, "an audio file, not a signature");
    // A missing file also yields no summary; its reason text is not pinned here.
    EXPECT_FALSE(summariseFile(dir.file("missing"), record).summary);

    // Links are refused where the caller says so.
    ASSERT_EQ(::symlink(dir.file("H1").c_str(), dir.file("H2").c_str()), 0);
    // H2 is a symbolic link to H1: FinalLink::Follow reads through it and FinalLink::Refuse
    // rejects it, so the caller decides.
    EXPECT_TRUE(summariseFile(dir.file("H2"), record, FinalLink::Follow).summary);
    EXPECT_FALSE(summariseFile(dir.file("H2"), record, FinalLink::Refuse).summary);
}

TEST(SummaryScan, EveryFileIsReportedOnceAndAStopSkipsTheRest)
{
    TempDir dir;
    std::vector<std::string> paths;
    // Forty readable files, each with a stroke count equal to its index, then one missing path, so
    // every result can be matched to its position.
    for (int i = 0; i < 40; ++i) {
        paths.push_back(dir.file("H" + std::to_string(i)));
        writeWholeFile(paths.back(), recordBytes(i, float(i)));
    }
    paths.push_back(dir.file("missing"));

    std::vector<int> seen(paths.size(), 0);
    SummaryScanOptions options;
    options.jobs = 4;
    // The stroke-count check proves each result reaches onFile under its own index even though
    // four jobs read.
    options.onFile = [&](std::size_t index, ScannedFile& file) {
        ++seen[index];
        if (file.summary) {
            EXPECT_EQ(file.summary->strokeCount, static_cast<int>(index));
        }
    };
    const ScanTally all = summariseFiles(paths, options);
    EXPECT_EQ(all.read, 40u);
    EXPECT_EQ(all.failed, 1u);
    // Every entry of seen is exactly 1: each path, the missing one included, is handed over once
    // and never twice.
    EXPECT_EQ(std::count(seen.begin(), seen.end(), 1), static_cast<long>(paths.size()));

    // Second pass with one job: the callback raises the stop flag when it receives its tenth file.
    std::atomic<bool> stop{false};
    std::size_t handed = 0;
    options.stop = &stop;
    options.jobs = 1;
    options.onFile = [&](std::size_t, ScannedFile&) {
        if (++handed == 10)
            stop = true;
    };
    const ScanTally part = summariseFiles(paths, options);
    // Files already read when the stop came are handed over; a few at most.
    EXPECT_GE(part.read, 10u);
    EXPECT_LT(part.read, 10 + ScanHandOverBatch);
    // read counts only files actually read; everything after the stop is counted as skipped, and
    // the two together cover every path.
    EXPECT_EQ(part.read + part.skipped, paths.size());
    // onFile is still called for every path, skipped ones included, so a caller sees each index
    // once either way.
    EXPECT_EQ(handed, paths.size());
}

TEST(StrokeFileListing, FindsSignatureNamesAndWavFilesBelowWithoutFollowingLinks)
{
    TempDir dir;
    const auto& root = dir.path();
    std::filesystem::create_directories(root / "line2" / "deep");
    std::filesystem::create_directories(root / ".hidden");
    std::filesystem::create_directories(root / "elsewhere");
    // Names that should be listed are mixed with a hidden file and a hidden folder, a text file, a
    // csv file and a folder reached only through a link.
    for (const char* name : {"H0001", "h0002", "A.WAV", "b.wav", "notes.txt", "Hx.csv", ".H9.wav", "line2/H0003",
                             "line2/deep/c.Wav", ".hidden/H7", "elsewhere/H8"})
        writeWholeFile((root / name).string(), "x");
    // line2/linked points back at elsewhere; a recursive walk that followed it would list H8 a
    // second time.
    std::filesystem::create_directory_symlink(root / "elsewhere", root / "line2" / "linked");
    // H0009 has a signature's name but is a link to a file; neither listing includes it, and the
    // folder H0010 is left out as well.
    std::filesystem::create_symlink(root / "elsewhere" / "H8", root / "H0009");
    std::filesystem::create_directory(root / "H0010"); // a folder with a signature's name

    // Turns listed paths into paths relative to root, so the expectations do not depend on where
    // the temporary folder lies.
    const auto rel = [&](const StrokeFileListing& l) {
        std::vector<std::string> out;
        for (const std::string& p : l.paths)
            out.push_back(std::filesystem::path(p).lexically_relative(root).string());
        return out;
    };
    const StrokeFileListing flat = listStrokeFiles(root.string(), false);
    ASSERT_TRUE(flat.status);
    // Flat listing: only root's own entries, in byte order, so upper-case names come first;
    // .H9.wav, notes.txt, Hx.csv, H0009 and H0010 are left out, and .WAV is matched whatever its
    // case.
    EXPECT_EQ(rel(flat), (std::vector<std::string>{"A.WAV", "H0001", "b.wav", "h0002"}));

    const StrokeFileListing tree = listStrokeFiles(root.string(), true);
    // The recursive listing adds files in subfolders but skips .hidden and does not pass through
    // line2/linked, so elsewhere/H8 appears once, under its real path.
    EXPECT_EQ(rel(tree), (std::vector<std::string>{"A.WAV", "H0001", "b.wav", "elsewhere/H8", "h0002", "line2/H0003",
                                                   "line2/deep/c.Wav"}));

    // A root that does not exist makes the status false rather than producing an empty listing.
    EXPECT_FALSE(listStrokeFiles((root / "nowhere").string(), true).status);
    // Root ignores permission bits, so this case runs only for other users: mode 0 makes
    // line2/deep unreadable, it is reported in unreadable instead of failing the listing, and mode
    // 0755 is restored so TempDir can remove it.
    if (::geteuid() != 0) {
        ::chmod((root / "line2" / "deep").c_str(), 0);
        const StrokeFileListing blocked = listStrokeFiles(root.string(), true);
        EXPECT_EQ(blocked.unreadable.size(), 1u);
        ::chmod((root / "line2" / "deep").c_str(), 0755);
    }
}

} // namespace
