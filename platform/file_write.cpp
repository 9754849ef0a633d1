/*
 * Makes the final name show either the old content or the whole new one. FileReplacement opens an
 * exclusive temporary beside the target, write appends to it and readAt reads it back. commit sets
 * the mode, fsyncs, closes and renames it over the target; discard, also run by the destructor,
 * closes and unlinks it.
 */
#include "platform/file_write.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <system_error>

namespace platform {
namespace {

// When .part0 to .part15 all exist, fd_ stays -1 and every later call fails.
constexpr int kNameAttempts = 16;

}  // namespace

bool makePrivateFolders(const std::string& path) {
    std::error_code error;
    std::filesystem::create_directories(path, error);
    if (!std::filesystem::is_directory(path, error)) return false;
    // chmod also runs on a folder that already existed, so its mode becomes 0700; its parents keep
    // theirs.
    return ::chmod(path.c_str(), 0700) == 0;
}

bool writeFileReplacing(const std::string& path, std::string_view bytes, mode_t mode) {
    FileReplacement file(path, mode);
    return file.write(bytes) && file.commit();
}

FileReplacement::FileReplacement(const std::string& path, mode_t mode) : path_(path), mode_(mode) {
    if (path.empty()) return;
    // A new file of our own beside the target: never one that exists (a link or someone else's
    // file), and in the same folder, so the rename stays on one file system.
    for (int attempt = 0; attempt < kNameAttempts && fd_ < 0; ++attempt) {
        temporary_ = path + ".part" + std::to_string(attempt);
        fd_ = ::open(temporary_.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        // Only a name clash moves on to the next suffix; any other open failure gives up at once.
        if (fd_ < 0 && errno != EEXIST) return;
    }
}

FileReplacement::~FileReplacement() { discard(); }

void FileReplacement::discard() {
    if (fd_ < 0) return;
    ::close(fd_);
    ::unlink(temporary_.c_str());
    fd_ = -1;
}

bool FileReplacement::write(std::string_view bytes) {
    for (size_t written = 0; fd_ >= 0 && written < bytes.size();) {
        const ssize_t n = ::write(fd_, bytes.data() + written, bytes.size() - written);
        if (n < 0 && errno == EINTR) continue;
        // A write of zero bytes or a failed write drops the temporary, so later writes and commit
        // return false.
        if (n <= 0) discard();
        else written += size_t(n);
    }
    return fd_ >= 0;
}

bool FileReplacement::readAt(std::uint64_t offset, void* out, std::size_t size) const {
    constexpr auto kLast = std::uint64_t(std::numeric_limits<off_t>::max());
    if (fd_ < 0 || offset > kLast || size > kLast - offset) return false;
    auto* into = static_cast<char*>(out);
    for (size_t read = 0; read < size;) {
        const ssize_t n = ::pread(fd_, into + read, size - read, off_t(offset + read));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        read += size_t(n);
    }
    return true;
}

bool FileReplacement::commit() {
    if (fd_ < 0) return false;
    bool ok = ::fchmod(fd_, mode_) == 0 && ::fsync(fd_) == 0;
    // close can report a delayed write error, so it counts even after a good fsync; fd_ is cleared
    // because the descriptor is gone either way.
    ok = ::close(fd_) == 0 && ok;
    fd_ = -1;
    ok = ok && ::rename(temporary_.c_str(), path_.c_str()) == 0;
    // fd_ is already -1 here, so discard would skip the file; the temporary is unlinked directly.
    if (!ok) ::unlink(temporary_.c_str());
    return ok;
}

bool readWholeFile(const std::string& path, std::string& bytes) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    bytes.assign(std::istreambuf_iterator<char>(in), {});
    return !in.bad();
}

}  // namespace platform
