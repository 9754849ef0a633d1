#pragma once
// Expands a profile's active series into the dated instances of a range of days.
//
// It only ever adds what is missing, so any caller may run it over the same days as often
// as it likes: the GUI for the days it shows, the scheduler once a day for every profile,
// the template service after applying a template. It works in bounded steps, each one
// transaction over the next few series (by id) of at most about kDatesPerStep planned dates,
// so the store lock is never held long, whatever the number of series.

#include <atomic>
#include <string>
#include <vector>

#include "store/recurrence.h"

class Db;
class TaskRepository;

class Materializer {
public:
    // At most this many days after `from` are covered by one call (401 dates in all).
    static constexpr int kMaxDaysAfterFrom = 400;
    // About this many planned (series, date) pairs make one step; one series is never split.
    static constexpr int kDatesPerStep = 2000;
    // What step() returns once every series has been seen.
    static constexpr long long kDone = -1;

    Materializer(Db& db, TaskRepository& tasks) : db_(&db), tasks_(&tasks) {}

    // Every active series of the profile gets its instance on each date of
    // [from, min(to, from + 400 days)] on which it occurs. An invalid or reversed range
    // does nothing; a series with a malformed validity date occurs on no date. Between steps
    // the store lock is let go, so other threads' statements come in. With `stop`, a stop asked
    // for ends it after the current step; false then, true once the whole range is done.
    bool ensureRange(long long personId, const std::string& from, const std::string& to,
                     const std::atomic<bool>* stop = nullptr);

    // One step of ensureRange: the series with ids above afterSeriesId (0: from the first).
    // Returns the id to pass to the next step, or kDone.
    long long step(long long personId, const std::string& from, const std::string& to, long long afterSeriesId);

private:
    // The days of a call's range, or none for an invalid one.
    static std::vector<CalendarDay> rangeDays(const std::string& from, const std::string& to);
    long long stepOver(long long personId, const std::vector<CalendarDay>& days, long long afterSeriesId);

    Db* db_;
    TaskRepository* tasks_;
};
