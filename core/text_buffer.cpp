#include "core/text_buffer.h"

#include <algorithm>
#include <cstring>

namespace su {

void copyToBuffer(char* buf, std::size_t size, const std::string& text) {
    if (size == 0) return;
    std::size_t length = std::min(text.size(), size - 1);
    // Back off a cut that falls on a continuation byte (10xxxxxx) of a character.
    while (length > 0 && length < text.size() && (static_cast<unsigned char>(text[length]) & 0xC0) == 0x80) --length;
    std::memcpy(buf, text.data(), length);
    buf[length] = '\0';
}

}  // namespace su
