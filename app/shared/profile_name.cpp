/*
 * Counts and cuts UTF-8 text by characters, not bytes. utf8CharCount counts every byte that is not
 * a continuation byte. cleanProfileName trims the typed text, then steps from lead byte to lead
 * byte with charLength until it has kMaxProfileNameChars characters or reaches the end.
 */
#include "app/shared/profile_name.h"

#include "core/string_util.h"

namespace {

// The bytes of the UTF-8 character that starts with this byte.
std::size_t charLength(unsigned char lead) {
    if (lead >= 0xF0) return 4;
    if (lead >= 0xE0) return 3;
    if (lead >= 0xC0) return 2;
    return 1;
}

}  // namespace

std::size_t utf8CharCount(std::string_view text) {
    std::size_t count = 0;
    for (char c : text) {
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++count;
    }
    return count;
}

std::string cleanProfileName(const std::string& typed) {
    const std::string name = su::trim(typed);
    std::size_t end = 0;
    for (std::size_t chars = 0; chars < kMaxProfileNameChars && end < name.size(); ++chars) {
        const std::size_t next = end + charLength(static_cast<unsigned char>(name[end]));
        // A lead byte that needs more bytes than remain ends the cut before it, so no partial
        // character is kept; e.g. a final lone 0xE2 is dropped.
        if (next > name.size()) break;
        end = next;
    }
    return name.substr(0, end);
}
