#pragma once
// Expands a profile's active series into the dated instances of a range of days.
//
// It only ever adds what is missing (never a day whose occurrence the user deleted), so any
// caller may run it over the same days as often as it likes: the GUI for the days it shows, the
// scheduler once a day for every profile, the template service after applying a template. It
// works in bounded steps, each one transaction over the next few series (by id) of at most about
// kDatesPerStep planned dates, so the store lock is never held long, whatever the number of
// series. Frames come first: a step of another thread waits while the GUI draws a frame
// (FrameScope), and those threads' steps take turns, so a frame waits for the store lock behind
// at most the one step already under way, however many threads materialise.

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "store/recurrence.h"

class Db;
class TaskRepository;

class Materializer {
public:
    // At most this many days after `from` are covered by one call (401 dates in all).
    static constexpr int kMaxDaysAfterFrom = 400;
    // About this many planned (series, date) pairs make one step; one series is never split.
    // Small enough that a frame waiting for the store lock behind a step still keeps its time
    // (a step that makes all its instances holds the lock for a few milliseconds).
    static constexpr int kDatesPerStep = 250;
    // What step() returns once every series has been seen.
    static constexpr long long kDone = -1;

    // A step waits at most this long for a frame: a frame held open (a file dialog) only slows
    // the materialising down.
    static constexpr auto kMostWaitForFrame = std::chrono::milliseconds(50);

    Materializer(Db& db, TaskRepository& tasks, std::chrono::milliseconds mostWaitForFrame = kMostWaitForFrame)
        : db_(&db), tasks_(&tasks), mostWaitForFrame_(mostWaitForFrame) {}
    Materializer(const Materializer&) = delete;
    Materializer& operator=(const Materializer&) = delete;

    // While it lives, the calling thread draws a frame: other threads' steps wait for its end.
    class FrameScope {
    public:
        explicit FrameScope(Materializer& materializer);
        ~FrameScope();
        FrameScope(const FrameScope&) = delete;
        FrameScope& operator=(const FrameScope&) = delete;

    private:
        Materializer& materializer_;
    };

    // Every active series of the profile gets its instance on each date of
    // [from, min(to, from + 400 days)] on which it occurs. An invalid or reversed range
    // does nothing; a series with a malformed validity date occurs on no date. Between steps
    // the store lock is let go, so other threads' statements come in. With `stop` (a background
    // thread's call, outside any transaction), a stop asked for ends it after the current step
    // (false then, true once the whole range is done), and between steps a long log is let start
    // over (waitForCheckpoints), as the materializing worker does.
    bool ensureRange(long long personId, const std::string& from, const std::string& to,
                     const std::atomic<bool>* stop = nullptr);

    // One step of ensureRange: the series with ids above afterSeriesId (0: from the first).
    // Returns the id to pass to the next step, or kDone.
    long long step(long long personId, const std::string& from, const std::string& to, long long afterSeriesId);

    // For a thread that writes step after step (the materializing worker, the scheduler), between
    // steps: a long log starts over rather than grow for as long as the steps go on
    // (Db::restartLogIfLong); a short one costs no wait. The wait ends once giveUp() says so.
    void waitForCheckpoints(const std::function<bool()>& giveUp);

private:
    // The days of a call's range, or none for an invalid one.
    static std::vector<CalendarDay> rangeDays(const std::string& from, const std::string& to);
    long long stepOver(long long personId, const std::vector<CalendarDay>& days, long long afterSeriesId);
    // Before a step, with the store lock free: waits out a frame that another thread draws and
    // the step of another thread under way, then holds the turn until it is destroyed, after the
    // step's transaction. The frame's own thread takes no turn.
    class StepTurn {
    public:
        explicit StepTurn(Materializer& materializer);
        ~StepTurn();
        StepTurn(const StepTurn&) = delete;
        StepTurn& operator=(const StepTurn&) = delete;

    private:
        Materializer& materializer_;
        bool taken_ = false;
    };

    Db* db_;
    TaskRepository* tasks_;
    std::chrono::milliseconds mostWaitForFrame_;
    std::mutex frameMutex_;
    std::condition_variable frameEnded_;
    bool frameDrawing_ = false;
    int otherSteps_ = 0;  // steps of threads other than the frame's under way
    std::thread::id frameThread_;
};
