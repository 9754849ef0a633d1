// The checklist operations of TaskRepository. A list is either a series' own lines
// (instance_id NULL), the template copied into its new instances, or one instance's lines.

#include <string>

#include "store/db.h"
#include "store/returning_id.h"
#include "store/task_repository.h"
#include "store/task_rows.h"

namespace {

// Steps the statement to its end and turns each row into a CheckItem, keeping the order set by the
// query's ORDER BY; a query with no rows gives an empty vector.
std::vector<CheckItem> readCheckItems(Statement& st) {
    std::vector<CheckItem> rows;
    while (st.step()) rows.push_back(rowToCheckItem(st));
    return rows;
}

}  // namespace

long long TaskRepository::addCheckItem(long long seriesId, long long instanceId, const std::string& title) {
    // The next position is worked out inside the insert, so two appends never share it.
    const bool seriesLevel = instanceId == 0;
    Statement st(*db_, std::string("INSERT INTO task_checkitem(series_id, instance_id, title, checked, sort_order) "
                                   "VALUES(?1, ?2, ?3, 0, (SELECT IFNULL(MAX(sort_order),-1)+1 FROM task_checkitem "
                                   "WHERE ") +
                           (seriesLevel ? "series_id=?1 AND instance_id IS NULL" : "instance_id=?2") +
                           ")) RETURNING id");
    st.bind(1, seriesId);
    if (seriesLevel) {
        // NULL rather than 0, so the line matches the "instance_id IS NULL" filters used here and
        // in checkItemsForSeries.
        st.bindNull(2);
    } else {
        st.bind(2, instanceId);
    }
    st.bind(3, title);
    return stepReturningId(st);
}

void TaskRepository::updateCheckItem(long long id, const std::string& title) {
    Statement st(*db_, "UPDATE task_checkitem SET title=? WHERE id=?");
    st.bind(1, title);
    st.bind(2, id);
    st.exec();
}

void TaskRepository::setCheckItemChecked(long long id, bool checked) {
    Statement st(*db_, "UPDATE task_checkitem SET checked=? WHERE id=?");
    st.bind(1, checked ? 1LL : 0LL);
    st.bind(2, id);
    st.exec();
}

void TaskRepository::deleteCheckItem(long long id) {
    execWithId(*db_, "DELETE FROM task_checkitem WHERE id=?", id);
}

std::pair<int, int> TaskRepository::checkProgress(long long instanceId) const {
    // Only lines of this instance count; the series' own lines have a NULL instance and never
    // match. Any nonzero checked value counts as done. SUM over no rows is NULL, so IFNULL makes
    // an empty list {0, 0}. Three lines with two checked give {2, 3}.
    Statement st(*db_, "SELECT IFNULL(SUM(checked<>0),0), COUNT(*) FROM task_checkitem WHERE instance_id=?");
    st.bind(1, instanceId);
    if (!st.step()) return {0, 0};
    return {static_cast<int>(st.colInt(0)), static_cast<int>(st.colInt(1))};
}

void TaskRepository::copyChecklistToInstance(long long seriesId, long long instanceId) {
    // The shared copy statement takes the instance as parameter 1 and the series as parameter 2.
    Statement st(*db_, kCopyChecklistSql);
    st.bind(1, instanceId);
    st.bind(2, seriesId);
    st.exec();
}

std::vector<CheckItem> TaskRepository::checkItemsForSeries(long long seriesId) const {
    Statement st(*db_, std::string("SELECT ") + kCheckItemColumns +
                           " FROM task_checkitem WHERE series_id=? AND instance_id IS NULL ORDER BY sort_order, id");
    st.bind(1, seriesId);
    return readCheckItems(st);
}

std::vector<CheckItem> TaskRepository::checkItemsForInstance(long long instanceId) const {
    Statement st(*db_, std::string("SELECT ") + kCheckItemColumns +
                           " FROM task_checkitem WHERE instance_id=? ORDER BY sort_order, id");
    st.bind(1, instanceId);
    return readCheckItems(st);
}
