#pragma once
// The updater's whole run, apart from its entry so that tests can give it short pauses.

#include <chrono>

struct UpdaterTiming {
    int waitMs = 30000;  // the longest wait for the main program to end
    int attempts = 50;   // replacement attempts after the wait
    std::chrono::milliseconds pause{200};  // after each failed attempt
};

// Exit codes of the updater.
inline constexpr int kUpdated = 0;
inline constexpr int kBadCommandLine = 2;
inline constexpr int kNotReplaced = 3;

// argv as the program gets it: the updater's path, the process id, the downloaded file (source)
// and the program file (target). Returns the exit code.
int runUpdater(int argc, char** argv, const UpdaterTiming& timing);
