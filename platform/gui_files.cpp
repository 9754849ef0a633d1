/*
 * Finds the running program's folder through /proc/self/exe and keeps folders owner-only.
 * makePrivateFolder creates a folder or resets its mode, and keepFolderPrivate applies that to an
 * existing folder and strips group and other bits from its regular files.
 */
#include "platform/gui_files.h"

#include <sys/stat.h>

#include <cerrno>
#include <filesystem>
#include <system_error>

namespace platform {

std::string programFolder() {
    std::error_code error;
    std::string path = std::filesystem::read_symlink("/proc/self/exe", error).string();
    if (error) return "";
    auto slash = path.find_last_of('/');
    // For /opt/app/tool this gives /opt/app; for /tool it gives an empty string.
    return slash == std::string::npos ? "" : path.substr(0, slash);
}

bool makePrivateFolder(const std::string& path) {
    if (::mkdir(path.c_str(), 0700) == 0) return true;
    if (errno != EEXIST) return false;
    struct stat info {};
    // lstat refuses a symbolic link to a folder instead of following it.
    if (::lstat(path.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) return false;
    // chmod runs only when the mode bits, special bits included, differ from 0700.
    return (info.st_mode & 07777) == 0700 || ::chmod(path.c_str(), 0700) == 0;
}

void keepFolderPrivate(const std::string& path) {
    namespace fs = std::filesystem;
    std::error_code error;
    if (!fs::is_directory(fs::symlink_status(path, error)) || !makePrivateFolder(path)) return;
    for (fs::directory_iterator it(path, error), end; !error && it != end; it.increment(error)) {
        std::error_code entryError;
        if (!fs::is_regular_file(it->symlink_status(entryError))) continue;
        fs::permissions(it->path(), fs::perms::group_all | fs::perms::others_all, fs::perm_options::remove,
                        entryError);
    }
}

}  // namespace platform
