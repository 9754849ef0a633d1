#include "services/materialize_worker.h"

#include <chrono>
#include <exception>

#include "core/failure_log.h"
#include "core/strings.h"
#include "store/materializer.h"

namespace {

// After each step, so a frame waiting for the store lock takes it (the lock is not fair).
constexpr auto kPauseBetweenSteps = std::chrono::milliseconds(2);

}  // namespace

MaterializeWorker::MaterializeWorker(Materializer& materializer)
    : materializer_(materializer), thread_([this] { run(); }) {}

MaterializeWorker::~MaterializeWorker() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    changed_.notify_all();
    thread_.join();
}

void MaterializeWorker::finish(long long personId, const std::string& from, const std::string& to,
                               long long afterSeriesId) {
    {
        std::lock_guard lock(mutex_);
        for (const Range& waiting : ranges_) {
            if (waiting.personId == personId && waiting.from == from && waiting.to == to) return;
        }
        ranges_.push_back({personId, from, to, afterSeriesId});
    }
    changed_.notify_all();
}

void MaterializeWorker::waitIdle() {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return stopping_ || (ranges_.empty() && !working_); });
}

void MaterializeWorker::run() {
    failure::nameThread("materialize worker");
    std::unique_lock lock(mutex_);
    for (;;) {
        changed_.wait(lock, [this] { return stopping_ || !ranges_.empty(); });
        if (stopping_) return;
        Range range = ranges_.front();
        ranges_.pop_front();
        working_ = true;
        lock.unlock();
        long long next = Materializer::kDone;
        try {
            materializer_.waitForCheckpoints([this] {
                std::lock_guard stopping(mutex_);
                return stopping_;
            });
            next = materializer_.step(range.personId, range.from, range.to, range.afterSeriesId);
        } catch (const std::exception& e) {
            // A failed step (a full disk, a damaged file) leaves the rest of its range to the
            // next time the range is shown; the window says that its tasks are not all there.
            failure::logCaught("making the tasks of a range");
            events.push({tr(txt::RangeTasksNotMade), failure::technicalText(e), false, 0});
        } catch (...) {
            failure::logCaught("making the tasks of a range");
            events.push({tr(txt::RangeTasksNotMade), "unknown error", false, 0});
        }
        if (wakeWindow) wakeWindow();
        std::this_thread::sleep_for(kPauseBetweenSteps);
        lock.lock();
        working_ = false;
        if (next != Materializer::kDone) {
            range.afterSeriesId = next;
            ranges_.push_front(std::move(range));
        }
        changed_.notify_all();
    }
}
