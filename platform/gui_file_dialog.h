#pragma once
// Stand-in for the common dialogs GetOpenFileNameW and GetSaveFileNameW: the `zenity
// --file-selection` program (Debian's zenity), run and waited for.
//
// Implements:
//  - one dialog per call, blocking the caller until it closes; the program is started with an
//    argument vector (posix_spawnp, looked up on PATH, never through a shell), its standard
//    output read as the chosen path, exit status 1 = cancelled;
//  - one file-type filter (description and "*.<extension>"); save dialogs with --save
//    --confirm-overwrite and a proposed name;
//  - texts made valid UTF-8 first (bytes that are not become U+FFFD) and the proposed name cut
//    between whole characters to the classic 259 UTF-16 units;
//  - the default extension: a saved name typed without one gets it; when that names an existing
//    file the dialog opens again on the full name, so replacing it is always confirmed.
// Does not implement: an owner window (zenity cannot attach to a GLFW window), several filters,
// an initial folder. The current folder is never changed (the dialog is another process).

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

// Shows the dialog and waits for it. Never throws for a dialog that fails; GUI thread.
FileDialogResult runFileDialog(const FileDialogRequest& request);

// The arguments after the program name for one round of the dialog; proposedName replaces the
// request's when not empty (the second round of a save).
std::vector<std::string> fileDialogArguments(const FileDialogRequest& request, const std::string& proposedName);

}  // namespace platform
