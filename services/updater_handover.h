#pragma once
// The hand-over to the updater program: the updater carried inside the program file is written
// out beside the downloads, then started detached with the program's process id, the downloaded
// file and the program file; it replaces the program file once this process has ended.

#include <string>
#include <vector>

namespace upd {

// The updater's argument vector: its own path, the process id, the downloaded file (source) and
// the program file (target).
std::vector<std::string> updaterArguments(const std::string& updaterPath, long long processId,
                                          const std::string& newFile, const std::string& programFile);

// <programFolder>/data/updates/plumtide-updater, written (mode 0755, through a temporary file)
// unless the file there already holds exactly the embedded bytes; "" on any failure.
std::string ensureUpdaterExtracted(const std::string& programFolder);

// Writes out the updater when needed and starts it for newFile; true when it was started.
bool replaceSelfAndQuit(const std::string& programFolder, const std::string& newFile);

}  // namespace upd
