#pragma once
// The background half of the GUI's materialising: the GUI makes the first bounded step of a
// range itself (what a household needs is done by then), and this thread makes the steps after
// it, one at a time, so no frame and no close waits for more than one step.
//
// The thread takes the store lock only inside a step; its own lock guards the list of ranges and
// is never held across a step. wakeWindow runs after each step that left work behind it, so the
// window shows what was made. A step that fails leaves its line on standard error and a notice
// in `events` (the red toast of a store failure, with the engine's reason), and drops the rest of
// its range: the range is made again the next time it is shown.

#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

#include "services/gui_event.h"
#include "services/thread_safe_queue.h"

class Materializer;

class MaterializeWorker {
public:
    explicit MaterializeWorker(Materializer& materializer);
    // Stops after the current step and joins; what is left undone is made by a later call.
    ~MaterializeWorker();
    MaterializeWorker(const MaterializeWorker&) = delete;
    MaterializeWorker& operator=(const MaterializeWorker&) = delete;

    // Makes the range's steps from the series after afterSeriesId on. The same profile and range
    // asked for again while it waits is not queued twice.
    void finish(long long personId, const std::string& from, const std::string& to, long long afterSeriesId);

    // Blocks until every range handed over is done (the tests' exact wait).
    void waitIdle();

    // Called on the worker thread after each step; set before the first finish().
    std::function<void()> wakeWindow;
    // The failed steps' notices, drained by the window every frame.
    ThreadSafeQueue<GuiEvent> events;

private:
    struct Range {
        long long personId;
        std::string from;
        std::string to;
        long long afterSeriesId;
    };

    void run();

    Materializer& materializer_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<Range> ranges_;
    bool working_ = false;
    bool stopping_ = false;
    std::thread thread_;
};
