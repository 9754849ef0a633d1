#pragma once
// Stand-in for a read-only file mapping (CreateFileMapping, MapViewOfFile): a whole file seen as
// bytes in memory, read from the disk only where it is looked at and shared with the system's
// file cache instead of copied.
//
// Implements: a regular file mapped read-only and private for as long as the object lives.
// Does not implement: writing, a file that grows while mapped, a file truncated in place while
// mapped (reading past its new end faults; packages replace files instead of truncating them).

#include <cstddef>
#include <string>

namespace platform {

class MappedFile {
public:
    // Empty when the file cannot be opened, is not a regular file, or has no bytes.
    explicit MappedFile(const std::string& path);
    ~MappedFile();
    MappedFile(MappedFile&& other) noexcept;
    MappedFile& operator=(MappedFile&& other) noexcept;
    MappedFile(const MappedFile&) = delete;
    MappedFile& operator=(const MappedFile&) = delete;

    const char* data() const { return data_; }
    std::size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }

private:
    void unmap();

    const char* data_ = nullptr;
    std::size_t size_ = 0;
};

}  // namespace platform
