/*
 * Forks a child for the part of a test that drops root or limits file size, so those changes end
 * when the child exits.
 */
#include "ChildProcess.h"

#include <csignal>
#include <grp.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

int inChild(const std::function<int()>& body)
{
    const pid_t child = ::fork();
    if (child < 0)
        return -1;
    // The child leaves through _exit, so the atexit handlers and static destructors it copied from
    // the parent do not run a second time.
    if (child == 0) {
        int status = 1;
        try {
            status = body();
        } catch (...) {
            status = 2;
        }
        ::_exit(status);
    }
    int status = 0;
    if (::waitpid(child, &status, 0) != child || !WIFEXITED(status))
        return -1;
    return WEXITSTATUS(status);
}

bool becomeNobody()
{
    if (::geteuid() != 0)
        return true; // permission bits already bind
    // Groups are cleared and the gid is set before the uid, because once setuid drops root the
    // other calls would be refused.
    return ::setgroups(0, nullptr) == 0 && ::setgid(65534) == 0 && ::setuid(65534) == 0;
}

void limitFileSize(std::size_t bytes)
{
    // Without this the first write past the limit kills the process.
    std::signal(SIGXFSZ, SIG_IGN);
    const rlimit limit{bytes, bytes};
    ::setrlimit(RLIMIT_FSIZE, &limit);
}
