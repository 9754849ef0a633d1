/*
 * Writes the embedded updater program out under the program folder and starts it detached, so it
 * can put the downloaded file in place of the program file. replaceSelfAndQuit first checks the
 * path lengths, then calls ensureUpdaterExtracted, then spawns the updater with the vector from
 * updaterArguments. A false return from any step means no updater was started.
 */
#include "services/updater_handover.h"

#include <filesystem>
#include <system_error>

#include "platform/proc_embedded_updater.h"
#include "platform/file_write.h"
#include "platform/proc_process.h"

namespace upd {
namespace {

// The updater holds each path with its terminating zero in 260 bytes.
constexpr size_t kUpdaterPathLimit = 260;

}  // namespace

std::vector<std::string> updaterArguments(const std::string& updaterPath, long long processId,
                                          const std::string& newFile, const std::string& programFile) {
    return {updaterPath, std::to_string(processId), newFile, programFile};
}

std::string ensureUpdaterExtracted(const std::string& programFolder) {
    const std::string_view updater = platform::embeddedUpdater();
    // With no embedded updater there is no hand-over: the empty path makes replaceSelfAndQuit
    // return false.
    if (updater.empty()) return "";
    const std::string folder = programFolder + "/data/updates";
    platform::makePrivateFolders(folder);
    const std::string target = folder + "/plumtide-updater";
    std::string present;
    std::error_code error;
    const auto permissions = std::filesystem::status(target, error).permissions();
    const bool executable = !error && (permissions & std::filesystem::perms::owner_exec) != std::filesystem::perms::none;
    // An existing file is reused only when it is executable by its owner and byte-identical to the
    // embedded copy; any other file there is rewritten.
    if (executable && platform::readWholeFile(target, present) && present == updater) return target;
    return platform::writeFileReplacing(target, updater, 0755) ? target : "";
}

bool replaceSelfAndQuit(const std::string& programFolder, const std::string& newFile) {
    const std::string program = platform::runningProgramPath();
    // The updater refuses paths of kUpdaterPathLimit bytes or more; the program only quits for an
    // updater that will do its work.
    if (program.empty() || program.size() >= kUpdaterPathLimit || newFile.size() >= kUpdaterPathLimit) return false;
    const std::string updater = ensureUpdaterExtracted(programFolder);
    if (updater.empty()) return false;
    return platform::spawnDetached(
        updater, updaterArguments(updater, platform::currentProcessId(), newFile, program), programFolder);
}

}  // namespace upd
