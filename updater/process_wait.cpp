/*
 * Tracks one process until it ends, using a pid file descriptor that becomes readable when the
 * process exits, or polling kill and /proc/PID/stat when none can be opened. The constructor picks
 * the method and records the start time the polling path compares against. waitForEnd either polls
 * the descriptor once for the whole timeout or loops in short sleeps until a deadline. Once ended_
 * is true it stays true, so later calls return at once.
 */
#include "updater/process_wait.h"

#include <poll.h>
#include <signal.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <climits>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

namespace {

// The longest sleep between two polls; near the deadline the sleep shrinks to the time left.
constexpr auto kPollStep = std::chrono::milliseconds(50);

// The process's state letter and start time (fields 3 and 22 of /proc/PID/stat); false when
// there is no such process.
bool readStat(long long pid, char& state, unsigned long long& startTime) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    if (!std::getline(in, line)) return false;
    const size_t close = line.rfind(')');  // the command name may hold spaces and parentheses
    if (close == std::string::npos) return false;
    // close + 2 skips ") ", so the stream starts at field 3, the state letter.
    std::istringstream fields(line.substr(close + 2));
    fields >> state;
    std::string skipped;
    // Reads and discards fields 4 to 21, which leaves field 22 next.
    for (int field = 4; field < 22; ++field) fields >> skipped;
    fields >> startTime;
    return bool(fields);
}

}  // namespace

AwaitedProcess::AwaitedProcess(long long pid) : pid_(pid) {
    // An id beyond any process id names no process: nothing to wait for.
    if (pid <= 0 || pid > INT_MAX) {
        ended_ = true;
        return;
    }
    // Any failure other than ESRCH falls back to polling below.
    fd_ = static_cast<int>(::syscall(SYS_pidfd_open, static_cast<pid_t>(pid), 0));
    if (fd_ >= 0) return;
    if (errno == ESRCH) {
        ended_ = true;  // no such process
        return;
    }
    char state = 0;
    // The start time recorded here is what polledProcessEnded compares later to notice that the id
    // was reused; a stat that cannot be read counts as ended.
    ended_ = !readStat(pid, state, startTime_) || state == 'Z' || state == 'X';
}

AwaitedProcess::~AwaitedProcess() {
    if (fd_ >= 0) ::close(fd_);
}

bool AwaitedProcess::polledProcessEnded() {
    char state = 0;
    unsigned long long started = 0;
    // Signal 0 only tests whether the process exists; EPERM means it exists under another user, so
    // only ESRCH counts as ended here.
    if (::kill(static_cast<pid_t>(pid_), 0) != 0 && errno == ESRCH) return true;
    return !readStat(pid_, state, started) || state == 'Z' || state == 'X' || started != startTime_;
}

bool AwaitedProcess::waitForEnd(int timeoutMs) {
    if (ended_) return true;
    if (fd_ >= 0) {
        pollfd entry{fd_, POLLIN, 0};
        int ready = 0;
        // After a signal interrupts it, poll starts again with the full timeoutMs.
        while ((ready = ::poll(&entry, 1, timeoutMs)) < 0 && errno == EINTR) {
        }
        // poll returns 0 on timeout, and a readable pidfd means the process has exited.
        ended_ = ready > 0;
        return ended_;
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        if (polledProcessEnded()) return ended_ = true;
        const auto left = deadline - std::chrono::steady_clock::now();
        if (left <= std::chrono::steady_clock::duration::zero()) return false;
        std::this_thread::sleep_for(std::min<std::chrono::steady_clock::duration>(left, kPollStep));
    }
}
