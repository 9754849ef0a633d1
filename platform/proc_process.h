#pragma once
// Stand-in for GetModuleFileNameA, GetCurrentProcessId and CreateProcessA without a console: the
// running program's file, its process id, and starting another program detached from this one.
//
// Implements: /proc/self/exe; getpid; posix_spawn with an argument vector (never a shell), a new
// session, standard streams on /dev/null and a working folder of the caller's choice.
// Does not implement: waiting for the started program or reading its exit status.

#include <string>
#include <vector>

namespace platform {

// The full path of the running program file; "" when the system does not say.
std::string runningProgramPath();

long long currentProcessId();

// Starts program with argv (argv[0] included) in workingFolder ("" = this process's own),
// in a session of its own with its standard streams on /dev/null, and does not wait for it.
// False when the process could not be created.
bool spawnDetached(const std::string& program, const std::vector<std::string>& argv,
                   const std::string& workingFolder);

}  // namespace platform
