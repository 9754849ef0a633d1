// The scheduler's object and thread: construction, start, the run loop with its pause
// between passes, and stopping. One pass is scheduler_pass.cpp.

#include "services/scheduler.h"

#include "core/failure_log.h"

namespace sched {

Scheduler::Scheduler(Db& db, PersonRepository& persons, GroupRepository& groups, TaskRepository& tasks,
                     SettingsRepository& settings, Materializer& materializer)
    : db_(db), persons_(persons), groups_(groups), tasks_(tasks), settings_(settings), materializer_(materializer) {}

Scheduler::~Scheduler() { stop(); }

void Scheduler::start() { thread_ = std::thread([this] { run(); }); }

void Scheduler::stop() {
    {
        // Set under the wait's mutex: a thread between its test of the flag and its wait
        // cannot miss the wake-up and sleep out a whole period.
        std::lock_guard lock(waitMutex_);
        stopping_ = true;
    }
    waitCv_.notify_all();
    if (thread_.joinable()) thread_.join();
}

void Scheduler::run() {
    failure::nameThread("scheduler");
    loopThread_ = std::this_thread::get_id();
    std::unique_lock lock(waitMutex_);
    while (!stopping_) {
        lock.unlock();
        try {
            tick();
        } catch (...) {
            // A failed pass is dropped; what it did stays done and the next pass runs as usual.
            failure::logCaught("running a pass");
        }
        // Its notices and changes show in the window's next frame.
        if (wakeWindow) wakeWindow();
        lock.lock();
        // Counted from the end of the pass, so a slow pass never makes passes pile up.
        waitCv_.wait_for(lock, period, [this] { return stopping_.load(); });
    }
}

}  // namespace sched
