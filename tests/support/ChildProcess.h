#pragma once

#include <cstddef>
#include <functional>

// Running part of a test in a forked child, where what it changes (its user,
// its limits, its mounts) ends with it.

// Exit status of a child that could not set up its situation (no permission
// to drop root, to make a mount namespace, ...): the test is skipped.
constexpr int UnsupportedInChild = 77;

// Runs body in a forked child and returns its exit status (body's result; 2
// when it threw), -1 when it died of a signal. The child never returns into
// the test framework.
int inChild(const std::function<int()>& body);

// Gives up root in the calling (child) process for the "nobody" account, so
// that permission bits bind as they do for a user. True at once when not root.
bool becomeNobody();

// Limits the size of any file the calling (child) process writes, so writes
// past it fail with EFBIG as they fail with ENOSPC on a full disk.
void limitFileSize(std::size_t bytes);
