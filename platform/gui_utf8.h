#pragma once
// UTF-8 made safe and cut for what counts UTF-16 units (the dialogs' name field, the balloons).
// GLib does the work; it is loaded by the first call rather than at program start.

#include <cstddef>
#include <string>

namespace platform {

// The text with every byte sequence that is not UTF-8 replaced by U+FFFD. Throws
// std::runtime_error naming GLib (libglib-2.0.so.0) when it cannot be loaded.
std::string validUtf8(const std::string& text);
// The longest prefix of whole characters of valid UTF-8 text within maxUnits UTF-16 units.
// Throws as validUtf8 does.
std::string cutToUtf16Units(const std::string& text, std::size_t maxUnits);

}  // namespace platform
