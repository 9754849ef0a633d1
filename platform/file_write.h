#pragma once
// Stand-in for CreateDirectoryA and the file writes of the program: private folders, and files
// written whole or not at all (downloads, the updater, exported templates).
//
// Implements: folders made with their parents and forced to mode 0700; a file written through a
// temporary file beside it (flushed to disk, given its mode, renamed over the old one), so a
// failure part-way never leaves a half file under the final name.
// Does not implement: other users' access, locking against other writers.

#include <string>
#include <string_view>

#include <sys/types.h>

namespace platform {

// Creates the folder and any missing parents; the folder itself gets mode 0700 even when it
// existed. False when it is not a folder afterwards.
bool makePrivateFolders(const std::string& path);

// Writes bytes to a new file "<path>.partN" beside path (never an existing file or a link),
// flushes it, gives it mode and renames it over path. False on any failure, after which the old
// file at path (if any) is unchanged and no temporary file stays.
bool writeFileReplacing(const std::string& path, std::string_view bytes, mode_t mode);

// The whole content of a file; false when it cannot be read.
bool readWholeFile(const std::string& path, std::string& bytes);

}  // namespace platform
