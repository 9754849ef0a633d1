#pragma once
// The task tables: series, their dated instances, checklists, the day listings and
// counts, and the scheduler's reminder queries.
//
// One object over the shared connection, with no state of its own; any thread may call
// it. Every operation holds the store lock, and one of several statements runs in one
// transaction, so another thread never sees (or interleaves with) half of it.

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "store/task_records.h"
#include "store/task_time_totals.h"

class Db;
class Statement;

// One series and the dates, ascending, on which it must have an instance.
struct SeriesDates {
    TaskSeries series;
    std::vector<std::string> dates;
};

class TaskRepository {
public:
    explicit TaskRepository(Db& db) : db_(&db) {}

    // The connection, for callers that group several task operations into one transaction.
    Db& db() const { return *db_; }

    // Row readers over the series and instance column lists (task_rows.h).
    static TaskSeries rowToSeries(Statement& st);
    static TaskInstance rowToInstance(Statement& st);

    // --- Series ------------------------------------------------------------------------
    long long createSeries(const TaskSeries& series);  // the record's id is not used
    std::optional<TaskSeries> series(long long id) const;
    void updateSeries(const TaskSeries& series);  // every data column; instances untouched
    void deleteSeries(long long id);              // its instances and check items go too
    // The profile's active series by start time, untimed first.
    std::vector<TaskSeries> activeSeries(long long personId) const;
    // At most `limit` of the profile's active series with ids above afterId, by id.
    std::vector<TaskSeries> activeSeriesAfter(long long personId, long long afterId, int limit) const;
    // The series' instance on the date, made when missing; an instance without check items
    // gets the series' lines. 0 when there is none.
    long long insertInstanceIfMissing(const TaskSeries& series, const std::string& date);
    // insertInstanceIfMissing for every series and date of the plan, in plan order, in one
    // transaction of two set-based statements; the copied fields come from each series' stored row.
    // Neither makes an instance on a date whose occurrence was deleted (deleteInstance).
    void ensureInstances(const std::vector<SeriesDates>& plan);
    // Rewrites the series, then the copied fields and checklists of its pending, not yet
    // reminded instances dated today or later.
    void applySeriesEditsToFuture(const TaskSeries& series);
    // Untouched: pending, neither notice sent, dated firstDate or later. The sum over the
    // list (an id given twice counts twice).
    int untouchedFutureCount(const std::vector<long long>& seriesIds, const std::string& firstDate) const;
    // The number really deleted.
    int deleteUntouchedFutureInstances(long long seriesId, const std::string& firstDate);
    int seriesInstanceCount(long long seriesId) const;

    // --- One instance ------------------------------------------------------------------
    std::optional<TaskInstance> instance(long long id) const;
    // Title, notes, category, start time, duration, reschedulable, planned amount and money
    // category of the record's row.
    void updateInstanceFields(const TaskInstance& instance);
    // Its series' date is kept as deleted, so no materialisation makes it again (a postponed
    // copy onto the date still may be made).
    void deleteInstance(long long id);
    void startInstance(long long id, const std::string& startedAt);
    void completeInstance(long long id, long long actualMinor, bool adjusted, const std::string& via,
                          const std::string& at);
    void setSkipped(long long id);
    void setPostponed(long long id, const std::string& toDate);
    void resetToPending(long long id);  // keeps notified, so an undone task is not reminded again
    // A pending copy on the date, with the source's check items when the target has none;
    // the id of the series' instance on the date (the copy or the one already there), 0 when
    // id names no instance.
    long long copyInstanceToDate(long long id, const std::string& date);
    // setPostponed and copyInstanceToDate in one transaction; the copy's id.
    long long postponeInstance(long long id, const std::string& toDate);
    void markNotified(const std::vector<long long>& ids);
    void markWindowEndNotified(const std::vector<long long>& ids);
    // The profile's in-progress instance with the latest start stamp (ties: the highest id).
    std::optional<TaskInstance> runningInstance(long long personId) const;

    // --- Checklists ----------------------------------------------------------------------
    // Appends an unchecked line: instanceId 0 = the series-level list.
    long long addCheckItem(long long seriesId, long long instanceId, const std::string& title);
    void updateCheckItem(long long id, const std::string& title);
    void setCheckItemChecked(long long id, bool checked);
    void deleteCheckItem(long long id);
    // (checked, all) of the instance's list.
    std::pair<int, int> checkProgress(long long instanceId) const;
    // Appends the series-level lines, unchecked, whatever the instance's list holds.
    void copyChecklistToInstance(long long seriesId, long long instanceId);
    std::vector<CheckItem> checkItemsForSeries(long long seriesId) const;
    std::vector<CheckItem> checkItemsForInstance(long long instanceId) const;

    // --- Listings and counts (display order: timed by start time, untimed last, ties by id)
    TaskStats statsForDate(long long personId, const std::string& date) const;
    TaskStats statsForRange(long long personId, const std::string& from, const std::string& to) const;
    std::vector<TaskInstance> instancesForDate(long long personId, const std::string& date) const;
    std::vector<TaskInstance> instancesForRange(long long personId, const std::string& from,
                                                const std::string& to) const;
    // The dates of [from, to] that have instances, ascending, each folded (DayFigures): one
    // pass over a few columns of the range, without sorting it, for ranges of many thousands.
    std::vector<DayFigures> dayFigures(long long personId, const std::string& from, const std::string& to) const;
    // The first `perDay` instances of each date of [from, to] in display order (ascending by
    // date), whatever a day holds: what a column of cards can show.
    std::vector<TaskInstance> firstInstancesPerDay(long long personId, const std::string& from,
                                                   const std::string& to, int perDay) const;
    // Each date of [from, to] that has instances, with its count and how many are done.
    struct DayCount {
        std::string date;
        int total = 0;
        int done = 0;
    };
    std::vector<DayCount> dayCounts(long long personId, const std::string& from, const std::string& to) const;
    // Whether the range holds more than `count` instances; reads at most count + 1 index entries.
    bool rangeHoldsMoreThan(long long personId, const std::string& from, const std::string& to, int count) const;
    std::vector<TaskInstance> instancesForPersons(const std::vector<long long>& personIds, const std::string& from,
                                                  const std::string& to) const;

    // --- The time screen: a period of several profiles, from..to inclusive -----------------
    // The instances summed by date, profile, category and status, ordered by those four.
    std::vector<TaskTimeTotals> timeTotals(const std::vector<long long>& personIds, const std::string& from,
                                           const std::string& to) const;
    // The instances that differ notably from their plan, in list order (by date, then display
    // order): skipped, postponed and in progress ones, and done ones with a positive plan and a
    // start stamp whose actual minutes differ from the plan by at least max(15, plan / 4).
    std::vector<TaskInstance> notableInstances(const std::vector<long long>& personIds, const std::string& from,
                                               const std::string& to) const;

    // --- Scheduler queries -----------------------------------------------------------------
    // Pending, not reminded, timed instances of the date starting from now to now + lead,
    // both included. Empty for a now that is not HH:MM, a negative lead or a window that
    // passes midnight.
    std::vector<TaskInstance> dueForReminder(long long personId, const std::string& date, const std::string& nowHHMM,
                                             int leadMinutes) const;
    // Pending and in-progress timed instances of the date, by start time.
    std::vector<TaskInstance> todayTimedOpen(long long personId, const std::string& date) const;

private:
    Db* db_;
};
