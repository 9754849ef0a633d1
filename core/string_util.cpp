#include "core/string_util.h"

#include <algorithm>

namespace su {

std::string trim(const std::string& text) {
    auto first = std::find_if_not(text.begin(), text.end(), isSpace);
    // The reverse search ends at first, so an all-blank text gives first == end and an empty copy
    // without a second full scan.
    auto last = std::find_if_not(text.rbegin(), std::string::const_reverse_iterator(first), isSpace);
    return std::string(first, last.base());
}

namespace {

// One or two ASCII digits, read as a number; -1 for anything else.
int twoDigitField(const std::string& part) {
    // The size test runs before the loop, so a long run of digits is refused and never
    // accumulates.
    if (part.empty() || part.size() > 2 || !std::all_of(part.begin(), part.end(), isDigit)) return -1;
    int value = 0;
    for (char c : part) value = value * 10 + (c - '0');
    return value;
}

}  // namespace

bool parseHHMM(const std::string& text, int& hours, int& minutes) {
    const std::string trimmed = trim(text);
    const size_t colon = trimmed.find(':');
    if (colon == std::string::npos) return false;
    // Each part is trimmed again, so " 9 : 05 " reads as 9 and 5. A second colon stays in the
    // minutes part ("05:00"), which is too long and fails.
    const int h = twoDigitField(trim(trimmed.substr(0, colon)));
    const int m = twoDigitField(trim(trimmed.substr(colon + 1)));
    if (h < 0 || m < 0) return false;
    hours = h;
    minutes = m;
    return h <= 23 && m <= 59;
}

}  // namespace su
