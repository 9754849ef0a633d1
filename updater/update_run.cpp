#include "updater/update_run.h"

#include <unistd.h>

#include <cstdlib>
#include <string>
#include <thread>

#include "updater/process_wait.h"
#include "updater/replace_program.h"

namespace {

constexpr size_t kPathBuffer = 260;  // a path with its terminating zero must fit

}  // namespace

int runUpdater(int argc, char** argv, const UpdaterTiming& timing) {
    if (argc < 4) return kBadCommandLine;
    // The process id as strtoul reads it: leading blanks and a sign allowed, digits up to the
    // first other character; no digits gives 0.
    const unsigned long pid = std::strtoul(argv[1], nullptr, 10);
    const std::string source = argv[2], target = argv[3];
    if (source.size() + 1 > kPathBuffer || target.size() + 1 > kPathBuffer) return kBadCommandLine;
    if (pid == 0) return kBadCommandLine;

    AwaitedProcess program(static_cast<long long>(pid));
    program.waitForEnd(timing.waitMs);
    // Here a running program's file can be replaced under it: the new one would then start
    // beside it. While the program still runs, an attempt fails as a file in use would.
    bool replaced = false;
    bool programEnded = false;
    for (int attempt = 0; attempt < timing.attempts && !replaced; ++attempt) {
        programEnded = program.waitForEnd(0);
        replaced = programEnded && replaceProgram(source, target);
        if (replaced) break;
        if (programEnded)
            std::this_thread::sleep_for(timing.pause);
        else
            program.waitForEnd(static_cast<int>(timing.pause.count()));
    }
    if (!replaced) {
        // The old program is still whole: the user is not left without it, unless it still runs.
        if (programEnded) startProgram(target);
        return kNotReplaced;
    }
    ::unlink(source.c_str());
    startProgram(target);
    return kUpdated;
}
