// The time screen's reads: a period's instances summed per date, profile, category and status,
// and the few instances that its deviations list and running-task card show one by one.

#include <string>

#include "store/db.h"
#include "store/sql_in_list.h"
#include "store/task_repository.h"
#include "store/task_rows.h"

namespace {

// Binds the profiles and the range of a "person_id IN (…) AND date>=? AND date<=?" condition.
void bindPeriod(Statement& st, const std::vector<long long>& personIds, const std::string& from,
                const std::string& to) {
    // bindIds starts at parameter 1 and returns the next free number. With three profiles, the ids
    // take 1-3 and from and to take 4 and 5, the order periodCondition writes its placeholders in.
    const int next = bindIds(st, 1, personIds);
    st.bind(next, from);
    st.bind(next + 1, to);
}

// Both helpers must get the same profile count, or the placeholders and the bound values no longer
// line up.
std::string periodCondition(std::size_t personCount) {
    return "person_id IN (" + sqlPlaceholders(personCount) + ") AND date>=? AND date<=?";
}

}  // namespace

std::vector<TaskTimeTotals> TaskRepository::timeTotals(const std::vector<long long>& personIds,
                                                       const std::string& from, const std::string& to) const {
    // An empty profile list would leave nothing inside IN (…), so the method returns no totals
    // without running a query.
    if (personIds.empty()) return {};
    // Grouping by status makes each group either all done or not done at all. For a group that is
    // not done, the CASE has no ELSE, so SUM sees only NULLs and yields NULL.
    Statement st(*db_,
                 "SELECT date, person_id, category, status, COUNT(*), SUM(duration_min), "
                 "SUM(CASE WHEN status='done' THEN done_minutes(started_at, completed_at, duration_min) END) "
                 "FROM task_instance WHERE " + periodCondition(personIds.size()) +
                 " GROUP BY date, person_id, category, status ORDER BY date, person_id, category, status");
    bindPeriod(st, personIds, from, to);
    std::vector<TaskTimeTotals> rows;
    while (st.step()) {
        TaskTimeTotals row;
        row.date = st.colText(0);
        row.person_id = st.colInt(1);
        row.category = st.colText(2);
        row.status = taskStatusFromWord(st.colText(3));
        row.count = static_cast<int>(st.colInt(4));
        row.planned_min = static_cast<int>(st.colInt(5));
        row.actual_min = static_cast<int>(st.colInt(6));
        rows.push_back(std::move(row));
    }
    return rows;
}

std::vector<TaskInstance> TaskRepository::notableInstances(const std::vector<long long>& personIds,
                                                           const std::string& from, const std::string& to) const {
    if (personIds.empty()) return {};
    // A done instance is listed when its actual minutes differ from its planned ones by at least
    // MAX(15, duration_min/4), using integer division. Planned 120: the threshold is 30, so 95
    // minutes is not listed and 85 is. Planned 40: 40/4 is 10, so the threshold is 15. Done rows
    // with no started_at are never listed.
    Statement st(*db_, std::string("SELECT ") + kInstanceColumns + " FROM task_instance WHERE " +
                           periodCondition(personIds.size()) +
                           " AND (status IN ('skipped','postponed','in_progress') OR (status='done' AND "
                           "duration_min>0 AND started_at<>'' AND "
                           "ABS(done_minutes(started_at, completed_at, duration_min)-duration_min) >= "
                           "MAX(15, duration_min/4))) ORDER BY date ASC, " + kDisplayOrder);
    bindPeriod(st, personIds, from, to);
    return readInstances(st);
}
