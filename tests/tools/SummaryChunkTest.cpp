// A folder summed up a few files at a time gives the same summary and the
// same statistics as the whole folder at once, with every unreadable file
// named by its own path.
#include "CommandRunner.h"
#include "SummaryRun.h"
#include "analysis/SummaryScan.h"
#include "analysis/SummaryTable.h"

#include <gtest/gtest.h>

TEST_F(ConverterTest, FolderReadInChunksGivesTheWholeSummary)
{
    std::vector<std::string> paths;
    for (int i = 0; i < 10; ++i)
        paths.push_back(sample("H00" + std::to_string(10 + i), static_cast<std::uint32_t>(9 - i)));
    writeWholeFile(in.file("H0015x"), "short"); // listed, then refused
    std::vector<StrokeSummary> rows;
    SignatureRecord record;
    for (const std::string& p : paths)
        rows.push_back(std::move(*summariseFile(p, record).summary));
    sortStrokes(rows);

    SummaryRequest request;
    request.output = out.file("s.csv");
    request.jobs = 2;
    testing::internal::CaptureStderr();
    for (const std::size_t chunk : {std::size_t{3}, std::size_t{65536}}) {
        request.chunk = chunk;
        EXPECT_EQ(runSummaryOfFolder(in.path().string(), request), 1) << chunk;
        EXPECT_EQ(readWholeFile(request.output), summaryCsv(rows)) << chunk;
    }
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("cannot open " + in.file("H0015x") + ": only 5 of 27,884 bytes"), std::string::npos) << err;
}
