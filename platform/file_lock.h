#pragma once
// Stand-in for the one-copy guard of a data folder: an advisory lock (flock) on a file.
//
// Implements: an exclusive lock taken without waiting, held for the life of the object and
// released by the kernel on any end of the process (a crash leaves no stale lock); the file is
// made with mode 0600 and its descriptor is not inherited by started programs (the updater
// must not keep the lock after the program has ended).
// Does not implement: waiting for the lock, locks on network file systems without flock.

#include <string>

namespace platform {

class FileLock {
public:
    enum class State {
        held,           // this object holds the lock
        heldElsewhere,  // another open of the file (another process) holds it
        unavailable,    // the file cannot be opened or locked (a folder that cannot be written, say)
    };

    // Opens or creates the file (never through a symbolic link) and tries once to take the lock.
    explicit FileLock(const std::string& path);
    // Releases the lock (closing the file).
    ~FileLock();
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

    State state() const { return state_; }
    // Why the lock is not held (errno of the failed open or lock); 0 when it is.
    int error() const { return error_; }

private:
    int fd_ = -1;
    State state_ = State::unavailable;
    int error_ = 0;
};

}  // namespace platform
