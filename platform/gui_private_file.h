#pragma once
// Stand-in for the file calls behind a copy that must appear whole or not at all: a new file
// for this user alone, moved over its final name in one step.
//
// Implements: an empty file created with mode 0600 (never through a symbolic link, never an
// existing file reused), an atomic rename over an existing file of the final name, removal.
// Does not implement: moves across file systems, other users' access, flushing the folder.

#include <string>

namespace platform {

// Creates path as a new empty file with mode 0600, first removing a file left there by an
// earlier attempt. False when the file cannot be made (no folder, no right, a folder or a
// link in the way).
bool createPrivateFile(const std::string& path);

// Renames from to to, replacing a file of that name in one step. False on failure, when both
// names are left as they were.
bool replaceFile(const std::string& from, const std::string& to);

// Removes the file when it exists; failures are ignored.
void removeFile(const std::string& path);

}  // namespace platform
