// What a day holds: the listings in display order, the status counts, and the
// scheduler's reminder and open-task queries. Read-only.

#include <algorithm>
#include <cstddef>
#include <optional>
#include <tuple>
#include <utility>
#include <cstdlib>
#include <string>

#include "core/date.h"
#include "store/db.h"
#include "store/sql_in_list.h"
#include "store/task_repository.h"
#include "store/task_rows.h"

namespace {

// 1440, the bound that keeps a reminder window inside one day.
constexpr int kMinutesPerDay = 24 * 60;

std::string selectInstances(const std::string& where) {
    // The where text is appended as given, so callers put their ORDER BY inside it.
    return std::string("SELECT ") + kInstanceColumns + " FROM task_instance WHERE " + where;
}

// The counter of each status, indexed by TaskStatus.
constexpr std::int32_t TaskStats::*kCounterOf[] = {&TaskStats::pending, &TaskStats::inProgress, &TaskStats::done,
                                                   &TaskStats::skipped, &TaskStats::postponed};

// Each row is a pair (status word, count). The status indexes kCounterOf, and the matching member
// of TaskStats gets the count. For example, rows ('done', 3) and ('pending', 2) add 3 to done and
// 2 to pending.
TaskStats countByStatus(Statement& st) {
    TaskStats stats;
    while (st.step()) {
        stats.*kCounterOf[static_cast<std::size_t>(taskStatusFromWord(st.colText(0)))] +=
            static_cast<std::int32_t>(st.colInt(1));
    }
    return stats;
}

// An instance's place in the day's display order: timed by start time, untimed last, ties by id.
struct DisplayPlace {
    // Because false sorts before true, timed entries come before untimed ones. Start times are
    // compared as text, which follows clock order for zero-padded HH:MM.
    bool untimed = true;
    std::string startTime;
    long long id = 0;

    bool operator<(const DisplayPlace& other) const {
        return std::tie(untimed, startTime, id) < std::tie(other.untimed, other.startTime, other.id);
    }
};

// One date being folded: each category with the place it is first met at, and the first
// instance with a planned amount.
struct DayFold {
    DayFigures figures;
    std::vector<std::pair<DisplayPlace, std::string>> categories;
    std::optional<DisplayPlace> money;

    // Orders the categories by the earliest place each was met and moves the figures out. The
    // caller starts a fresh fold before using the day again.
    DayFigures finish() {
        std::sort(categories.begin(), categories.end());
        for (auto& [place, category] : categories) figures.categories.push_back(std::move(category));
        return std::move(figures);
    }
};

// Turns "HH:MM" into minutes since midnight, so "09:45" gives 585. It relies on the caller having
// checked the format.
int minutesOfDay(const std::string& hhmm) {
    return std::atoi(hhmm.substr(0, 2).c_str()) * 60 + std::atoi(hhmm.substr(3, 2).c_str());
}

}  // namespace

TaskStats TaskRepository::statsForDate(long long personId, const std::string& date) const {
    // Only statuses present on the date produce rows.
    Statement st(*db_, "SELECT status, COUNT(*) FROM task_instance WHERE person_id=? AND date=? GROUP BY status");
    st.bind(1, personId);
    st.bind(2, date);
    return countByStatus(st);
}

TaskStats TaskRepository::statsForRange(long long personId, const std::string& from, const std::string& to) const {
    Statement st(
        *db_, "SELECT status, COUNT(*) FROM task_instance WHERE person_id=? AND date>=? AND date<=? GROUP BY status");
    st.bind(1, personId);
    st.bind(2, from);
    st.bind(3, to);
    return countByStatus(st);
}

std::vector<TaskInstance> TaskRepository::instancesForDate(long long personId, const std::string& date) const {
    Statement st(*db_, selectInstances(std::string("person_id=? AND date=? ORDER BY ") + kDisplayOrder));
    st.bind(1, personId);
    st.bind(2, date);
    return readInstances(st);
}

std::vector<TaskInstance> TaskRepository::instancesForRange(long long personId, const std::string& from,
                                                            const std::string& to) const {
    Statement st(
        *db_, selectInstances(std::string("person_id=? AND date>=? AND date<=? ORDER BY date ASC, ") + kDisplayOrder));
    st.bind(1, personId);
    st.bind(2, from);
    st.bind(3, to);
    return readInstances(st);
}

// ROW_NUMBER ranks each date's instances in display order, and only places up to perDay are kept.
// With perDay 3, a day of five tasks yields its first three; a perDay of 0 or less yields none.
std::vector<TaskInstance> TaskRepository::firstInstancesPerDay(long long personId, const std::string& from,
                                                               const std::string& to, int perDay) const {
    // Only the ids and the order's columns are ranked; whole rows are read for the few kept.
    Statement st(*db_, selectInstances(std::string("id IN (SELECT id FROM (SELECT id, ROW_NUMBER() OVER (PARTITION "
                                                   "BY date ORDER BY ") +
                                       kDisplayOrder +
                                       ") AS place FROM task_instance WHERE person_id=? AND date>=? AND date<=?) "
                                       "WHERE place<=?) ORDER BY date ASC, " + kDisplayOrder));
    st.bind(1, personId);
    st.bind(2, from);
    st.bind(3, to);
    st.bind(4, perDay);
    return readInstances(st);
}

