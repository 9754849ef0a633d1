// What a day holds: the listings in display order, the status counts, and the
// scheduler's reminder and open-task queries. Read-only.

#include <cstddef>
#include <cstdlib>
#include <string>

#include "core/date.h"
#include "store/db.h"
#include "store/sql_in_list.h"
#include "store/task_repository.h"
#include "store/task_rows.h"

namespace {

constexpr int kMinutesPerDay = 24 * 60;

std::string selectInstances(const std::string& where) {
    return std::string("SELECT ") + kInstanceColumns + " FROM task_instance WHERE " + where;
}

// The counter of each status, indexed by TaskStatus.
constexpr std::int32_t TaskStats::*kCounterOf[] = {&TaskStats::pending, &TaskStats::inProgress, &TaskStats::done,
                                                   &TaskStats::skipped, &TaskStats::postponed};

TaskStats countByStatus(Statement& st) {
    TaskStats stats;
    while (st.step()) {
        stats.*kCounterOf[static_cast<std::size_t>(taskStatusFromWord(st.colText(0)))] +=
            static_cast<std::int32_t>(st.colInt(1));
    }
    return stats;
}

int minutesOfDay(const std::string& hhmm) {
    return std::atoi(hhmm.substr(0, 2).c_str()) * 60 + std::atoi(hhmm.substr(3, 2).c_str());
}

}  // namespace

TaskStats TaskRepository::statsForDate(long long personId, const std::string& date) const {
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

std::vector<TaskInstance> TaskRepository::instancesForPersons(const std::vector<long long>& personIds,
                                                              const std::string& from, const std::string& to) const {
    if (personIds.empty()) return {};
    Statement st(*db_, selectInstances("person_id IN (" + sqlPlaceholders(personIds.size()) +
                                       ") AND date>=? AND date<=? ORDER BY date ASC, " + kDisplayOrder));
    int next = bindIds(st, 1, personIds);
    st.bind(next, from);
    st.bind(next + 1, to);
    return readInstances(st);
}

std::vector<TaskInstance> TaskRepository::dueForReminder(long long personId, const std::string& date,
                                                         const std::string& nowHHMM, int leadMinutes) const {
    if (!date::validHHMM(nowHHMM) || leadMinutes < 0) return {};
    const int now = minutesOfDay(nowHHMM);
    // A window that runs past midnight would need tomorrow's rows too; it holds nothing.
    if (leadMinutes >= kMinutesPerDay - now) return {};
    const int end = now + leadMinutes;
    Statement st(*db_, selectInstances("person_id=? AND date=? AND status='pending' AND notified=0 AND "
                                       "start_time<>'' AND start_time>=? AND start_time<=? ORDER BY start_time, id"));
    st.bind(1, personId);
    st.bind(2, date);
    st.bind(3, date::formatHHMM(now / 60, now % 60));
    st.bind(4, date::formatHHMM(end / 60, end % 60));
    return readInstances(st);
}

std::vector<TaskInstance> TaskRepository::todayTimedOpen(long long personId, const std::string& date) const {
    Statement st(*db_, selectInstances("person_id=? AND date=? AND status IN ('pending','in_progress') AND "
                                       "start_time<>'' ORDER BY start_time, id"));
    st.bind(1, personId);
    st.bind(2, date);
    return readInstances(st);
}
