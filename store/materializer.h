#pragma once
// Expands a profile's active series into the dated instances of a range of days.
//
// It only ever adds what is missing, so any caller may run it over the same days as often
// as it likes: the GUI for the days it shows, the scheduler once a day for every profile,
// the template service after applying a template.

#include <string>

class Db;
class TaskRepository;

class Materializer {
public:
    // At most this many days after `from` are covered by one call (401 dates in all).
    static constexpr int kMaxDaysAfterFrom = 400;

    Materializer(Db& db, TaskRepository& tasks) : db_(&db), tasks_(&tasks) {}

    // Every active series of the profile gets its instance on each date of
    // [from, min(to, from + 400 days)] on which it occurs. An invalid or reversed range
    // does nothing; a series with a malformed validity date occurs on no date.
    void ensureRange(long long personId, const std::string& from, const std::string& to);

private:
    Db* db_;
    TaskRepository* tasks_;
};
