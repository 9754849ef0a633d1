#pragma once
// Filling the fixed character buffers of the GUI's text fields.

#include <cstddef>
#include <string>

namespace su {

// Copies text into buf (size bytes, NUL-terminated), cut to fit between whole UTF-8
// characters, so a field never starts with half a character.
void copyToBuffer(char* buf, std::size_t size, const std::string& text);

template <std::size_t N>
void copyToBuffer(char (&buf)[N], const std::string& text) {
    copyToBuffer(buf, N, text);
}

}  // namespace su
