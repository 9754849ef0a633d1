// The updater program: waits for the main program to end, puts the downloaded file in place of
// the program file, deletes the download and starts the program again. It links nothing of the
// main program, opens no window and prints nothing.
//
//   plumtide-updater <process id> <downloaded file> <program file>
//
// Exit codes: 0 the program file was replaced (also when starting it again failed); 2 an unusable
// command line, before anything is touched; 3 every copy attempt failed (the old program stays
// whole and is started again, and the download stays).
#include <unistd.h>

#include <chrono>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

#include "updater/process_wait.h"
#include "updater/replace_program.h"

namespace {

constexpr int kBadCommandLine = 2;
constexpr int kCopyFailed = 3;
constexpr int kWaitMs = 30000;
constexpr int kCopyAttempts = 50;
constexpr auto kPauseAfterFailure = std::chrono::milliseconds(200);
constexpr size_t kPathBuffer = 260;  // a path with its terminating zero must fit

}  // namespace

int main(int argc, char** argv) {
    if (argc < 4) return kBadCommandLine;
    // The process id as strtoul reads it: leading blanks and a sign allowed, digits up to the
    // first other character; no digits gives 0.
    const unsigned long pid = std::strtoul(argv[1], nullptr, 10);
    const std::string source = argv[2], target = argv[3];
    if (source.size() + 1 > kPathBuffer || target.size() + 1 > kPathBuffer) return kBadCommandLine;
    if (pid == 0) return kBadCommandLine;

    // An id beyond any process id names no process: nothing to wait for.
    if (pid <= static_cast<unsigned long>(INT_MAX)) waitForProcessEnd(static_cast<long long>(pid), kWaitMs);
    bool replaced = false;
    for (int attempt = 0; attempt < kCopyAttempts && !replaced; ++attempt) {
        replaced = replaceProgram(source, target);
        if (!replaced) std::this_thread::sleep_for(kPauseAfterFailure);
    }
    if (!replaced) {
        startProgram(target);  // the old program is still whole: the user is not left without it
        return kCopyFailed;
    }
    ::unlink(source.c_str());
    startProgram(target);
    return 0;
}
