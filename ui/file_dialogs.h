#pragma once
// The dialogs for choosing one existing file to open or one file name to save, each with one
// file-type filter. They block the GUI thread until the user closes them; GUI thread only.
// "" means nothing was chosen (cancelled, or the dialog failed); when the dialog program is
// missing a red toast says so.

#include <string>

namespace ui {

// The chosen existing file's full path, or "". The extension is not enforced.
std::string openFileDialog(const char* title, const char* description, const char* ext);

// The chosen full path to write, or "": replacing an existing file was already confirmed, and
// a name typed without extension has ext added. defaultName is offered with "." + ext.
std::string saveFileDialog(const char* title, const char* description, const char* ext,
                           const std::string& defaultName);

}  // namespace ui
