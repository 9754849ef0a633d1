#pragma once
// The rules of a new profile's name: at most 24 characters, no white space around it.

#include <cstddef>
#include <string>
#include <string_view>

inline constexpr std::size_t kMaxProfileNameChars = 24;

// The characters of UTF-8 text: its bytes that are not continuation bytes (10xxxxxx).
std::size_t utf8CharCount(std::string_view text);

// The name to store for what was typed: ASCII white space trimmed at both ends, then cut to its
// first 24 characters (each as long as its first byte says; an incomplete last one dropped).
// "" means there is no name.
std::string cleanProfileName(const std::string& typed);
