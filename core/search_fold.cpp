#include "core/search_fold.h"

namespace su {

std::string fold(const std::string& text) {
    std::string out = text;
    for (std::size_t i = 0; i < out.size(); ++i) {
        const auto byte = static_cast<unsigned char>(out[i]);
        if (byte >= 'A' && byte <= 'Z') {
            out[i] = static_cast<char>(byte + ('a' - 'A'));
            continue;
        }
        if (byte != 0xD0 || i + 1 == out.size()) continue;
        // Two-byte Cyrillic capitals: А-П (D0 90-9F) → а-п (D0 B0-BF), Р-Я (D0 A0-AF) → р-я
        // (D1 80-8F), Ё (D0 81) → ё (D1 91).
        const auto next = static_cast<unsigned char>(out[i + 1]);
        if (next >= 0x90 && next <= 0x9F) {
            out[i + 1] = static_cast<char>(next + 0x20);
            ++i;
        } else if (next >= 0xA0 && next <= 0xAF) {
            out[i] = static_cast<char>(0xD1);
            out[i + 1] = static_cast<char>(next - 0x20);
            ++i;
        } else if (next == 0x81) {
            out[i] = static_cast<char>(0xD1);
            out[i + 1] = static_cast<char>(0x91);
            ++i;
        }
    }
    return out;
}

}  // namespace su
