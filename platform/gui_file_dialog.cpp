#include "platform/gui_file_dialog.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <stdexcept>
#include <utility>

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

struct Started {
    int pid = -1;
    int output = -1;
    FileDialogOutcome failure = FileDialogOutcome::failed;  // when pid is -1
};

// Starts the program with these arguments in a process group of its own (a cancel ends all of
// it at once), its output into a pipe whose reading end never blocks, its input and errors on
// /dev/null.
Started startProgram(const std::vector<std::string>& arguments) {
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(kProgram));
    for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);

    int pipeFds[2];
    if (pipe2(pipeFds, O_CLOEXEC) != 0) return {};
    fcntl(pipeFds[0], F_SETFL, O_NONBLOCK);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
    posix_spawnattr_setpgroup(&attributes, 0);
    pid_t pid = 0;
    const int spawnError = posix_spawnp(&pid, kProgram, &actions, &attributes, argv.data(), environ);
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    close(pipeFds[1]);
    if (spawnError != 0) {
        close(pipeFds[0]);
        return {-1, -1, spawnError == ENOENT ? FileDialogOutcome::programMissing : FileDialogOutcome::failed};
    }
    return {pid, pipeFds[0]};
}

// Appends what the pipe holds now; never waits for more.
void readWaiting(int fd, std::string& out) {
    char chunk[4096];
    for (;;) {
        const ssize_t n = read(fd, chunk, sizeof chunk);
        if (n > 0) {
            out.append(chunk, std::size_t(n));
        } else if (n == 0 || errno != EINTR) {
            return;  // its end, nothing more yet (EAGAIN), or a failure
        }
    }
}

// The exit code once the process has ended (and is reaped), -1 when it ended by a signal or is
// not ours to wait for; nothing while it runs.
std::optional<int> endedWith(int pid) {
    int status = 0;
    pid_t ended;
    do {
        ended = waitpid(pid, &status, WNOHANG);
    } while (ended < 0 && errno == EINTR);
    if (ended == 0) return std::nullopt;
    if (ended < 0) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

void killAndReap(int pid) {
    kill(-pid, SIGKILL);  // its group: what it started too
    kill(pid, SIGKILL);
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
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

FileDialog::FileDialog(FileDialogRequest request) : request_(std::move(request)) { startRound({}); }

FileDialog::~FileDialog() { cancel(); }

void FileDialog::startRound(const std::string& proposedName) {
    ++rounds_;
    printed_.clear();
    std::vector<std::string> arguments;
    try {
        arguments = fileDialogArguments(request_, proposedName);
    } catch (const std::runtime_error&) {
        result_ = FileDialogResult{};  // no GLib to make the texts safe, so no zenity (a GLib program) either
        return;
    }
    const Started started = startProgram(arguments);
    if (started.pid < 0) {
        result_ = FileDialogResult{started.failure, {}};
        return;
    }
    pid_ = started.pid;
    output_ = started.output;
}

std::optional<FileDialogResult> FileDialog::poll() {
    if (result_ || pid_ < 0) return result_;
    readWaiting(output_, printed_);
    const std::optional<int> exitCode = endedWith(pid_);
    if (!exitCode) return std::nullopt;
    readWaiting(output_, printed_);  // what it wrote just before it ended
    close(output_);
    output_ = -1;
    pid_ = -1;
    endRound(*exitCode);
    return result_;
}

void FileDialog::endRound(int exitCode) {
    if (exitCode == kExitCancelled) {
        result_ = FileDialogResult{FileDialogOutcome::cancelled, {}};
        return;
    }
    const std::string path = chosenPath(printed_);
    if (exitCode != 0 || path.empty()) {
        result_ = FileDialogResult{};
        return;
    }
    if (!request_.save || nameHasExtension(path)) {
        result_ = FileDialogResult{FileDialogOutcome::chosen, path};
        return;
    }
    const std::string full = path + "." + request_.extension;
    if (!exists(full)) {
        result_ = FileDialogResult{FileDialogOutcome::chosen, full};
    } else if (rounds_ == kMaxSaveRounds) {
        result_ = FileDialogResult{FileDialogOutcome::cancelled, {}};
    } else {
        startRound(full);  // the user confirms replacing the existing file, or picks another
    }
}

void FileDialog::cancel() {
    if (pid_ >= 0) {
        killAndReap(pid_);
        pid_ = -1;
    }
    if (output_ >= 0) {
        close(output_);
        output_ = -1;
    }
    if (!result_) result_ = FileDialogResult{FileDialogOutcome::cancelled, {}};
}

}  // namespace platform
