// The series half of TaskRepository: series rows, materialising their instances, and the
// operations on a series' instances as a whole.

#include <nlohmann/json.hpp>
#include <string>

#include "core/date.h"
#include "store/db.h"
#include "store/returning_id.h"
#include "store/task_repository.h"
#include "store/task_rows.h"

namespace {

// Instances nobody has acted on yet, dated from the bound date on (parameter after the series).
constexpr const char* kUntouchedFilter =
    "series_id=? AND status='pending' AND notified=0 AND window_end_notified=0 AND date>=?";
// The instances a series edit rewrites: as untouched, but whatever the end-of-window notice.
constexpr const char* kEditableFilter = "series_id=? AND status='pending' AND notified=0 AND date>=?";

// The rule every insert of the materializer goes through: a (series, date) pair whose occurrence
// the user deleted is never made again (deleteInstance records it). A copy postponed onto that
// date is another road and is made all the same. One probe of the table's key per pair.
std::string notDeletedDate(const char* seriesId, const char* date) {
    return std::string("NOT EXISTS(SELECT 1 FROM task_deleted_date g WHERE g.series_id=") + seriesId +
           " AND g.date=" + date + ")";
}

// The statements of insertInstanceIfMissing, a fixed few per series whatever the number of
// dates (the dates travel as one JSON array), prepared once for a whole batch.
class InstanceEnsurer {
public:
    explicit InstanceEnsurer(Db& db)
        : hasLines_(db, "SELECT EXISTS(SELECT 1 FROM task_checkitem WHERE series_id=?1 AND instance_id IS NULL)"),
          // Whether a date lacks its instance, or (?3: the series has lines) an instance lacks
          // every line: the common case of a range already made ends here.
          anythingToDo_(db,
                        "SELECT EXISTS(SELECT 1 FROM json_each(?2) d WHERE NOT EXISTS("
                        "SELECT 1 FROM task_instance i WHERE i.series_id=?1 AND i.date=d.value AND "
                        "(?3=0 OR EXISTS(SELECT 1 FROM task_checkitem x WHERE x.instance_id=i.id))))"),
          insertMissing_(
              db,
              "INSERT OR IGNORE INTO task_instance(series_id, person_id, date, title, notes, category, "
              "start_time, duration_min, reschedulable, planned_amount_minor, finance_category) "
              "SELECT ?1, ?2, d.value, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10 FROM json_each(?11) d WHERE " +
                  notDeletedDate("?1", "d.value") + " ORDER BY d.key"),
          // An instance of those dates with no lines at all gets the series' lines; one with
          // lines of its own keeps them and gets none. The lines are read once, not per instance.
          fillChecklists_(db,
                          "WITH lines AS MATERIALIZED (SELECT id, title, sort_order FROM task_checkitem "
                          "WHERE series_id=?1 AND instance_id IS NULL) "
                          "INSERT INTO task_checkitem(series_id, instance_id, title, checked, sort_order) "
                          "SELECT ?1, i.id, l.title, 0, l.sort_order FROM task_instance i, lines l "
                          "WHERE i.series_id=?1 AND i.date IN (SELECT value FROM json_each(?2)) "
                          "AND NOT EXISTS(SELECT 1 FROM task_checkitem x WHERE x.instance_id=i.id) "
                          "ORDER BY i.date, l.sort_order, l.id") {}

    void ensure(const TaskSeries& series, const std::vector<std::string>& dates) {
        if (dates.empty()) return;
        const std::string dateList = nlohmann::json(dates).dump();
        hasLines_.bind(1, series.id);
        const bool seriesHasLines = stepFlag(hasLines_);
        anythingToDo_.bind(1, series.id);
        anythingToDo_.bind(2, dateList);
        anythingToDo_.bind(3, seriesHasLines ? 1LL : 0LL);
        if (!stepFlag(anythingToDo_)) return;

        insertMissing_.bind(1, series.id);
        insertMissing_.bind(2, series.person_id);
        bindCopiedFields(insertMissing_, 3, series);
        insertMissing_.bind(11, dateList);
        insertMissing_.exec();
        insertMissing_.reset();
        if (!seriesHasLines) return;

        fillChecklists_.bind(1, series.id);
        fillChecklists_.bind(2, dateList);
        fillChecklists_.exec();
        fillChecklists_.reset();
    }

private:
    // The answer of a bound SELECT EXISTS(…), leaving the statement ready for new bindings.
    static bool stepFlag(Statement& st) {
        const bool result = st.step() && st.colInt(0) != 0;
        st.reset();
        return result;
    }

