#pragma once
// Stand-in for GetModuleFileNameA and CreateDirectoryA: where the program file lives, and the
// program's own folders beside it.
//
// Implements: the running program's folder from /proc/self/exe; folders made for this user
// alone (mode 0700), since the data folder holds the database with the bot token.
// Does not implement: a search for the program on PATH, other users' access.

#include <string>

namespace platform {

// The folder of the running program file, without a trailing '/'; "" when it cannot be read.
std::string programFolder();

// Creates the folder with mode 0700 (before the umask, which can only narrow it). An existing
// folder is left as it is. False when it does not exist afterwards.
bool makePrivateFolder(const std::string& path);

}  // namespace platform
