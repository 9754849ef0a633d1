#include "ui/file_io.h"

#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/file_write.h"

namespace ui {

std::optional<std::string> readSmallFile(const std::string& path, std::size_t maxBytes) {
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error)) return std::nullopt;
    const auto size = std::filesystem::file_size(path, error);
    if (error || size > maxBytes) return std::nullopt;
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad() || text.size() > maxBytes) return std::nullopt;
    return text;
}

bool replaceFile(const std::string& path, const std::string& text) {
    return platform::writeFileReplacing(path, text, 0644);
}

}  // namespace ui
