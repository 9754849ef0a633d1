#pragma once
// Stand-in for GetModuleFileNameA and CreateDirectoryA: where the program file lives, and the
// program's own folders beside it.
//
// Implements: the running program's folder from /proc/self/exe; folders kept for this user
// alone (mode 0700, their files without any access for others), since the data folder holds
// the database with the bot token.
// Does not implement: a search for the program on PATH, other users' access.

#include <string>

namespace platform {

// The folder of the running program file, without a trailing '/'; "" when it cannot be read.
std::string programFolder();

// Creates the folder with mode 0700, or sets an existing folder's mode to 0700. False when it
// is not a folder afterwards (a symbolic link is left alone and counts as none).
bool makePrivateFolder(const std::string& path);

// makePrivateFolder for an existing folder, and every regular file directly in it loses the
// access of group and others (the owner's bits stay, so a program file stays runnable).
// A missing folder is not made. Failures are ignored.
void keepFolderPrivate(const std::string& path);

}  // namespace platform
