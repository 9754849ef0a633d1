#pragma once
// Stand-in for the common dialogs GetOpenFileNameW and GetSaveFileNameW: the `zenity
// --file-selection` program (Debian's zenity), running beside the window.
//
// Implements:
//  - one dialog per FileDialog, a process of its own while the caller goes on (the window keeps
//    drawing): the program is started with an argument vector (posix_spawnp, looked up on PATH,
//    never through a shell) in a process group of its own, its standard output on a pipe that is
//    read without waiting, exit status 1 = cancelled;
//  - poll(): whether it has closed and with what, without waiting; cancel(): ends it at once as
//    cancelled, its process group killed and the program reaped, so nothing of it is left;
//  - one file-type filter (description and "*.<extension>"); save dialogs with --save
//    --confirm-overwrite and a proposed name;
//  - texts made valid UTF-8 first (bytes that are not become U+FFFD) and the proposed name cut
//    between whole characters to the classic 259 UTF-16 units;
//  - the default extension: a saved name typed without one gets it; when that names an existing
//    file the dialog opens again on the full name, so replacing it is always confirmed.
// Does not implement: an owner window (zenity cannot attach to a GLFW window), several filters,
// an initial folder. The current folder is never changed (the dialog is another process).

#include <optional>
#include <string>
#include <vector>

namespace platform {

struct FileDialogRequest {
    bool save = false;
    std::string title;
    std::string filterName;    // the filter's display text
    std::string extension;     // without the leading dot; may contain dots
    std::string proposedName;  // save only: the name offered, with its extension
};

enum class FileDialogOutcome { chosen, cancelled, failed, programMissing };

struct FileDialogResult {
    FileDialogOutcome outcome = FileDialogOutcome::failed;
    std::string path;  // the chosen full path when chosen, else ""
};

// One dialog, from its start to its result. Never throws for a dialog that fails; one thread.
class FileDialog {
public:
    // Starts the dialog's program; when it cannot be started the result is there at once.
    explicit FileDialog(FileDialogRequest request);
    ~FileDialog();  // cancel()
    FileDialog(const FileDialog&) = delete;
    FileDialog& operator=(const FileDialog&) = delete;

    // The result once the dialog has closed (and then always the same one), else nothing. Reads
    // only what the program has written already and never waits for it.
    std::optional<FileDialogResult> poll();
    // A dialog still open ends as cancelled: the program and whatever it started are killed and
    // the program reaped before this returns. A dialog already closed keeps its result.
    void cancel();

private:
    void startRound(const std::string& proposedName);
    void endRound(int exitCode);

    FileDialogRequest request_;
    int rounds_ = 0;  // the rounds started: a save's name without extension may ask again
    int pid_ = -1;
    int output_ = -1;  // the read end of the program's standard output, never blocking
    std::string printed_;  // what the program wrote so far in this round
    std::optional<FileDialogResult> result_;
};

// The arguments after the program name for one round of the dialog; proposedName replaces the
// request's when not empty (the second round of a save).
std::vector<std::string> fileDialogArguments(const FileDialogRequest& request, const std::string& proposedName);

}  // namespace platform
