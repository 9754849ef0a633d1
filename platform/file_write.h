#pragma once
// Stand-in for CreateDirectoryA and the file writes of the program: private folders, and files
// written whole or not at all (downloads, the updater, exported templates).
//
// Implements: folders made with their parents and forced to mode 0700; a file written through a
// temporary file beside it (flushed to disk, given its mode, renamed over the old one), so a
// failure part-way never leaves a half file under the final name.
// Does not implement: other users' access, locking against other writers.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include <sys/types.h>

namespace platform {

// Creates the folder and any missing parents; the folder itself gets mode 0700 even when it
// existed. False when it is not a folder afterwards.
bool makePrivateFolders(const std::string& path);

// Writes bytes to a new file "<path>.partN" beside path (never an existing file or a link),
// flushes it, gives it mode and renames it over path. False on any failure, after which the old
// file at path (if any) is unchanged and no temporary file stays.
bool writeFileReplacing(const std::string& path, std::string_view bytes, mode_t mode);

// The same written piece by piece (a download streamed to its file): the temporary file is made
// at construction, and only commit() puts it in place. Destroyed without a commit, or after a
// failed write, it leaves no temporary file and the old file at path unchanged.
class FileReplacement {
public:
    FileReplacement(const std::string& path, mode_t mode);
    ~FileReplacement();
    FileReplacement(const FileReplacement&) = delete;
    FileReplacement& operator=(const FileReplacement&) = delete;

    // False when the temporary file could not be made or a write failed.
    bool ok() const { return fd_ >= 0; }
    // Appends bytes; false (and nothing more is written) on a failure.
    bool write(std::string_view bytes);
    // Reads back size bytes written so far, from offset (a download checked before it is put
    // in place); false when they are not all there.
    bool readAt(std::uint64_t offset, void* out, std::size_t size) const;
    // Flushes the file, gives it its mode and renames it over path; false on any failure.
    bool commit();

private:
    void discard();

    std::string path_;
    std::string temporary_;
    mode_t mode_;
    int fd_ = -1;
};

// The whole content of a file; false when it cannot be read.
bool readWholeFile(const std::string& path, std::string& bytes);

}  // namespace platform
