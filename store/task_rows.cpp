/*
 * Turns result rows of the task tables into records and binds a series' fields as statement
 * parameters. Each reader takes its columns by position, so it must stay in step with its column
 * list in task_rows.h: kSeriesColumns for series, kInstanceColumns for instances and
 * kCheckItemColumns for check items. readInstances and readInstance step a statement that selected
 * the instance list and hand each row to rowToInstance. execWithId runs a write whose only
 * parameter is a row id.
 */
#include "store/task_rows.h"

#include "core/money.h"

// Positions 0-15 follow kSeriesColumns one for one, so reordering that list means reordering these
// reads.
TaskSeries TaskRepository::rowToSeries(Statement& st) {
    TaskSeries s;
    s.id = st.colInt(0);
    s.person_id = st.colInt(1);
    s.title = st.colText(2);
    s.notes = st.colText(3);
    s.category = st.colText(4);
    s.start_time = st.colText(5);
    s.duration_min = static_cast<std::int32_t>(st.colInt(6));
    s.recurrence = recurrenceFromWord(st.colText(7));
    s.weekday_mask = static_cast<std::uint8_t>(st.colInt(8));
    s.monthly_day = static_cast<std::int32_t>(st.colInt(9));
    // Flags are stored as integers, and any nonzero value reads true.
    s.active = st.colInt(10) != 0;
    s.valid_from = st.colText(11);
    s.valid_until = st.colText(12);
    s.reschedulable = st.colInt(13) != 0;
    s.planned_amount_minor = st.colInt(14);
    s.finance_category = st.colText(15);
    return s;
}

// Positions 0-20 follow kInstanceColumns: for example, status is read at 9, started_at at 17 and
// finance_category at 20.
TaskInstance TaskRepository::rowToInstance(Statement& st) {
    TaskInstance t;
    t.id = st.colInt(0);
    t.series_id = st.colInt(1);
    t.person_id = st.colInt(2);
    t.date = st.colText(3);
    t.title = st.colText(4);
    t.notes = st.colText(5);
    t.category = st.colText(6);
    t.start_time = st.colText(7);
    t.duration_min = static_cast<std::int32_t>(st.colInt(8));
    t.status = taskStatusFromWord(st.colText(9));
    t.notified = st.colInt(10) != 0;
    t.completed_at = st.colText(11);
    t.completed_via = st.colText(12);
    t.reschedulable = st.colInt(13) != 0;
    t.planned_amount_minor = st.colInt(14);
    t.actual_amount_minor = st.colInt(15);
    t.amount_adjusted = st.colInt(16) != 0;
    t.started_at = st.colText(17);
    t.postponed_to_date = st.colText(18);
    t.window_end_notified = st.colInt(19) != 0;
    t.finance_category = st.colText(20);
    return t;
}

CheckItem rowToCheckItem(Statement& st) {
    CheckItem c;
    c.id = st.colInt(0);
    c.series_id = st.colInt(1);
    // Here 0 means a series-level line, because kCheckItemColumns turns a NULL instance_id into 0.
    c.instance_id = st.colInt(2);
    c.title = st.colText(3);
    c.checked = st.colInt(4) != 0;
    c.sort_order = static_cast<std::int32_t>(st.colInt(5));
    return c;
}

// The amount check runs before any parameter is bound. Parameter n is series column n of
// kSeriesColumns, since only id is left out: person_id is column 1 and parameter 1,
// finance_category is column 15 and parameter 15.
void bindSeriesParams(Statement& st, const TaskSeries& s) {
    money::requireInRange(s.planned_amount_minor);
    st.bind(1, s.person_id);
    st.bind(2, s.title);
    st.bind(3, s.notes);
    st.bind(4, s.category);
    st.bind(5, s.start_time);
    st.bind(6, static_cast<long long>(s.duration_min));
    // Recurrence is stored as its word, which rowToSeries reads back through recurrenceFromWord.
    st.bind(7, std::string(recurrenceWord(s.recurrence)));
    st.bind(8, static_cast<long long>(s.weekday_mask));
    st.bind(9, static_cast<long long>(s.monthly_day));
    st.bind(10, s.active ? 1LL : 0LL);
    st.bind(11, s.valid_from);
    st.bind(12, s.valid_until);
    st.bind(13, s.reschedulable ? 1LL : 0LL);
    st.bind(14, s.planned_amount_minor);
    st.bind(15, s.finance_category);
}

std::vector<TaskInstance> readInstances(Statement& st) {
    std::vector<TaskInstance> rows;
    while (st.step()) rows.push_back(TaskRepository::rowToInstance(st));
    return rows;
}

std::optional<TaskInstance> readInstance(Statement& st) {
    // Only the first row is read, and any later rows are left unstepped.
    if (!st.step()) return std::nullopt;
    return TaskRepository::rowToInstance(st);
}

void execWithId(Db& db, const char* sql, long long id) {
    Statement st(db, sql);
    st.bind(1, id);
    st.exec();
}
