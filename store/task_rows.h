#pragma once
// What every task query shares: the three column lists the readers expect, the check-item
// reader and the series binder. Private to the TaskRepository sources.

#include <optional>
#include <vector>

#include "store/db.h"
#include "store/task_records.h"
#include "store/task_repository.h"

// Read by TaskRepository::rowToSeries; `active` comes before the validity dates.
inline constexpr const char* kSeriesColumns =
    "id, person_id, title, notes, category, start_time, duration_min, recurrence, weekday_mask, monthly_day, "
    "active, valid_from, valid_until, reschedulable, planned_amount_minor, finance_category";

// Read by TaskRepository::rowToInstance.
inline constexpr const char* kInstanceColumns =
    "id, series_id, person_id, date, title, notes, category, start_time, duration_min, status, notified, "
    "completed_at, completed_via, reschedulable, planned_amount_minor, actual_amount_minor, amount_adjusted, "
    "started_at, postponed_to_date, window_end_notified, finance_category";

// The display order of a day's instances: timed ones by start time, then the untimed ones in
// the order they were made.
inline constexpr const char* kDisplayOrder = "(start_time='') ASC, start_time ASC, id ASC";

// Read by rowToCheckItem; a series-level line's NULL instance arrives as 0.
inline constexpr const char* kCheckItemColumns = "id, series_id, IFNULL(instance_id,0), title, checked, sort_order";

CheckItem rowToCheckItem(Statement& st);

// Parameters 1-15 of an insert or update whose columns are person_id, title, notes,
// category, start_time, duration_min, recurrence, weekday_mask, monthly_day, active,
// valid_from, valid_until, reschedulable, planned_amount_minor, finance_category.
void bindSeriesParams(Statement& st, const TaskSeries& series);

// The eight fields an instance copies from its series, in this order; a series and an
// instance bind them alike. Returns the next free parameter number.
inline constexpr const char* kCopiedFieldsSet =
    "title=?, notes=?, category=?, start_time=?, duration_min=?, reschedulable=?, planned_amount_minor=?, "
    "finance_category=?";

template <typename Row>
int bindCopiedFields(Statement& st, int first, const Row& row) {
    st.bind(first++, row.title);
    st.bind(first++, row.notes);
    st.bind(first++, row.category);
    st.bind(first++, row.start_time);
    st.bind(first++, static_cast<long long>(row.duration_min));
    st.bind(first++, row.reschedulable ? 1LL : 0LL);
    st.bind(first++, row.planned_amount_minor);
    st.bind(first++, row.finance_category);
    return first;
}

// Appends a series' series-level lines, unchecked and in display order, to an instance.
// Parameters: 1 the instance, 2 the series.
inline constexpr const char* kCopyChecklistSql =
    "INSERT INTO task_checkitem(series_id, instance_id, title, checked, sort_order) "
    "SELECT series_id, ?, title, 0, sort_order FROM task_checkitem "
    "WHERE series_id=? AND instance_id IS NULL ORDER BY sort_order, id";

// Runs a one-parameter write whose parameter is a row id.
void execWithId(Db& db, const char* sql, long long id);

// Every remaining row of a statement that selected the instance column list.
std::vector<TaskInstance> readInstances(Statement& st);
// The first row, if any.
std::optional<TaskInstance> readInstance(Statement& st);
