#include "platform/gui_file_dialog.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <stdexcept>

#include "platform/gui_utf8.h"

extern char** environ;

namespace platform {
namespace {

constexpr const char* kProgram = "zenity";
constexpr std::size_t kNameUnits = 259;  // the dialogs' classic name field, less its NUL
constexpr int kExitCancelled = 1;
// A save typed without an extension whose full name exists opens the dialog again; a user who
// keeps doing that gets no file rather than a dialog that never ends.
constexpr int kMaxSaveRounds = 8;

struct Spawned {
    FileDialogOutcome outcome = FileDialogOutcome::failed;
    std::string output;
};

std::string readAll(int fd) {
    std::string out;
    char chunk[4096];
    for (;;) {
        const ssize_t n = read(fd, chunk, sizeof chunk);
        if (n > 0) {
            out.append(chunk, std::size_t(n));
        } else if (n == 0 || errno != EINTR) {
            return out;
        }
    }
}

int waitForExit(pid_t pid) {
    int status = 0;
    while (waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR) return -1;
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Runs the program with these arguments, its output into a pipe, its input and errors on
// /dev/null, and waits for it.
Spawned runProgram(const std::vector<std::string>& arguments) {
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(kProgram));
    for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);

    int pipeFds[2];
    if (pipe2(pipeFds, O_CLOEXEC) != 0) return {};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int spawnError = posix_spawnp(&pid, kProgram, &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(pipeFds[1]);
    if (spawnError != 0) {
        close(pipeFds[0]);
        return {spawnError == ENOENT ? FileDialogOutcome::programMissing : FileDialogOutcome::failed, {}};
    }
    Spawned result;
    result.output = readAll(pipeFds[0]);
    close(pipeFds[0]);
    const int exitCode = waitForExit(pid);
    if (exitCode == 0) {
        result.outcome = FileDialogOutcome::chosen;
    } else if (exitCode == kExitCancelled) {
        result.outcome = FileDialogOutcome::cancelled;
    }
    return result;
}

// zenity ends the path with one line feed.
std::string chosenPath(std::string output) {
    if (!output.empty() && output.back() == '\n') output.pop_back();
    return output;
}

bool nameHasExtension(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    const std::size_t dot = path.rfind('.');
    return dot != std::string::npos && (slash == std::string::npos || dot > slash + 1);
}

bool exists(const std::string& path) {
    struct stat info;
    return stat(path.c_str(), &info) == 0;
}

FileDialogResult runRound(const FileDialogRequest& request, const std::string& proposedName) {
    std::vector<std::string> arguments;
    try {
        arguments = fileDialogArguments(request, proposedName);
    } catch (const std::runtime_error&) {
        return {};  // no GLib to make the texts safe, so no zenity (a GLib program) either
    }
    const Spawned spawned = runProgram(arguments);
    const std::string path = chosenPath(spawned.output);
    if (spawned.outcome != FileDialogOutcome::chosen) return {spawned.outcome, {}};
    if (path.empty()) return {FileDialogOutcome::failed, {}};
    return {FileDialogOutcome::chosen, path};
}

}  // namespace

std::vector<std::string> fileDialogArguments(const FileDialogRequest& request, const std::string& proposedName) {
    std::vector<std::string> arguments = {
        "--file-selection",
        "--title=" + validUtf8(request.title),
        "--file-filter=" + validUtf8(request.filterName) + " | *." + validUtf8(request.extension),
    };
    if (request.save) {
        arguments.push_back("--save");
        arguments.push_back("--confirm-overwrite");
        const std::string& name = proposedName.empty() ? request.proposedName : proposedName;
        arguments.push_back("--filename=" + cutToUtf16Units(validUtf8(name), kNameUnits));
    }
    return arguments;
}

FileDialogResult runFileDialog(const FileDialogRequest& request) {
    FileDialogResult result = runRound(request, {});
    for (int round = 1; request.save && result.outcome == FileDialogOutcome::chosen; ++round) {
        if (nameHasExtension(result.path)) return result;
        const std::string full = result.path + "." + request.extension;
        if (!exists(full)) return {FileDialogOutcome::chosen, full};
        if (round == kMaxSaveRounds) return {FileDialogOutcome::cancelled, {}};
        result = runRound(request, full);
    }
    return result;
}

}  // namespace platform
