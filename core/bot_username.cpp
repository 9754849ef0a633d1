/*
 * Checks a bot user name by length and characters only, byte by byte, so any non-ASCII byte fails
 * isNameChar and the whole name is refused.
 */
#include "core/bot_username.h"

#include <algorithm>

namespace {

constexpr size_t kShortest = 5;
constexpr size_t kLongest = 32;

bool isNameChar(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

}  // namespace

bool isBotUsername(std::string_view name) {
    return name.size() >= kShortest && name.size() <= kLongest && std::all_of(name.begin(), name.end(), isNameChar);
}
