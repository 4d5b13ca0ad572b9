/*
 * Turns SIGINT and SIGTERM into lock-free atomic flags a run checks between steps, and lets a
 * scope block both in the calling thread. The handler only stores into these atomics.
 */
#include "common/StopSignals.h"

#include <csignal>
#include <pthread.h>

namespace {

std::atomic<bool> stopRequested{false};
std::atomic<int> stopSignal{0};
static_assert(std::atomic<int>::is_always_lock_free && std::atomic<bool>::is_always_lock_free,
              "set from a signal handler");

extern "C" void requestStop(int signal)
{
    // The signal is stored before the flag, so a reader that sees the flag set also finds the
    // signal.
    stopSignal.store(signal);
    stopRequested.store(true);
}

} // namespace

const std::atomic<bool>* catchStopSignals()
{
    struct sigaction sa = {};
    sa.sa_handler = requestStop;
    // SA_RESTART resumes interrupted system calls instead of having them fail with EINTR.
    sa.sa_flags = SA_RESTART;
    sigemptyset(&sa.sa_mask);
    sigaction(SIGINT, &sa, nullptr);
    sigaction(SIGTERM, &sa, nullptr);
    return &stopRequested;
}

int stopSignalSeen()
{
    return stopRequested ? stopSignal.load() : 0;
}

StopsHeld::StopsHeld()
{
    // Blocked, not ignored: a signal arriving meanwhile stays pending and reaches requestStop once
    // the destructor restores m_previous.
    sigset_t stops;
    sigemptyset(&stops);
    sigaddset(&stops, SIGINT);
    sigaddset(&stops, SIGTERM);
    ::pthread_sigmask(SIG_BLOCK, &stops, &m_previous);
}

StopsHeld::~StopsHeld()
{
    ::pthread_sigmask(SIG_SETMASK, &m_previous, nullptr);
}