    Statement hasLines_;
    Statement anythingToDo_;
    Statement insertMissing_;
    Statement fillChecklists_;
};

// The (series, date) pairs of a plan (?1: [[series id, [dates…]], …]), keyed in plan order.
constexpr const char* kPlanPairs =
    "WITH plan(k0, k1, series_id, date) AS (SELECT p.key, d.key, p.value->>0, d.value "
    "FROM json_each(?1) p, json_each(p.value, '$[1]') d) ";

// Every missing instance of a plan not deleted by the user, its copied fields from the series'
// stored row. A pair already made costs one index probe and no attempted insert; the series is
// named by s.id, read once per series, not by the plan's JSON, read again for every date.
std::string insertMissingInstancesSql() {
    return std::string(kPlanPairs) +
           "INSERT OR IGNORE INTO task_instance(series_id, person_id, date, title, notes, category, start_time, "
           "duration_min, reschedulable, planned_amount_minor, finance_category) "
           "SELECT s.id, s.person_id, plan.date, s.title, s.notes, s.category, s.start_time, s.duration_min, "
           "s.reschedulable, s.planned_amount_minor, s.finance_category "
           "FROM plan JOIN task_series s ON s.id=plan.series_id "
           "WHERE NOT EXISTS(SELECT 1 FROM task_instance i WHERE i.series_id=s.id AND i.date=plan.date) AND " +
           notDeletedDate("s.id", "plan.date") + " ORDER BY plan.k0, plan.k1";
}

// An instance of the plan with no lines at all gets its series' lines; one with lines of its own
// keeps them and gets none. A series without lines of its own costs one index probe a date.
constexpr const char* kFillPlanChecklists =
    "INSERT INTO task_checkitem(series_id, instance_id, title, checked, sort_order) "
    "SELECT i.series_id, i.id, l.title, 0, l.sort_order FROM plan "
    "JOIN task_instance i ON i.series_id=plan.series_id AND i.date=plan.date "
    "JOIN task_checkitem l ON l.series_id=plan.series_id AND l.instance_id IS NULL "
    "WHERE NOT EXISTS(SELECT 1 FROM task_checkitem x WHERE x.instance_id=i.id) "
    "ORDER BY plan.k0, plan.k1, l.sort_order, l.id";

}  // namespace

long long TaskRepository::createSeries(const TaskSeries& series) {
    Statement st(*db_,
                 "INSERT INTO task_series(person_id, title, notes, category, start_time, duration_min, recurrence, "
                 "weekday_mask, monthly_day, active, valid_from, valid_until, reschedulable, planned_amount_minor, "
                 "finance_category) VALUES(?,?,?,?,?,?,?,?,?,?,?,?,?,?,?) RETURNING id");
    bindSeriesParams(st, series);
    return stepReturningId(st);
}

std::optional<TaskSeries> TaskRepository::series(long long id) const {
    Statement st(*db_, std::string("SELECT ") + kSeriesColumns + " FROM task_series WHERE id=?");
    st.bind(1, id);
    if (!st.step()) return std::nullopt;
    return rowToSeries(st);
}

void TaskRepository::updateSeries(const TaskSeries& series) {
    Statement st(*db_,
                 "UPDATE task_series SET person_id=?, title=?, notes=?, category=?, start_time=?, duration_min=?, "
                 "recurrence=?, weekday_mask=?, monthly_day=?, active=?, valid_from=?, valid_until=?, "
                 "reschedulable=?, planned_amount_minor=?, finance_category=? WHERE id=?");
    bindSeriesParams(st, series);
    st.bind(16, series.id);
    st.exec();
}

void TaskRepository::deleteSeries(long long id) {
    execWithId(*db_, "DELETE FROM task_series WHERE id=?", id);
}

std::vector<TaskSeries> TaskRepository::activeSeries(long long personId) const {
    Statement st(*db_, std::string("SELECT ") + kSeriesColumns +
                           " FROM task_series WHERE person_id=? AND active=1 ORDER BY start_time, id");
    st.bind(1, personId);
    std::vector<TaskSeries> rows;
    while (st.step()) rows.push_back(rowToSeries(st));
    return rows;
}

