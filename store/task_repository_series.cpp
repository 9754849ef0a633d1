// The series half of TaskRepository: series rows, materialising their instances, and the
// operations on a series' instances as a whole.

#include <algorithm>
#include <string>
#include <unordered_map>

#include "core/date.h"
#include "store/db.h"
#include "store/task_repository.h"
#include "store/task_rows.h"

namespace {

// Instances nobody has acted on yet, dated from the bound date on (parameter after the series).
constexpr const char* kUntouchedFilter =
    "series_id=? AND status='pending' AND notified=0 AND window_end_notified=0 AND date>=?";
// The instances a series edit rewrites: as untouched, but whatever the end-of-window notice.
constexpr const char* kEditableFilter = "series_id=? AND status='pending' AND notified=0 AND date>=?";

// Runs an INSERT … RETURNING id and leaves the statement reset for the next row.
long long insertReturningId(Statement& st) {
    st.reset();
    if (!st.step()) throw SqlError("insert returned no id");
    long long id = st.colInt(0);
    st.reset();
    return id;
}

// The statements of insertInstanceIfMissing, prepared once for a whole batch. The caller
// holds a transaction (and with it the store lock), so what the first read finds stays
// true until the inserts are done.
class InstanceEnsurer {
public:
    explicit InstanceEnsurer(Db& db)
        : existing_(db,
                    "SELECT i.date, i.id, EXISTS(SELECT 1 FROM task_checkitem c WHERE c.instance_id=i.id) "
                    "FROM task_instance i WHERE i.series_id=? AND i.date>=? AND i.date<=?"),
          hasLines_(db, "SELECT EXISTS(SELECT 1 FROM task_checkitem WHERE series_id=? AND instance_id IS NULL)"),
          insert_(db,
                  "INSERT INTO task_instance(series_id, person_id, date, title, notes, category, start_time, "
                  "duration_min, reschedulable, planned_amount_minor, finance_category) "
                  "VALUES(?,?,?,?,?,?,?,?,?,?,?) RETURNING id"),
          copyLines_(db, kCopyChecklistSql) {}

    // The series' instance ids on the dates, in the order of the dates.
    std::vector<long long> ensure(const TaskSeries& series, const std::vector<std::string>& dates) {
        std::vector<long long> ids;
        if (dates.empty()) return ids;
        ids.reserve(dates.size());
        auto rows = existingRows(series.id, dates);
        const bool seriesHasLines = hasLines(series.id);

        insert_.bind(1, series.id);
        insert_.bind(2, series.person_id);
        bindCopiedFields(insert_, 4, series);
        for (const std::string& date : dates) {
            auto it = rows.find(date);
            if (it == rows.end()) {
                insert_.bind(3, date);
                it = rows.emplace(date, Row{insertReturningId(insert_), false}).first;
            }
            if (!it->second.hasItems && seriesHasLines) {
                copyLines_.reset();
                copyLines_.bind(1, it->second.id);
                copyLines_.bind(2, series.id);
                copyLines_.exec();
                it->second.hasItems = true;
            }
            ids.push_back(it->second.id);
        }
        return ids;
    }

private:
    struct Row {
        long long id;
        bool hasItems;
    };

    std::unordered_map<std::string, Row> existingRows(long long seriesId, const std::vector<std::string>& dates) {
        auto [first, last] = std::minmax_element(dates.begin(), dates.end());
        existing_.reset();
        existing_.bind(1, seriesId);
        existing_.bind(2, *first);
        existing_.bind(3, *last);
        std::unordered_map<std::string, Row> rows;
        while (existing_.step()) rows.emplace(existing_.colText(0), Row{existing_.colInt(1), existing_.colInt(2) != 0});
        return rows;
    }

    bool hasLines(long long seriesId) {
        hasLines_.reset();
        hasLines_.bind(1, seriesId);
        return hasLines_.step() && hasLines_.colInt(0) != 0;
    }

    Statement existing_;
    Statement hasLines_;
    Statement insert_;
    Statement copyLines_;
};

}  // namespace

long long TaskRepository::createSeries(const TaskSeries& series) {
    Statement st(*db_,
                 "INSERT INTO task_series(person_id, title, notes, category, start_time, duration_min, recurrence, "
                 "weekday_mask, monthly_day, active, valid_from, valid_until, reschedulable, planned_amount_minor, "
                 "finance_category) VALUES(?,?,?,?,?,?,?,?,?,?,?,?,?,?,?) RETURNING id");
    bindSeriesParams(st, series);
    return insertReturningId(st);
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
    Statement st(*db_, "DELETE FROM task_series WHERE id=?");
    st.bind(1, id);
    st.exec();
}

std::vector<TaskSeries> TaskRepository::activeSeries(long long personId) const {
    Statement st(*db_, std::string("SELECT ") + kSeriesColumns +
                           " FROM task_series WHERE person_id=? AND active=1 ORDER BY start_time, id");
    st.bind(1, personId);
    std::vector<TaskSeries> rows;
    while (st.step()) rows.push_back(rowToSeries(st));
    return rows;
}

long long TaskRepository::insertInstanceIfMissing(const TaskSeries& series, const std::string& date) {
    Transaction tx(*db_);
    long long id = 0;
    {
        InstanceEnsurer ensurer(*db_);
        id = ensurer.ensure(series, {date}).front();
    }
    tx.commit();
    return id;
}

void TaskRepository::ensureInstances(const std::vector<SeriesDates>& plan) {
    Transaction tx(*db_);
    {
        InstanceEnsurer ensurer(*db_);
        for (const SeriesDates& entry : plan) ensurer.ensure(entry.series, entry.dates);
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
        Statement update(*db_, std::string("UPDATE task_instance SET ") + kCopiedFieldsSet + " WHERE " + kEditableFilter);
        int next = bindCopiedFields(update, 1, series);
        update.bind(next, series.id);
        update.bind(next + 1, today);
        update.exec();
    }
    {
        Statement clear(*db_, std::string("DELETE FROM task_checkitem WHERE instance_id IN "
                                          "(SELECT id FROM task_instance WHERE ") + kEditableFilter + ")");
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
