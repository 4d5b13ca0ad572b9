/*
 * Spawns the converter binary with stdout and stderr sent to files, waits for it up to a deadline,
 * and gathers its status and output into a CommandRun. startConverter and finishConverter share
 * the scratch folder's stdout and stderr files, so each start truncates what the previous run
 * wrote. stopAtDelays chains the two around a SIGTERM.
 */
#include "CommandRunner.h"

#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

pid_t startConverter(const std::vector<std::string>& args, const TempDir& scratch, const std::string& stdoutPath)
{
    const std::string outPath = stdoutPath.empty() ? scratch.file("stdout") : stdoutPath;
    const std::string errPath = scratch.file("stderr");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Both descriptors are opened in the child before exec and truncated, so text from an earlier
    // run cannot show up in this one.
    posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    std::vector<std::string> all{QD_CONVERT_EXE};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (auto& a : all)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    // The pointers in argv point into all, which stays alive until posix_spawn returns.
    if (posix_spawn(&pid, QD_CONVERT_EXE, &actions, nullptr, argv.data(), environ) != 0)
        pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    return pid;
}

CommandRun finishConverter(pid_t pid, const TempDir& scratch, int seconds)
{
    CommandRun run;
    int status = 0;
    // waitpid with WNOHANG is polled so the deadline can be enforced. A pid of -1 from a failed
    // start skips the wait and leaves status at -1.
    const bool ended = pid > 0 && waitFor([&] { return ::waitpid(pid, &status, WNOHANG) == pid; }, seconds);
    if (ended) {
        run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    } else if (pid > 0) {
        ::kill(pid, SIGKILL);
        ::waitpid(pid, &status, 0);
        ADD_FAILURE() << "quorvex-convert still ran after " << seconds << " s";
    }
    // When stdout went to another path, the scratch stdout file may not exist, and out is then
    // left empty.
    run.out = ::access(scratch.file("stdout").c_str(), F_OK) == 0 ? readWholeFile(scratch.file("stdout")) : "";
    run.err = readWholeFile(scratch.file("stderr"));
    return run;
}

CommandRun runConverter(const std::vector<std::string>& args, const TempDir& scratch, const std::string& stdoutPath)
{
    return finishConverter(startConverter(args, scratch, stdoutPath), scratch);
}

bool waitFor(const std::function<bool()>& done, int seconds)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (!done()) {
        // Past the deadline, done is asked one last time, so a condition that came true during the
        // final sleep still counts.
        if (std::chrono::steady_clock::now() > deadline)
            return done();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

std::vector<std::string> hardLinkedInputs(const TempDir& dir, const std::string& first, int count)
{
    std::vector<std::string> names;
    for (int i = 0; i < count; ++i) {
        // i = 0 gives H110000, i = 1 gives H110001, and so on.
        names.push_back(dir.file("H1" + std::to_string(10000 + i)));
        std::filesystem::create_hard_link(first, names.back());
    }
    return names;
}

int stopAtDelays(const std::vector<std::string>& args, const TempDir& scratch,
                 const std::function<void(int delayMs, const CommandRun& run)>& check)
{
    int stopped = 0;
    for (const int delayMs : {5, 20, 40, 80, 160, 320}) {
        const pid_t pid = startConverter(args, scratch);
        EXPECT_GT(pid, 0);
        if (pid <= 0)
            return stopped;
        ::usleep(static_cast<useconds_t>(delayMs) * 1000);
        ::kill(pid, SIGTERM);
        const CommandRun r = finishConverter(pid, scratch);
        // 128 + SIGTERM, 143, is the exit status counted as stopped by the signal.
        stopped += r.status == 128 + SIGTERM;
        check(delayMs, r);
    }
    return stopped;
}