std::vector<TaskSeries> TaskRepository::activeSeriesAfter(long long personId, long long afterId, int limit) const {
    Statement st(*db_, std::string("SELECT ") + kSeriesColumns +
                           " FROM task_series WHERE person_id=? AND active=1 AND id>? ORDER BY id LIMIT ?");
    st.bind(1, personId);
    st.bind(2, afterId);
    st.bind(3, static_cast<long long>(limit));
    std::vector<TaskSeries> rows;
    while (st.step()) rows.push_back(rowToSeries(st));
    return rows;
}

long long TaskRepository::insertInstanceIfMissing(const TaskSeries& series, const std::string& date) {
    Transaction tx(*db_);
    long long id = 0;
    {
        InstanceEnsurer(*db_).ensure(series, {date});
        Statement find(*db_, "SELECT id FROM task_instance WHERE series_id=? AND date=?");
        find.bind(1, series.id);
        find.bind(2, date);
        if (find.step()) id = find.colInt(0);
    }
    tx.commit();
    return id;
}

void TaskRepository::ensureInstances(const std::vector<SeriesDates>& plan) {
    if (plan.empty()) return;
    // The whole plan travels as one JSON array of [series id, [dates…]], so two statements make
    // every missing instance and fill every new instance's checklist, whatever the plan's size.
    nlohmann::json rows = nlohmann::json::array();
    for (const SeriesDates& entry : plan) {
        if (!entry.dates.empty()) rows.push_back({entry.series.id, entry.dates});
    }
    if (rows.empty()) return;
    const std::string planJson = rows.dump();
    Transaction tx(*db_);
    {
        Statement insertMissing(*db_, insertMissingInstancesSql());
        insertMissing.bind(1, planJson);
        insertMissing.exec();
    }
    {
        Statement fillChecklists(*db_, std::string(kPlanPairs) + kFillPlanChecklists);
        fillChecklists.bind(1, planJson);
        fillChecklists.exec();
    }
    tx.commit();
}

void TaskRepository::applySeriesEditsToFuture(const TaskSeries& series) {
    const std::string today = date::today();
    Transaction tx(*db_);
    updateSeries(series);
    std::vector<long long> ids;
    {
        Statement select(*db_, std::string("SELECT id FROM task_instance WHERE ") + kEditableFilter + " ORDER BY id");
        select.bind(1, series.id);
        select.bind(2, today);
        while (select.step()) ids.push_back(select.colInt(0));
    }
    {
        Statement update(*db_,
                         std::string("UPDATE task_instance SET ") + kCopiedFieldsSet + " WHERE " + kEditableFilter);
        int next = bindCopiedFields(update, 1, series);
        update.bind(next, series.id);
        update.bind(next + 1, today);
        update.exec();
    }
    {
        Statement clear(*db_, std::string("DELETE FROM task_checkitem WHERE instance_id IN "
                                          "(SELECT id FROM task_instance WHERE ") +
                                  kEditableFilter + ")");
        clear.bind(1, series.id);
        clear.bind(2, today);
        clear.exec();
    }
    {
        Statement copy(*db_, kCopyChecklistSql);
        for (long long id : ids) {
            copy.reset();
            copy.bind(1, id);
            copy.bind(2, series.id);
            copy.exec();
        }
    }
    tx.commit();
}

int TaskRepository::untouchedFutureCount(const std::vector<long long>& seriesIds, const std::string& firstDate) const {
    if (seriesIds.empty()) return 0;
    Statement st(*db_, std::string("SELECT COUNT(*) FROM task_instance WHERE ") + kUntouchedFilter);
    int total = 0;
    for (long long id : seriesIds) {
        st.reset();
        st.bind(1, id);
        st.bind(2, firstDate);
        if (st.step()) total += static_cast<int>(st.colInt(0));
    }
    return total;
}

int TaskRepository::deleteUntouchedFutureInstances(long long seriesId, const std::string& firstDate) {
    // One statement with the filter inside it: an instance another thread has just started
    // or completed no longer matches and stays.
    Statement st(*db_, std::string("DELETE FROM task_instance WHERE ") + kUntouchedFilter + " RETURNING id");
    st.bind(1, seriesId);
    st.bind(2, firstDate);
    int deleted = 0;
    while (st.step()) ++deleted;
    return deleted;
}

int TaskRepository::seriesInstanceCount(long long seriesId) const {
    Statement st(*db_, "SELECT COUNT(*) FROM task_instance WHERE series_id=?");
    st.bind(1, seriesId);
    return st.step() ? static_cast<int>(st.colInt(0)) : 0;
}
