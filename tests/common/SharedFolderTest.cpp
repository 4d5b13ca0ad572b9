// An output folder shared with other users (world-writable, sticky, as /tmp
// is): another user plants a link where the next report goes, and a run with
// more rights than that user, root from cron say, writes its report there.
#include "FaultSupport.h"
#include "TempDir.h"
#include "common/AtomicFileWriter.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

TEST(SharedFolder, LinkPlantedByAnotherUserIsReplacedNotWrittenThrough)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to act as two users";
    TempDir shared, system;
    const std::string passwd = system.file("passwd");
    const std::string original = "root:x:0:0:root:/root:/bin/bash\n";
    writeWholeFile(passwd, original);
    ::chmod(shared.path().c_str(), 01777);
    const std::string report = shared.file("H0001.csv");
    const int planted = faults::inChild([&] {
        if (!faults::becomeNobody())
            return faults::Unsupported;
        return ::symlink(passwd.c_str(), report.c_str()) == 0 ? 0 : 1;
    });
    if (planted == faults::Unsupported)
        GTEST_SKIP() << "cannot give up root here";
    ASSERT_EQ(planted, 0);
    ASSERT_TRUE(fs::is_symlink(report));

    ASSERT_TRUE(writeFileAtomically(report, "Job,Date\r\n"));
    EXPECT_EQ(readWholeFile(passwd), original);
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(report)));
    EXPECT_EQ(readWholeFile(report), "Job,Date\r\n");
    EXPECT_EQ(listDirectory(shared.path()), "H0001.csv");
}

// A world-writable file another user left in a shared folder lends its mode
// to nothing written over it: the new file has the umask's permissions. A
// file of one's own keeps its mode, within the umask.
TEST(SharedFolder, PlantedWorldWritableFileLendsNoModeToWhatReplacesIt)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to act as two users";
    TempDir shared;
    ::chmod(shared.path().c_str(), 01777);
    const std::string summary = shared.file("summary.csv");
    const int planted = faults::inChild([&] {
        if (!faults::becomeNobody())
            return faults::Unsupported;
        writeWholeFile(summary, "planted");
        return ::chmod(summary.c_str(), 0666) == 0 ? 0 : 1;
    });
    if (planted == faults::Unsupported)
        GTEST_SKIP() << "cannot give up root here";
    ASSERT_EQ(planted, 0);

    const mode_t mask = ::umask(022);
    ASSERT_TRUE(writeFileAtomically(summary, "root's summary"));
    struct stat st = {};
    ASSERT_EQ(::stat(summary.c_str(), &st), 0);
    EXPECT_EQ(st.st_uid, 0u);
    EXPECT_EQ(st.st_mode & 07777, 0644u);

    ::chmod(summary.c_str(), 0666); // root's own file, wider than the umask
    ASSERT_TRUE(writeFileAtomically(summary, "again"));
    ASSERT_EQ(::stat(summary.c_str(), &st), 0);
    ::umask(mask);
    EXPECT_EQ(st.st_mode & 07777, 0644u);
}

// The settings file's link is followed only when it and what it names are
// the user's: a link another user planted, or the user's own link toward
// another user's file (/etc/shadow under sudo -E), is refused and the file
// it names stays exactly as it was. A followed link keeps its file's group
// and mode.
TEST(SharedFolder, SettingsLinkIsFollowedOnlyToTheUsersOwnFile)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to act as two users";
    TempDir home, system;
    ::chmod(home.path().c_str(), 01777);
    const std::string shadow = system.file("shadow");
    writeWholeFile(shadow, "root:*:19000:0:99999:7:::\n");
    ::chown(shadow.c_str(), 65534, 42);
    ::chmod(shadow.c_str(), 0640);
    const std::string ini = home.file("Gauvrin.INI");
    const int planted = faults::inChild([&] {
        if (!faults::becomeNobody())
            return faults::Unsupported;
        return ::symlink(shadow.c_str(), ini.c_str()) == 0 ? 0 : 1;
    });
    if (planted == faults::Unsupported)
        GTEST_SKIP() << "cannot give up root here";
    ASSERT_EQ(planted, 0);

    const auto unchanged = [&] {
        struct stat st = {};
        return readWholeFile(shadow) == "root:*:19000:0:99999:7:::\n" && ::stat(shadow.c_str(), &st) == 0 &&
               st.st_uid == 65534 && st.st_gid == 42 && (st.st_mode & 07777) == 0640;
    };
    const IoResult planted1 = writeFileAtomically(ini, "[XLBCONVTR]\n", LinkAtTarget::Follow);
    EXPECT_EQ(planted1.reason, ForeignLink);
    EXPECT_TRUE(unchanged());

    // The user's own link toward another user's file.
    ASSERT_EQ(::unlink(ini.c_str()), 0);
    ASSERT_EQ(::symlink(shadow.c_str(), ini.c_str()), 0);
    EXPECT_EQ(writeFileAtomically(ini, "[XLBCONVTR]\n", LinkAtTarget::Follow).reason, ForeignLink);
    EXPECT_TRUE(unchanged());

    // The user's own file behind the user's own link: written, with its group and mode.
    ::chown(shadow.c_str(), 0, 42);
    ASSERT_TRUE(writeFileAtomically(ini, "[XLBCONVTR]\n", LinkAtTarget::Follow));
    struct stat st = {};
    ASSERT_EQ(::stat(shadow.c_str(), &st), 0);
    EXPECT_EQ(readWholeFile(shadow), "[XLBCONVTR]\n");
    EXPECT_EQ(st.st_gid, 42u);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    EXPECT_TRUE(std::filesystem::is_symlink(ini));
}
