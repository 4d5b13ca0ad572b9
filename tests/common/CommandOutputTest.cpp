// Outputs named on a command line: standard output under any name, devices
// and FIFOs written in place, and no entry under /dev ever replaced.
#include "common/CommandOutput.h"
#include "FaultSupport.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Writes content to name in a child whose standard output is the file at
// stdoutPath; the child's exit status (0 written).
int writeWithStandardOutput(const std::string& stdoutPath, const std::string& name, const std::string& content)
{
    return faults::inChild([&] {
        const int fd = ::open(stdoutPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (fd < 0 || ::dup2(fd, STDOUT_FILENO) < 0)
            return 2;
        return writeCommandOutput(name, content) ? 0 : 1;
    });
}

} // namespace

TEST(CommandOutput, StandardOutputUnderAnyNameIsWrittenNotReplaced)
{
    TempDir dir;
    const std::string captured = dir.file("captured");
    EXPECT_EQ(writeWithStandardOutput(captured, "-", "dash\n"), 0);
    EXPECT_EQ(readWholeFile(captured), "dash\n");

    // A link to the descriptor, as /dev/stdout is: written through, kept.
    const std::string link = dir.file("stdout");
    fs::create_symlink("/proc/self/fd/1", link);
    EXPECT_EQ(writeWithStandardOutput(captured, link, "through the link\n"), 0);
    EXPECT_EQ(readWholeFile(captured), "through the link\n");
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_TRUE(isStandardOutput("-"));
    EXPECT_FALSE(isStreamOutput(captured)); // a file of its own when standard output is elsewhere
}

TEST(CommandOutput, FifoAndDeviceAreWrittenInPlace)
{
    TempDir dir;
    const std::string fifo = dir.file("pipe");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    std::string got;
    std::thread reader([&] { got = readWholeFile(fifo); });
    EXPECT_TRUE(writeCommandOutput(fifo, "streamed"));
    reader.join();
    EXPECT_EQ(got, "streamed");
    EXPECT_TRUE(fs::is_fifo(fifo));

    EXPECT_TRUE(writeCommandOutput("/dev/null", "gone"));
    EXPECT_TRUE(fs::is_character_file("/dev/null"));
}

TEST(CommandOutput, NoEntryUnderDevIsReplaced)
{
    const std::string name = "/dev/qd-output-" + std::to_string(::getpid());
    const IoResult r = writeCommandOutput(name, "x");
    EXPECT_FALSE(r);
    EXPECT_EQ(r.reason, "an entry under /dev is never replaced");
    EXPECT_FALSE(fs::exists(fs::symlink_status(name)));
    // Also when reached through a link to the folder.
    TempDir dir;
    fs::create_directory_symlink("/dev", dir.file("devices"));
    EXPECT_FALSE(writeCommandOutput(dir.file("devices") + "/qd-output", "x"));
    EXPECT_FALSE(fs::exists("/dev/qd-output"));
}

TEST(CommandOutput, AnyOtherNameIsReplacedWholeAndADiscardLeavesIt)
{
    TempDir dir;
    const std::string file = dir.file("s.csv");
    writeWholeFile(file, "old");
    {
        CommandOutput out;
        ASSERT_TRUE(out.open(file));
        ASSERT_TRUE(out.write("new"));
        EXPECT_EQ(readWholeFile(file), "old");
        out.discard();
    }
    EXPECT_EQ(readWholeFile(file), "old");
    EXPECT_TRUE(writeCommandOutput(file, "new"));
    EXPECT_EQ(readWholeFile(file), "new");
    EXPECT_EQ(listDirectory(dir.path()), "s.csv");
}
