#include "updater/process_wait.h"

#include <poll.h>
#include <signal.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

namespace {

constexpr auto kPollStep = std::chrono::milliseconds(50);

// The process's state letter and start time (fields 3 and 22 of /proc/PID/stat); false when
// there is no such process.
bool readStat(long long pid, char& state, unsigned long long& startTime) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    if (!std::getline(in, line)) return false;
    const size_t close = line.rfind(')');  // the command name may hold spaces and parentheses
    if (close == std::string::npos) return false;
    std::istringstream fields(line.substr(close + 2));
    fields >> state;
    std::string skipped;
    for (int field = 4; field < 22; ++field) fields >> skipped;
    fields >> startTime;
    return bool(fields);
}

bool waitWithPidFd(long long pid, int timeoutMs) {
    const int fd = static_cast<int>(::syscall(SYS_pidfd_open, static_cast<pid_t>(pid), 0));
    if (fd < 0) return errno == ESRCH;  // no such process: nothing to wait for
    pollfd entry{fd, POLLIN, 0};
    while (::poll(&entry, 1, timeoutMs) < 0 && errno == EINTR) {
    }
    ::close(fd);
    return true;
}

void waitByPolling(long long pid, int timeoutMs) {
    char state = 0;
    unsigned long long started = 0;
    if (!readStat(pid, state, started)) return;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (std::chrono::steady_clock::now() < deadline) {
        char nowState = 0;
        unsigned long long nowStarted = 0;
        if (::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH) return;
        if (!readStat(pid, nowState, nowStarted) || nowState == 'Z' || nowState == 'X' || nowStarted != started) return;
        std::this_thread::sleep_for(kPollStep);
    }
}

}  // namespace

void waitForProcessEnd(long long pid, int timeoutMs) {
    if (pid <= 0) return;
    if (!waitWithPidFd(pid, timeoutMs)) waitByPolling(pid, timeoutMs);
}
