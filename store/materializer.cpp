#include "store/materializer.h"

#include <algorithm>
#include <chrono>
#include <thread>
#include <utility>

#include "core/date.h"
#include "store/db.h"
#include "store/task_repository.h"

namespace {

// Series read per look at the table within a step; a step reads again until its dates are full.
constexpr int kSeriesPerRead = 256;
// Between steps: long enough for a thread waiting for the store lock (the GUI's frame) to take
// it, since the lock is not fair and a plain yield lets this thread take it straight back.
constexpr auto kPauseBetweenSteps = std::chrono::milliseconds(2);

}  // namespace

std::vector<CalendarDay> Materializer::rangeDays(const std::string& from, const std::string& to) {
    if (!date::valid(from) || !date::valid(to) || from > to) return {};
    const std::string last = date::diffDays(from, to) > kMaxDaysAfterFrom ? date::addDays(from, kMaxDaysAfterFrom) : to;
    return calendarDays(from, last);
}

bool Materializer::ensureRange(long long personId, const std::string& from, const std::string& to,
                               const std::atomic<bool>* stop) {
    const std::vector<CalendarDay> days = rangeDays(from, to);
    if (days.empty()) return true;
    for (long long after = stepOver(personId, days, 0); after != kDone; after = stepOver(personId, days, after)) {
        if (stop && *stop) return false;
        std::this_thread::sleep_for(kPauseBetweenSteps);
        if (stop) waitForCheckpoints([stop] { return stop->load(); });
    }
    return true;
}

long long Materializer::step(long long personId, const std::string& from, const std::string& to,
                             long long afterSeriesId) {
    const std::vector<CalendarDay> days = rangeDays(from, to);
    return days.empty() ? kDone : stepOver(personId, days, afterSeriesId);
}

Materializer::FrameScope::FrameScope(Materializer& materializer) : materializer_(materializer) {
    std::lock_guard lock(materializer_.frameMutex_);
    materializer_.frameDrawing_ = true;
    materializer_.frameThread_ = std::this_thread::get_id();
}

Materializer::FrameScope::~FrameScope() {
    {
        std::lock_guard lock(materializer_.frameMutex_);
        materializer_.frameDrawing_ = false;
    }
    materializer_.frameEnded_.notify_all();
}

Materializer::StepTurn::StepTurn(Materializer& materializer) : materializer_(materializer) {
    std::unique_lock lock(materializer_.frameMutex_);
    // The frame's own thread never waits: its steps are part of its frame.
    if (materializer_.frameThread_ == std::this_thread::get_id()) return;
    // One step of the other threads at a time, and none while a frame is drawn: a frame that
    // starts meanwhile waits for the store lock behind the one step under way, never behind a
    // second one that was waiting for the lock beside it.
    materializer_.frameEnded_.wait_for(lock, materializer_.mostWaitForFrame_, [this] {
        return !materializer_.frameDrawing_ && materializer_.otherSteps_ == 0;
    });
    ++materializer_.otherSteps_;
    taken_ = true;
}

Materializer::StepTurn::~StepTurn() {
    if (!taken_) return;
    {
        std::lock_guard lock(materializer_.frameMutex_);
        --materializer_.otherSteps_;
    }
    materializer_.frameEnded_.notify_all();
}

void Materializer::waitForCheckpoints(const std::function<bool()>& giveUp) {
    db_->restartLogIfLong(giveUp);
}

long long Materializer::stepOver(long long personId, const std::vector<CalendarDay>& days, long long afterSeriesId) {
    // Taken before the store lock and given back after it: the turn outlives the transaction.
    const StepTurn turn(*this);
    // One transaction from reading the series to the last insert: a series another thread
    // deletes or edits meanwhile is seen either wholly before or wholly after.
    Transaction tx(*db_);
    std::vector<SeriesDates> plan;
    // A step's instances are made by series start time (untimed first), then date, as the day
    // lists them; the steps themselves go by series id.
    const auto makePlan = [this, &plan] {
        std::stable_sort(plan.begin(), plan.end(), [](const SeriesDates& a, const SeriesDates& b) {
            return a.series.start_time < b.series.start_time;
        });
        tasks_->ensureInstances(plan);
    };
    std::size_t planned = 0;
    long long after = afterSeriesId;
    for (;;) {
        const std::vector<TaskSeries> batch = tasks_->activeSeriesAfter(personId, after, kSeriesPerRead);
        for (const TaskSeries& series : batch) {
            if (planned >= static_cast<std::size_t>(kDatesPerStep)) {
                makePlan();
                tx.commit();
                return after;
            }
            after = series.id;
            const RecurrenceRule rule(series);
            std::vector<std::string> dates;
            for (const CalendarDay& day : days) {
                if (rule.occursOn(day)) dates.push_back(day.date);
            }
            if (dates.empty()) continue;
            planned += dates.size();
            plan.push_back({series, std::move(dates)});
        }
        if (batch.size() < static_cast<std::size_t>(kSeriesPerRead)) break;
    }
    makePlan();
    tx.commit();
    return kDone;
}
