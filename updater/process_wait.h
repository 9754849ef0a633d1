#pragma once
// Waiting for the main program's process to end, and looking again later whether it has.

// The process with a given id, followed by a pid file descriptor (the very process, even if its
// id is reused); where the system refuses one, the process is polled, and a change of its start
// time shows that the id now names another process. A zombie counts as ended; so does an id
// that names no process.
class AwaitedProcess {
public:
    explicit AwaitedProcess(long long pid);
    ~AwaitedProcess();
    AwaitedProcess(const AwaitedProcess&) = delete;
    AwaitedProcess& operator=(const AwaitedProcess&) = delete;

    // Returns once the process has ended or timeoutMs have passed, whichever comes first; true
    // when it has ended. A timeout of 0 only looks.
    bool waitForEnd(int timeoutMs);

private:
    bool polledProcessEnded();

    long long pid_ = 0;
    int fd_ = -1;
    bool ended_ = false;
    unsigned long long startTime_ = 0;  // when polled: the start time it had at first
};
