#pragma once

#include <atomic>
#include <csignal>

// SIGINT and SIGTERM caught as a request to stop, for a command-line run that
// must end between two steps rather than in the middle of one: no file half
// replaced, no temporary file left behind.

// Catches SIGINT and SIGTERM from here on; the flag they set.
const std::atomic<bool>* catchStopSignals();
// The signal that asked the run to stop, or 0.
int stopSignalSeen();

// SIGINT and SIGTERM held back in this thread while it lives: a last check
// for a stop and the step it guards (a rename into place) happen as one.
class StopsHeld
{
public:
    StopsHeld();
    ~StopsHeld();
    StopsHeld(const StopsHeld&) = delete;
    StopsHeld& operator=(const StopsHeld&) = delete;

private:
    sigset_t m_previous;
};
