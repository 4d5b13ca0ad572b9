#pragma once

#include <atomic>

// SIGINT and SIGTERM caught as a request to stop, for a command-line run that
// must end between two steps rather than in the middle of one: no file half
// replaced, no temporary file left behind.

// Catches SIGINT and SIGTERM from here on; the flag they set.
const std::atomic<bool>* catchStopSignals();
// The signal that asked the run to stop, or 0.
int stopSignalSeen();
