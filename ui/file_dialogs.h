#pragma once
// The dialogs for choosing one existing file to open or one file name to save, each with one
// file-type filter. A dialog runs beside the window, which goes on drawing every frame but, as
// the owner of a modal dialog, takes no click or key of its own while the dialog shows (what
// arrives meanwhile is not acted on). The chosen path reaches the caller's continuation in a
// later frame; nothing chosen (cancelled, a failed dialog, one ended by a close) calls nothing,
// and when the dialog program is missing a red toast says so. One dialog at a time; GUI thread.

#include <functional>
#include <string>

namespace ui {

// Gets the chosen full path.
using FileChosen = std::function<void(const std::string& path)>;

// The chosen existing file goes to chosen. The extension is not enforced.
void openFileDialog(const char* title, const char* description, const char* ext, FileChosen chosen);

// The chosen path to write goes to chosen: replacing an existing file was already confirmed, and
// a name typed without extension has ext added. defaultName is offered with "." + ext.
void saveFileDialog(const char* title, const char* description, const char* ext, const std::string& defaultName,
                    FileChosen chosen);

bool fileDialogShowing();

// Once a frame, before the screens draw: a dialog that has closed gives the window its input
// back and hands what was chosen to its caller.
void pollFileDialog();

// Ends a dialog that shows as cancelled (its program ended, nothing left of it), its caller told
// nothing. On a close of the window, and before whatever a continuation refers to goes.
void cancelFileDialog();

}  // namespace ui
