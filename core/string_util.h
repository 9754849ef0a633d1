#pragma once
// Small string helpers for the input forms.

#include <string>

namespace su {

// A copy without leading and trailing C-locale white space (0x09-0x0D and blank); bytes
// of 0x80 and above are never white space.
std::string trim(const std::string& text);

// Reads "H:M", "H:MM", "HH:M" or "HH:MM" with optional white space around the whole text
// and around either part. hours and minutes are written once both parts are one or two
// ASCII digits, also when the range test (hours <= 23, minutes <= 59) then fails.
bool parseHHMM(const std::string& text, int& hours, int& minutes);

// True for the bytes the C locale counts as white space.
inline bool isSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
inline bool isDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace su
