// quorvex-convert --archive as scripts and cron run it: taking a folder in,
// the summary and the records back out, on a file and on a server.
#include "CommandRunner.h"
#include "PostgresServer.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sys/stat.h>

namespace {

// Adds the path of the archive file, kept in the output folder, to the fixture's in, out and
// scratch folders.
class ArchiveCommandTest : public ConverterTest
{
protected:
    std::string archive() const { return out.file("strokes.qdarchive"); }
};

} // namespace

TEST_F(ArchiveCommandTest, AFolderTakenInTwiceGivesTheSameSummaryAsItsFilesAndItsRecordsBack)
{
    for (std::uint32_t i = 1; i <= 12; ++i)
        sample("H" + std::to_string(1000 + i), i);
    // The second take-in of the same folder must report all 12 as unchanged, so the archive
    // recognises records it already holds.
    const CommandRun first =
        runConverter({"--archive", archive(), "--take-in", "--watch", in.path(), "--once"}, scratch);
    ASSERT_EQ(first.status, 0) << first.err;
    EXPECT_NE(first.err.find("12 added, 0 already known, 0 unchanged, 0 unreadable"), std::string::npos) << first.err;
    const CommandRun again =
        runConverter({"--archive", archive(), "--take-in", "--watch", in.path(), "--once"}, scratch);
    EXPECT_NE(again.err.find("0 added, 0 already known, 12 unchanged"), std::string::npos) << again.err;

    // The monitor writes its next stroke under a name it used before.
    const std::string overwritten = readWholeFile(in.file("H1003"));
    sample("H1003", 99);
    // Only the changed file is passed this time, not the watched folder, and it must count as
    // added rather than unchanged.
    const CommandRun next = runConverter({"--archive", archive(), "--take-in", in.file("H1003")}, scratch);
    EXPECT_NE(next.err.find("1 added"), std::string::npos) << next.err;

    ASSERT_EQ(runConverter({"--archive", archive(), "--summary", out.file("archive.csv")}, scratch).status, 0);
    // H1003-old only records the folder's history for the reader; it is not among the files passed
    // to the converter below.
    writeWholeFile(in.file("H1003-old"), overwritten); // what the folder held over time
    ASSERT_EQ(runConverter({"--summary", out.file("files.csv"), in.file("H1001"), in.file("H1002"), in.file("H1003"),
                            in.file("H1004"), in.file("H1005"), in.file("H1006"), in.file("H1007"), in.file("H1008"),
                            in.file("H1009"), in.file("H1010"), in.file("H1011"), in.file("H1012")},
                           scratch)
                  .status,
              0);
    const std::string fromArchive = readWholeFile(out.file("archive.csv"));
    // The old stroke of H1003 is the one row more; every other row is the files'.
    EXPECT_EQ(std::count(fromArchive.begin(), fromArchive.end(), '\n'), 1 + 13);
    std::istringstream files(readWholeFile(out.file("files.csv")));
    // Each row of the files' summary, header included, must appear whole in the archive's summary.
    // getline drops only the LF, so the match includes the CR.
    for (std::string row; std::getline(files, row);)
        EXPECT_NE(fromArchive.find(row + "\n"), std::string::npos) << row; // row keeps its CR

    TempDir back;
    const CommandRun extract = runConverter({"--archive", archive(), "--extract", back.path()}, scratch);
    ASSERT_EQ(extract.status, 0) << extract.err;
    // Thirteen records: the twelve names plus the earlier H1003 stroke.
    EXPECT_NE(extract.out.find("13 record(s) written"), std::string::npos) << extract.out;
    for (std::uint32_t i = 1; i <= 12; ++i) {
        const std::string name = "H" + std::to_string(1000 + i);
        // H1003 is left out here because the file now on disk holds the later stroke, which is
        // extracted as H1003-2 and checked below.
        if (name != "H1003") {
            EXPECT_TRUE(readWholeFile(back.file(name)) == readWholeFile(in.file(name))) << name;
        }
    }
    // Both strokes of the name, in the order they were recorded: the earlier
    // under it, the later after it.
    EXPECT_TRUE(readWholeFile(back.file("H1003")) == overwritten);
    EXPECT_TRUE(readWholeFile(back.file("H1003-2")) == readWholeFile(in.file("H1003")));
}

TEST_F(ArchiveCommandTest, WhatCannotWorkIsAUsageErrorAndAPasswordIsNeverPrinted)
{
    const std::string file = sample("H0001", 1);
    // Each combination below is unusable and must exit with status 2.
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"--archive", archive(), "--take-in", "--summary", out.file("s.csv"), file},
          {"--archive", archive()},
          {"--archive", archive(), "--take-in", "--watch", in.path()},
          {"--archive", archive(), "--take-in", "--from", "2026-01-01", file},
          {"--archive", archive(), "--summary", out.file("s.csv"), "--from", "yesterday"},
          {"--archive", archive(), "--extract", out.path(), file},
          {"--take-in", file},
          {"--archive", archive(), "--stats"}}) {
        const CommandRun run = runConverter(args, scratch);
        EXPECT_EQ(run.status, 2) << args[2] << ": " << run.err;
    }
    EXPECT_FALSE(std::filesystem::exists(archive())); // nothing made for a command that was not run

    // The socket folder does not exist, so the connection fails. Status 1 marks a failure at run
    // time rather than a usage error, and the password inside the address must not reach stderr.
    const CommandRun refused =
        runConverter({"--archive", "postgresql://press:s3cret@/strokes?host=/nonexistent", "--take-in", file}, scratch);
    EXPECT_EQ(refused.status, 1);
    EXPECT_EQ(refused.err.find("s3cret"), std::string::npos) << refused.err;
    EXPECT_NE(refused.err.find("cannot connect"), std::string::npos) << refused.err;
}

TEST_F(ArchiveCommandTest, APlantsServerTakesStrokesInAndSumsThemUpAsAFileDoes)
{
    for (std::uint32_t i = 1; i <= 6; ++i)
        sample("H" + std::to_string(2000 + i), i);
    PostgresServer& server = PostgresServer::shared();
    // All six strokes of the watched folder must be added to the database that newDatabase
    // returns.
    const std::string address = server.address(server.newDatabase());
    const CommandRun taken = runConverter({"--archive", address, "--take-in", "--watch", in.path(), "--once"}, scratch);
    ASSERT_EQ(taken.status, 0) << taken.err;
    EXPECT_NE(taken.err.find("6 added"), std::string::npos) << taken.err;
    ASSERT_EQ(runConverter({"--archive", address, "--summary", out.file("server.csv")}, scratch).status, 0);
    ASSERT_EQ(runConverter({"--archive", archive(), "--take-in", "--watch", in.path(), "--once"}, scratch).status, 0);
    ASSERT_EQ(runConverter({"--archive", archive(), "--summary", out.file("file.csv")}, scratch).status, 0);
    // The same six files taken into a file archive must give a byte-identical summary, so the
    // server and the file sum strokes up alike.
    EXPECT_EQ(readWholeFile(out.file("server.csv")), readWholeFile(out.file("file.csv")));
}
