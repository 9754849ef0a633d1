#pragma once
// Reading and writing the small files the user picks in the file dialogs (template files).

#include <cstddef>
#include <optional>
#include <string>

namespace ui {

// The whole content of a regular file of at most maxBytes; none for anything else (missing,
// unreadable, a folder or a device, larger), so a wrong pick never blocks or floods the GUI.
std::optional<std::string> readSmallFile(const std::string& path, std::size_t maxBytes);

// Writes text to a new file beside path and renames it over path, so path holds either its
// old content or the whole new text, never a part. False, with path untouched and nothing
// left behind, when any step fails.
bool replaceFile(const std::string& path, const std::string& text);

}  // namespace ui
