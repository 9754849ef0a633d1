#include "ui/file_io.h"

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>

namespace ui {
namespace {

constexpr int kNameAttempts = 100;

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};

}  // namespace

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
    if (path.empty()) return false;
    // A name of our own in the target's folder ("x" opens only a file that did not exist), so
    // the rename stays within one file system and never replaces someone else's file.
    std::string temp;
    std::FILE* opened = nullptr;
    for (int attempt = 0; attempt < kNameAttempts && !opened; ++attempt) {
        temp = path + ".part" + std::to_string(attempt);
        errno = 0;
        opened = std::fopen(temp.c_str(), "wbx");
        if (!opened && errno != EEXIST) return false;
    }
    if (!opened) return false;
    std::unique_ptr<std::FILE, FileCloser> file(opened);
    bool ok = std::fwrite(text.data(), 1, text.size(), file.get()) == text.size();
    ok = std::fflush(file.get()) == 0 && ok;
    ok = std::fclose(file.release()) == 0 && ok;
    if (!ok || std::rename(temp.c_str(), path.c_str()) != 0) {
        std::remove(temp.c_str());
        return false;
    }
    return true;
}

}  // namespace ui
