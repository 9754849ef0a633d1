/*
 * Gets the running program's path and process id from the kernel, and starts another program
 * through posix_spawn in a session of its own, with its standard streams on /dev/null, without
 * waiting for it.
 */
#include "platform/proc_process.h"

#include <fcntl.h>
#include <spawn.h>
#include <unistd.h>

#include <filesystem>
#include <system_error>

extern char** environ;

namespace platform {

std::string runningProgramPath() {
    std::error_code error;
    // The error_code overload turns an unreadable link into an empty path instead of an exception.
    std::string path = std::filesystem::read_symlink("/proc/self/exe", error).string();
    return error ? "" : path;
}

long long currentProcessId() { return static_cast<long long>(::getpid()); }

bool spawnDetached(const std::string& program, const std::vector<std::string>& argv,
                   const std::string& workingFolder) {
    std::vector<char*> args;
    // posix_spawn wants a null-terminated array of non-const pointers; these point into argv's
    // strings, which outlive the call.
    for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attributes;
    if (posix_spawn_file_actions_init(&actions) != 0) return false;
    if (posix_spawnattr_init(&attributes) != 0) {
        posix_spawn_file_actions_destroy(&actions);
        return false;
    }
    // Each later step runs only while every earlier one succeeded, so the first failure skips the
    // rest and both objects are still destroyed.
    bool ok = true;
    for (int fd : {0, 1, 2})
        ok = ok && posix_spawn_file_actions_addopen(&actions, fd, "/dev/null", fd == 0 ? O_RDONLY : O_WRONLY, 0) == 0;
    if (!workingFolder.empty()) ok = ok && posix_spawn_file_actions_addchdir_np(&actions, workingFolder.c_str()) == 0;
    ok = ok && posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID) == 0;
    pid_t child = 0;
    ok = ok && posix_spawn(&child, program.c_str(), &actions, &attributes, args.data(), environ) == 0;
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    return ok;
}

}  // namespace platform
