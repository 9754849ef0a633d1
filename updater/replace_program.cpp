/*
 * Copies the download to a temporary file beside the target, renames it over the target, and then
 * starts the program with posix_spawn. Because the rename stays within one folder, it swaps the
 * whole file in one step. writeAll and copyInto retry after EINTR and loop over short reads and
 * writes. On failure the temporary file is removed, and the target is left untouched.
 */
#include "updater/replace_program.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

// The updater's own environment, which the started program receives unchanged.
extern char** environ;

namespace {

bool writeAll(int fd, const char* data, size_t size) {
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n < 0 && errno == EINTR) continue;
        // A write that returns 0 counts as a failure, so the loop cannot spin forever.
        if (n <= 0) return false;
        data += n;
        size -= size_t(n);
    }
    return true;
}

bool copyInto(int from, int to) {
    // The copy moves 64 KiB per read; a read that returns 0 marks the end of the source.
    std::vector<char> buffer(1 << 16);
    for (;;) {
        const ssize_t n = ::read(from, buffer.data(), buffer.size());
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return false;
        if (n == 0) return true;
        if (!writeAll(to, buffer.data(), size_t(n))) return false;
    }
}

}  // namespace

bool replaceProgram(const std::string& source, const std::string& target) {
    const int from = ::open(source.c_str(), O_RDONLY | O_CLOEXEC);
    if (from < 0) return false;
    // Adding the updater's process id keeps this name apart from another updater's temporary file.
    const std::string temporary = target + ".update-" + std::to_string(::getpid());
    // A new file of our own: never one that a link or another program left under that name.
    ::unlink(temporary.c_str());
    // O_EXCL with O_NOFOLLOW fails if anything reappeared under the name, a symlink included. Mode
    // 0700 lasts only until the fchmod below.
    const int to = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0700);
    if (to < 0) {
        ::close(from);
        return false;
    }
    // fsync runs before the rename so that the new name points at data already on disk.
    bool ok = copyInto(from, to) && ::fchmod(to, 0755) == 0 && ::fsync(to) == 0;
    ::close(from);
    // close(to) runs even after a failed copy, and its own error also fails the replacement.
    ok = ::close(to) == 0 && ok;
    ok = ok && ::rename(temporary.c_str(), target.c_str()) == 0;
    // After a successful rename the temporary name no longer exists, so only failures need this
    // unlink.
    if (!ok) ::unlink(temporary.c_str());
    return ok;
}

bool startProgram(const std::string& target) {
    // A target without a slash starts in the updater's current folder.
    const size_t slash = target.find_last_of('/');
    const std::string folder = slash == std::string::npos ? "" : target.substr(0, slash);
    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attributes;
    if (posix_spawn_file_actions_init(&actions) != 0) return false;
    if (posix_spawnattr_init(&attributes) != 0) {
        posix_spawn_file_actions_destroy(&actions);
        return false;
    }
    bool ok = true;
    for (int fd : {0, 1, 2})
        ok = ok && posix_spawn_file_actions_addopen(&actions, fd, "/dev/null", fd == 0 ? O_RDONLY : O_WRONLY, 0) == 0;
    if (!folder.empty()) ok = ok && posix_spawn_file_actions_addchdir_np(&actions, folder.c_str()) == 0;
    // The new session detaches the program from the updater's terminal session.
    ok = ok && posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID) == 0;
    char* argv[] = {const_cast<char*>(target.c_str()), nullptr};
    pid_t child = 0;
    // Only whether the spawn succeeded is reported; the child is never waited for.
    ok = ok && posix_spawn(&child, target.c_str(), &actions, &attributes, argv, environ) == 0;
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    return ok;
}