std::vector<TaskRepository::DayCount> TaskRepository::dayCounts(long long personId, const std::string& from,
                                                                 const std::string& to) const {
    // status='done' gives 1 or 0, so the SUM counts the done instances. Dates without instances
    // produce no entry.
    Statement st(*db_,
                 "SELECT date, COUNT(*), SUM(status='done') FROM task_instance "
                 "WHERE person_id=? AND date>=? AND date<=? GROUP BY date ORDER BY date");
    st.bind(1, personId);
    st.bind(2, from);
    st.bind(3, to);
    std::vector<DayCount> counts;
    while (st.step()) counts.push_back({st.colText(0), int(st.colInt(1)), int(st.colInt(2))});
    return counts;
}

std::vector<DayFigures> TaskRepository::dayFigures(long long personId, const std::string& from,
                                                   const std::string& to) const {
    // The (person, date, status) index hands the rows over date by date; nothing is sorted.
    Statement st(*db_,
                 "SELECT date, status, category, start_time, id, planned_amount_minor, title FROM task_instance "
                 "WHERE person_id=? AND date>=? AND date<=? ORDER BY date");
    st.bind(1, personId);
    st.bind(2, from);
    st.bind(3, to);
    std::vector<DayFigures> days;
    std::optional<DayFold> day;
    while (st.step()) {
        std::string date = st.colText(0);
        // Rows come grouped by date. When the date changes, the finished day is pushed before a
        // fold for the new date begins.
        if (day && day->figures.date != date) days.push_back(day->finish());
        if (!day || day->figures.date != date) {
            day.emplace();
            day->figures.date = std::move(date);
        }
        DayFigures& figures = day->figures;
        ++figures.total;
        const TaskStatus status = taskStatusFromWord(st.colText(1));
        if (status == TaskStatus::done) ++figures.done;
        if (status == TaskStatus::in_progress) ++figures.inProgress;
        std::string startTime = st.colText(3);
        // An empty start_time marks the place as untimed, which puts it after every timed
        // instance.
        DisplayPlace place{startTime.empty(), std::move(startTime), st.colInt(4)};
        std::string category = st.colText(2);
        // A category's place is the earliest display place among its instances, whatever order the
        // rows arrive in. If "home" is met first at 14:00 with id 7 and later at 09:00 with id 3,
        // it ends up at 09:00.
        const auto met = std::find_if(day->categories.begin(), day->categories.end(),
                                      [&category](const auto& known) { return known.second == category; });
        if (met == day->categories.end()) {
            day->categories.emplace_back(place, std::move(category));
        } else if (place < met->first) {
            met->first = place;
        }
        const long long amount = st.colInt(5);
        // Keeps the earliest instance in display order with a nonzero planned amount, together
        // with its title and amount.
        if (amount != 0 && (!day->money || place < *day->money)) {
            figures.moneyTitle = st.colText(6);
            figures.moneyAmountMinor = amount;
            day->money = std::move(place);
        }
    }
    // The last day is pushed after the loop. A range with no rows gives an empty vector.
    if (day) days.push_back(day->finish());
    return days;
}

bool TaskRepository::rangeHoldsMoreThan(long long personId, const std::string& from, const std::string& to,
                                        int count) const {
    Statement st(*db_,
                 "SELECT COUNT(*) FROM (SELECT 1 FROM task_instance WHERE person_id=? AND date>=? AND date<=? LIMIT ?)");
    st.bind(1, personId);
    st.bind(2, from);
    st.bind(3, to);
    // Counting stops after count+1 rows, which is enough to decide the answer. For count 50, at
    // most 51 rows are read, and 51 > 50 is true. The widening keeps count+1 from overflowing int.
    st.bind(4, static_cast<long long>(count) + 1);
    return st.step() && st.colInt(0) > count;
}

std::vector<TaskInstance> TaskRepository::instancesForPersons(const std::vector<long long>& personIds,
                                                              const std::string& from, const std::string& to) const {
    // With no persons, no statement is prepared.
    if (personIds.empty()) return {};
    Statement st(*db_, selectInstances("person_id IN (" + sqlPlaceholders(personIds.size()) +
                                       ") AND date>=? AND date<=? ORDER BY date ASC, " + kDisplayOrder));
    // bindIds returns the first parameter index after the ids, which is where the dates go.
    int next = bindIds(st, 1, personIds);
    st.bind(next, from);
    st.bind(next + 1, to);
    return readInstances(st);
}

std::vector<TaskInstance> TaskRepository::dueForReminder(long long personId, const std::string& date,
                                                         const std::string& nowHHMM, int leadMinutes) const {
    // An invalid clock time or a negative lead gives no reminders.
    if (!date::validHHMM(nowHHMM) || leadMinutes < 0) return {};
    const int now = minutesOfDay(nowHHMM);
    // A window that runs past midnight would need tomorrow's rows too; it holds nothing.
    if (leadMinutes >= kMinutesPerDay - now) return {};
    const int end = now + leadMinutes;
    Statement st(*db_, selectInstances("person_id=? AND date=? AND status='pending' AND notified=0 AND "
                                       "start_time<>'' AND start_time>=? AND start_time<=? ORDER BY start_time, id"));
    st.bind(1, personId);
    st.bind(2, date);
    // Both bounds are formatted back to HH:MM and compared as text, inclusive at both ends. At
    // 09:00 with a lead of 30, start times from 09:00 through 09:30 match.
    st.bind(3, date::formatHHMM(now / 60, now % 60));
    st.bind(4, date::formatHHMM(end / 60, end % 60));
    return readInstances(st);
}

std::vector<TaskInstance> TaskRepository::todayTimedOpen(long long personId, const std::string& date) const {
    // Open means pending or in progress. Untimed instances are left out.
    Statement st(*db_, selectInstances("person_id=? AND date=? AND status IN ('pending','in_progress') AND "
                                       "start_time<>'' ORDER BY start_time, id"));
    st.bind(1, personId);
    st.bind(2, date);
    return readInstances(st);
}
